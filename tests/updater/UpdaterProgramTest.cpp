#include "updater/UpdaterProgram.h"
#include "app/MsgDlg.h"
#include "tests/updater/LoopbackHttpServer.h"
#include "tests/updater/UpdaterTestKit.h"
#include "updater/CodeSignature.h"
#include "updater/UpdateDownloader.h"
#include "updater/UpdaterMainForm.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kNotes = QStringLiteral("Sürüm 1.1.1.9\nÇerçeveler düzeltildi.");

QByteArray Manifest(const QByteArray &update, const QUrl &link)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kalvesta><update>" + update + "</update><link>" +
           link.toEncoded() + "</link><description>" + kNotes.toUtf8() + "</description></kalvesta>";
}

// What one run of the updater showed and reported.
struct RunRecord
{
    int exitCode = -1;
    bool windowShown = false;
    QString title;
    QString notes;
    QStringList reports;
};

using WindowAction = std::function<void(Updater::TMainForm &)>;

void ClickCancel(Updater::TMainForm &form)
{
    form.Button2->click();
}
void ClickDownload(Updater::TMainForm &form)
{
    form.Button1->click();
}
WindowAction ClickDownloadWithin(const DownloadLimits &limits)
{
    return [limits](Updater::TMainForm &form) {
        form.IdHTTP1->SetLimits(limits);
        form.Button1->click();
    };
}

bool Exists(const QString &path)
{
    return QFileInfo(path).isSymLink() || QFileInfo::exists(path);
}

// The message dialog shows a fixed number of unwrapped lines; a report must
// fit it whole, or its reason is cut off.
void ExpectShownWhole(const QString &text)
{
    TMsgForm dialog;
    dialog.MessageText = text;
    dialog.MessageType = mtError;
    dialog.PrepareForm();
    const QFontMetrics metrics = dialog.MsgLabel->fontMetrics();
    const QStringList lines = text.split(u'\n');
    EXPECT_LE(lines.size() * metrics.lineSpacing(), dialog.MsgLabel->height()) << text.toStdString();
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), dialog.MsgLabel->width()) << line.toStdString();
}

// Runs the updater program as its own process and waits for its end while
// this process's event loop keeps the loopback server serving.
int RunUpdaterProcess(const QStringList &arguments)
{
    QProcess updater;
    QEventLoop loop;
    QObject::connect(&updater, &QProcess::finished, &loop, &QEventLoop::quit);
    updater.start(QStringLiteral(KALVESTA_UPDATER_PATH), arguments);
    if (!updater.waitForStarted())
        return -1;
    loop.exec();
    return updater.exitStatus() == QProcess::NormalExit ? updater.exitCode() : -1;
}

// Runs the updater in this process (so the loopback server keeps serving);
// when its window appears, records it and lets action answer it.
RunRecord RunUpdater(const QStringList &arguments, const WindowAction &action = ClickCancel)
{
    RunRecord record;
    SetMsgDlgResponder([&](TMsgDlgType, const QString &text) {
        record.reports << text;
        return int(mrYes);
    });
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<Updater::TMainForm *>(widget);
            if (!form || !form->isVisible() || record.windowShown)
                continue;
            record.windowShown = true;
            record.title = form->windowTitle();
            record.notes = form->VersionInfo->toPlainText();
            action(*form);
        }
    });
    watcher.start(5);
    record.exitCode = RunUpdaterProgram(arguments);
    SetMsgDlgResponder(nullptr);
    return record;
}

class UpdaterProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(folder);
        WriteBytes(program, SignBytes(StandInBytes(8), releaseKey), true);
        installedBytes = ReadBytes(program);
    }

    QStringList Arguments() const { return {program, server.Url("/update/version.xml").toString()}; }
    void OfferBuild(const QByteArray &update) { OfferManifest(Manifest(update, server.Url("/kalvesta"))); }
    void OfferManifest(const QByteArray &manifest) { server.Serve("/update/version.xml", {200, manifest}); }
    void ServeDownload(const LoopbackHttpServer::Answer &answer) { server.Serve("/kalvesta", answer); }

    void ExpectInstalledUntouched() const
    {
        EXPECT_EQ(ReadBytes(program), installedBytes);
        EXPECT_FALSE(Exists(newFile));
        EXPECT_FALSE(Exists(backup + ".part"));
        EXPECT_FALSE(QFile::exists(folder + "/started.txt"));
    }
    QStringList FolderEntries() const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::Name);
    }

    QTemporaryDir dir;
    QString folder = dir.filePath("Program Folder");
    QString program = folder + "/kalvesta-standin";
    QString newFile = folder + "/kalvesta-standin.new";
    QString backup = folder + "/kalvesta-standin.old";
    QByteArray releaseKey = MakeTestKeyPem();
    QByteArray installedBytes;
    LoopbackHttpServer server;
};

TEST_F(UpdaterProgram, ShowsTheNotesOnlyForANewerBuild)
{
    struct Case
    {
        QByteArray manifest;
        bool shown;
    };
    const QUrl link = server.Url("/kalvesta");
    const Case cases[] = {
        {Manifest("9", link), true},
        {Manifest("70000", link), true},
        {Manifest("8", link), false},
        {Manifest("7", link), false},
        {"<v><a><UPDATE>9</UPDATE></a><b><c><Link>" + link.toEncoded() + "</Link></c></b><DESCRIPTION>" +
             kNotes.toUtf8() + "</DESCRIPTION></v>",
         true},
        {"<v><link>" + link.toEncoded() + "</link></v>", false},
        {"<v><update>9</update><description>no link</description></v>", false},
        {"<v><update>9</update>", false},
        {Manifest("9", QUrl::fromLocalFile(dir.filePath("kalvesta-9"))), false},
        {Manifest("9", QUrl("data:application/octet-stream;base64,f0VMRg==")), false},
    };
    WriteBytes(dir.filePath("kalvesta-9"), SignBytes(StandInBytes(9), releaseKey), true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.manifest.toStdString());
        OfferManifest(c.manifest);
        const RunRecord run = RunUpdater(Arguments());
        EXPECT_EQ(run.windowShown, c.shown);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.reports.isEmpty());
        if (c.shown) {
            EXPECT_EQ(run.title, QStringLiteral("Otomatik Güncelleştirme"));
            EXPECT_EQ(run.notes, kNotes);
        }
        ExpectInstalledUntouched();
    }
}

TEST_F(UpdaterProgram, SilentWithoutProgramPathOrReachableManifest)
{
    OfferBuild("9");
    for (const QStringList &arguments :
         {QStringList{}, QStringList{"", Arguments()[1]},
          QStringList{program, LoopbackHttpServer::UnreachableUrl().toString()}}) {
        const RunRecord run = RunUpdater(arguments);
        EXPECT_FALSE(run.windowShown);
        EXPECT_TRUE(run.reports.isEmpty());
        EXPECT_EQ(run.exitCode, 0);
    }
}

TEST_F(UpdaterProgram, ReportsUnreadableVersionAndNonIntegerUpdate)
{
    OfferBuild("dokuz");
    const RunRecord badUpdate = RunUpdater(Arguments());
    EXPECT_EQ(badUpdate.reports, QStringList{QStringLiteral("'dokuz' geçerli bir tam sayı değil.")});

    OfferBuild("9");
    const QString noNote = folder + "/no-note";
    WriteBytes(noNote, ReadBytes(StandInWithoutNotePath()), true);
    const RunRecord badProgram = RunUpdater({noNote, Arguments()[1]});
    ASSERT_EQ(badProgram.reports.size(), 1);
    EXPECT_TRUE(badProgram.reports[0].contains(noNote));

    for (const RunRecord &run : {badUpdate, badProgram}) {
        EXPECT_FALSE(run.windowShown);
        EXPECT_EQ(run.exitCode, 1);
    }
    ExpectInstalledUntouched();
}

TEST_F(UpdaterProgram, AGenuineNewerBuildIsSwappedInWithABackupAndStarted)
{
    WriteBytes(folder + "/kalvesta-standin.old", "an older backup");
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    ServeDownload({302, "", server.Url("/files/kalvesta-9").toEncoded()});
    server.Serve("/files/kalvesta-9", {200, download});
    OfferBuild("9");
    QProcess runningCopy;
    runningCopy.start(program, {"--wait"});
    ASSERT_TRUE(runningCopy.waitForStarted());
    // Another program that only bears the same name, in another folder.
    const QString namesake = dir.filePath("Other Folder/kalvesta-standin");
    QDir().mkpath(dir.filePath("Other Folder"));
    WriteBytes(namesake, installedBytes, true);
    QProcess namesakeProcess;
    namesakeProcess.start(namesake, {"--wait"});
    ASSERT_TRUE(namesakeProcess.waitForStarted());

    const RunRecord run = RunUpdater(Arguments(), ClickDownload);

    EXPECT_TRUE(run.windowShown);
    EXPECT_TRUE(run.reports.isEmpty()) << run.reports.join('\n').toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadBytes(program), download);
    EXPECT_TRUE(QFile::permissions(program) & QFile::ExeOwner);
    EXPECT_EQ(ReadBytes(folder + "/kalvesta-standin.old"), installedBytes);
    EXPECT_FALSE(QFile::exists(folder + "/kalvesta-standin.new"));
    EXPECT_TRUE(runningCopy.waitForFinished(20000));
    EXPECT_EQ(WaitForFileText(folder + "/started.txt"), "9\n");
    EXPECT_EQ(FolderEntries(), QStringList({"kalvesta-standin", "kalvesta-standin.old", "started.txt"}));
    EXPECT_TRUE(ProcessAlive(namesakeProcess.processId()));
    namesakeProcess.kill();
    namesakeProcess.waitForFinished();

    const auto headers = server.LastHeaders("/files/kalvesta-9");
    EXPECT_EQ(headers.value("accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(headers.value("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
}

TEST_F(UpdaterProgram, ADownloadThatIsNotAGenuineNewerBuildIsRefused)
{
    const QByteArray good = SignBytes(StandInBytes(9), releaseKey);
    QByteArray tampered = good;
    tampered[100] = char(tampered[100] ^ 0x20);
    const QString goodOnDisk = dir.filePath("kalvesta-9");
    WriteBytes(goodOnDisk, good, true);
    constexpr qint64 kMiB = 1024 * 1024;
    const DownloadLimits limits{60000, 60000, kMiB};
    const QString rejected = QStringLiteral("Güncelleme doğrulanamadı:\n");
    const QString notInstalled = QStringLiteral("Güncelleme yüklenemedi:\nİndirilemedi: ");
    struct Case
    {
        const char *what;
        LoopbackHttpServer::Answer answer;
        QString report; // the whole report, or its beginning when it ends in a blank
        DownloadLimits limits;
    };
    const Case cases[] = {
        {"tampered", {200, tampered}, rejected + "İndirilen dosyanın imzası geçerli değil.", limits},
        {"other signer",
         {200, SignBytes(StandInBytes(9), MakeTestKeyPem())},
         rejected + "İndirilen dosya yüklü programla aynı imzacıdan değil.",
         limits},
        {"unsigned", {200, StandInBytes(9)}, rejected + "İndirilen dosya imzasız.", limits},
        {"older build",
         {200, SignBytes(StandInBytes(7), releaseKey)},
         rejected + "İndirilen sürüm yüklü sürümden eski.",
         limits},
        {"same build",
         {200, SignBytes(StandInBytes(8), releaseKey)},
         rejected + "İndirilen sürüm yüklü sürümle aynı.",
         limits},
        {"cut off", {200, good, {}, good.size() / 2}, notInstalled, limits},
        {"not found", {404, "missing"}, notInstalled + "Sunucu 404 yanıtını verdi.", limits},
        {"endless",
         {200, good, {}, -1, false, -1, true, -1},
         notInstalled + "İndirilen dosya 1 MiB sınırını aşıyor.",
         limits},
        {"announced above the limit",
         {200, good, {}, -1, false, 2 * kMiB, false, 2 * kMiB},
         notInstalled + "İndirilen dosya 1 MiB sınırını aşıyor.",
         limits},
        // The body beyond the announced size is never taken; what is left
        // of the build lacks its signature.
        {"more than announced",
         {200, good, {}, -1, false, good.size() - 1000},
         rejected + "İndirilen dosya imzasız.",
         limits},
        {"dripping",
         {200, good, {}, -1, false, -1, false, 0, 50},
         notInstalled + "İndirme ",
         {60000, 1000, kMiB}},
        {"redirected to a file",
         {302, "", QUrl::fromLocalFile(goodOnDisk).toEncoded()},
         notInstalled + "İzin verilmeyen bir adrese yönlendirildi.",
         limits},
    };
    WriteBytes(backup, "an older backup");
    OfferBuild("9");
    QProcess runningCopy;
    runningCopy.start(program, {"--wait"});
    ASSERT_TRUE(runningCopy.waitForStarted());

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ServeDownload(c.answer);
        const RunRecord run = RunUpdater(Arguments(), ClickDownloadWithin(c.limits));
        EXPECT_TRUE(run.windowShown);
        ASSERT_EQ(run.reports.size(), 1);
        if (c.report.endsWith(u' '))
            EXPECT_TRUE(run.reports[0].startsWith(c.report)) << run.reports[0].toStdString();
        else
            EXPECT_EQ(run.reports[0].toStdString(), c.report.toStdString());
        ExpectShownWhole(run.reports[0]);
        EXPECT_EQ(run.exitCode, 1);
        ExpectInstalledUntouched();
        EXPECT_EQ(ReadBytes(backup), "an older backup");
        EXPECT_EQ(ReadBytes(goodOnDisk), good);
        EXPECT_TRUE(ProcessAlive(runningCopy.processId()));
        EXPECT_LT(server.BytesSent("/kalvesta"), 16 * kMiB);
    }
    runningCopy.kill();
    runningCopy.waitForFinished();
}

TEST_F(UpdaterProgram, ABackupThatCannotBeWrittenEndsNothing)
{
    // A backup that cannot be replaced (a folder with contents) stops the
    // update before any running copy is ended.
    QDir().mkpath(backup);
    WriteBytes(backup + "/keep", "x");
    ServeDownload({200, SignBytes(StandInBytes(9), releaseKey)});
    OfferBuild("9");
    QProcess runningCopy;
    runningCopy.start(program, {"--wait"});
    ASSERT_TRUE(runningCopy.waitForStarted());

    const RunRecord run = RunUpdater(Arguments(), ClickDownload);

    ASSERT_EQ(run.reports.size(), 1);
    EXPECT_TRUE(run.reports[0].startsWith(
        QStringLiteral("Güncelleme yüklenemedi:\nkalvesta-standin.old yedeği yazılamadı: ")))
        << run.reports[0].toStdString();
    ExpectShownWhole(run.reports[0]);
    EXPECT_EQ(run.exitCode, 1);
    ExpectInstalledUntouched();
    EXPECT_EQ(ReadBytes(backup + "/keep"), "x");
    EXPECT_TRUE(ProcessAlive(runningCopy.processId()));
    runningCopy.kill();
    runningCopy.waitForFinished();
}

TEST_F(UpdaterProgram, ASecondUpdaterOfTheSameProgramEndsSilently)
{
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    ServeDownload({200, download});
    OfferBuild("9");
    int secondExit = -1;
    int manifestRequestsBySecond = -1;
    const RunRecord run = RunUpdater(Arguments(), [&](Updater::TMainForm &form) {
        const int before = server.RequestCount("/update/version.xml");
        secondExit = RunUpdaterProcess(Arguments());
        manifestRequestsBySecond = server.RequestCount("/update/version.xml") - before;
        form.Button1->click();
    });

    EXPECT_EQ(secondExit, 0);
    EXPECT_EQ(manifestRequestsBySecond, 0);
    EXPECT_TRUE(run.reports.isEmpty()) << run.reports.join('\n').toStdString();
    EXPECT_EQ(ReadBytes(program), download);
    EXPECT_EQ(ReadBytes(backup), installedBytes);
    EXPECT_EQ(WaitForFileText(folder + "/started.txt"), "9\n");
    EXPECT_EQ(FolderEntries(), QStringList({"kalvesta-standin", "kalvesta-standin.old", "started.txt"}));
}

TEST_F(UpdaterProgram, LeftoversAreRemovedAtStartAndALinkIsNeverFollowed)
{
    const QString victim = dir.filePath("victim");
    WriteBytes(victim, "not the updater's");
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    ServeDownload({200, download});
    OfferBuild("9");

    // A link placed before the updater starts, and half a backup of a killed run.
    ASSERT_TRUE(QFile::link(victim, newFile));
    WriteBytes(backup + ".part", "half a backup");
    const RunRecord installed = RunUpdater(Arguments(), ClickDownload);
    EXPECT_TRUE(installed.reports.isEmpty()) << installed.reports.join('\n').toStdString();
    EXPECT_EQ(ReadBytes(program), download);
    EXPECT_EQ(ReadBytes(victim), "not the updater's");
    EXPECT_EQ(WaitForFileText(folder + "/started.txt"), "9\n");
    EXPECT_EQ(FolderEntries(), QStringList({"kalvesta-standin", "kalvesta-standin.old", "started.txt"}));

    // A link placed while the window is open is not followed either.
    WriteBytes(program, installedBytes, true);
    QFile::remove(folder + "/started.txt");
    QProcess runningCopy;
    runningCopy.start(program, {"--wait"});
    ASSERT_TRUE(runningCopy.waitForStarted());
    const RunRecord refused = RunUpdater(Arguments(), [&](Updater::TMainForm &form) {
        QFile::link(victim, newFile);
        form.Button1->click();
    });
    ASSERT_EQ(refused.reports.size(), 1);
    EXPECT_TRUE(refused.reports[0].startsWith(
        QStringLiteral("Güncelleme yüklenemedi:\nİndirilemedi: kalvesta-standin.new oluşturulamadı: ")))
        << refused.reports[0].toStdString();
    ExpectShownWhole(refused.reports[0]);
    EXPECT_EQ(ReadBytes(victim), "not the updater's");
    EXPECT_EQ(ReadBytes(program), installedBytes);
    EXPECT_TRUE(ProcessAlive(runningCopy.processId()));
    runningCopy.kill();
    runningCopy.waitForFinished();
}

TEST_F(UpdaterProgram, CancelDuringTheDownloadLeavesEverythingAsItWas)
{
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    ServeDownload({200, download, {}, download.size() / 3, true});
    OfferBuild("9");
    bool cancelledWhileDownloading = false;
    int progressMaximum = 0;
    int progressValue = 0;
    const RunRecord run = RunUpdater(Arguments(), [&](Updater::TMainForm &form) {
        auto *canceller = new QTimer(&form);
        QObject::connect(canceller, &QTimer::timeout, &form, [&, canceller] {
            if (!form.IdHTTP1->IsRunning() || form.ProgressBar1->value() == 0)
                return;
            canceller->stop();
            progressMaximum = form.ProgressBar1->maximum();
            progressValue = form.ProgressBar1->value();
            cancelledWhileDownloading = !form.Button1->isEnabled() && form.ProgressBar1->isVisible();
            form.Button2->click();
        });
        canceller->start(5);
        form.Button1->click();
    });
    EXPECT_TRUE(cancelledWhileDownloading);
    EXPECT_EQ(progressMaximum, download.size());
    EXPECT_EQ(progressValue, download.size() / 3);
    EXPECT_TRUE(run.reports.isEmpty());
    EXPECT_EQ(run.exitCode, 0);
    ExpectInstalledUntouched();
}

TEST(UpdateDownloader, AStalledDownloadFails)
{
    LoopbackHttpServer server;
    server.Serve("/stalled", {200, QByteArray(4096, 'x'), {}, 1000, true});
    QTemporaryDir dir;
    UpdateDownloader downloader(nullptr, DownloadLimits{300});
    qint64 announced = 0;
    QObject::connect(&downloader, &UpdateDownloader::WorkBegin, [&](qint64 total) { announced = total; });
    qint64 received = 0;
    QObject::connect(&downloader, &UpdateDownloader::Work, [&](qint64 count) { received = count; });
    const UpdateDownloader::Result result =
        downloader.Download(server.Url("/stalled"), dir.filePath("k.new"));
    EXPECT_EQ(result.status, UpdateDownloader::Status::Failed);
    EXPECT_EQ(result.errorText, QStringLiteral("Sunucudan 0.3 saniyedir veri gelmiyor."));
    EXPECT_EQ(announced, 4096);
    EXPECT_EQ(received, 1000);
    EXPECT_FALSE(QFile::exists(dir.filePath("k.new")));
}

TEST(UpdateDownloader, FetchesOnlyWebLinks)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("kalvesta-9"), StandInBytes(9), true);
    UpdateDownloader downloader;
    for (const QUrl &url : {QUrl::fromLocalFile(dir.filePath("kalvesta-9")), QUrl("data:,ELF")}) {
        const UpdateDownloader::Result result = downloader.Download(url, dir.filePath("k.new"));
        EXPECT_EQ(result.status, UpdateDownloader::Status::Failed);
        EXPECT_EQ(result.errorText, QStringLiteral("Yalnız http ve https adreslerinden indirilir."));
        EXPECT_FALSE(QFile::exists(dir.filePath("k.new")));
    }
}

TEST(UpdaterExecutable, EndsSilentlyWhenNothingNewerIsOffered)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("kalvesta-standin");
    WriteBytes(program, StandInBytes(8), true);
    LoopbackHttpServer server;
    server.Serve("/version.xml", {200, Manifest("8", server.Url("/kalvesta"))});

    for (const QUrl &manifest : {server.Url("/version.xml"), LoopbackHttpServer::UnreachableUrl()}) {
        QProcess updater;
        QEventLoop loop;
        QObject::connect(&updater, &QProcess::finished, &loop, &QEventLoop::quit);
        updater.start(QStringLiteral(KALVESTA_UPDATER_PATH), {program, manifest.toString()});
        ASSERT_TRUE(updater.waitForStarted());
        loop.exec();
        EXPECT_EQ(updater.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(updater.exitCode(), 0);
    }
    EXPECT_EQ(server.RequestCount("/version.xml"), 1);
    EXPECT_EQ(ReadBytes(program), StandInBytes(8));
}

} // namespace

namespace {

// What one updater run left behind: its exit code (-1 when it did not end by
// itself) and the largest resident memory of that one process, in KiB. The
// kernel's account of it, taken as it is reaped, leaves out every other
// process this test program has started.
struct MeasuredRun
{
    int exitCode = -1;
    long peakMemoryKiB = -1;
};

// Runs the updater as RunUpdaterProcess does, but started and reaped here, so
// that wait4 hands over its resource use; the event loop keeps the loopback
// server serving meanwhile.
MeasuredRun RunMeasuredUpdaterProcess(const QStringList &arguments)
{
    std::vector<QByteArray> words{QByteArray(KALVESTA_UPDATER_PATH)};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    MeasuredRun run;
    if (pid < 0)
        return run;
    int status = 0;
    rusage usage{};
    if (!QTest::qWaitFor([&] { return ::wait4(pid, &status, WNOHANG, &usage) == pid; }, 120000)) {
        ::kill(pid, SIGKILL);
        ::wait4(pid, &status, 0, &usage);
        return run;
    }
    run.peakMemoryKiB = usage.ru_maxrss;
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

TEST(UpdaterExecutable, AnOversizedManifestEndsSilentlyWithSmallMemory)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("kalvesta-standin");
    WriteBytes(program, StandInBytes(8), true);
    LoopbackHttpServer server;
    constexpr qint64 k100MB = 100 * 1000 * 1000;
    server.Serve("/100MB.xml",
                 {200, "<v><update>9</update><description>", {}, -1, false, k100MB, false, k100MB});
    server.Serve("/endless.xml", {200, "<v><update>9</update><description>", {}, -1, false, -1, true, -1});

    for (const char *path : {"/100MB.xml", "/endless.xml"}) {
        SCOPED_TRACE(path);
        const MeasuredRun run = RunMeasuredUpdaterProcess({program, server.Url(path).toString()});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_LT(server.BytesSent(path), 16 * 1024 * 1024);
        std::printf("updater's largest memory %ld KiB\n", run.peakMemoryKiB);
        EXPECT_GT(run.peakMemoryKiB, 0);
        EXPECT_LT(run.peakMemoryKiB, 200 * 1024);
    }
    EXPECT_EQ(ReadBytes(program), StandInBytes(8));
}

} // namespace
