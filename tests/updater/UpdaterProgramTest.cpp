#include "updater/UpdaterProgram.h"
#include "base/MsgDlg.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/updater/LoopbackHttpServer.h"
#include "tests/updater/TestCertificate.h"
#include "tests/updater/UpdaterTestKit.h"
#include "updater/CodeSignature.h"
#include "updater/UpdateDownloader.h"
#include "updater/UpdateNetwork.h"
#include "updater/UpdaterLock.h"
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
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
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
    form.CancelButton->click();
}
void ClickDownload(Updater::TMainForm &form)
{
    form.DownloadButton->click();
}
WindowAction ClickDownloadWithin(const DownloadLimits &limits)
{
    return [limits](Updater::TMainForm &form) {
        form.Downloader->SetLimits(limits);
        form.DownloadButton->click();
    };
}

// Starts the download and waits (up to a generous limit) for its end.
UpdateDownloader::Result DownloadAndWait(UpdateDownloader &downloader, const QUrl &url,
                                         const QString &fileName)
{
    bool finished = false;
    const QMetaObject::Connection connection =
        QObject::connect(&downloader, &UpdateDownloader::Finished, [&] { finished = true; });
    downloader.Start(url, fileName);
    const bool ended = QTest::qWaitFor([&] { return finished; }, 120000);
    QObject::disconnect(connection);
    if (!ended)
        downloader.Cancel();
    return ended ? downloader.TakeResult() : UpdateDownloader::Result{};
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
int RunProcess(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    loop.exec();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

int RunUpdaterProcess(const QStringList &arguments)
{
    return RunProcess(QStringLiteral(KALVESTA_UPDATER_PATH), arguments);
}

// Runs the updater in this process (so the loopback server keeps serving);
// when its window appears, records it and lets action answer it.
RunRecord RunUpdater(const QStringList &arguments, const WindowAction &action = ClickCancel)
{
    RunRecord record;
    const QWidgetList before = QApplication::topLevelWidgets();
    SetMsgDlgResponder([&](TMsgDlgType, const QString &text) {
        record.reports << text;
        return int(mrYes);
    });
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<Updater::TMainForm *>(widget);
            if (!form || !form->isVisible() || record.windowShown || before.contains(widget))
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

    // Puts the installed build back as a new file (the started copy of the
    // build just installed may still be ending, and a running program's file
    // cannot be written).
    void ReinstallOldBuild() const
    {
        QFile::remove(program);
        QFile::remove(folder + "/started.txt");
        WriteBytes(program, installedBytes, true);
    }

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
    EXPECT_TRUE(WaitForEnd(runningCopy));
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
        {"cut off", {200, good, {}, good.size() / 2}, notInstalled + "Sunucu bağlantıyı kapattı.", limits},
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
        form.DownloadButton->click();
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
    ReinstallOldBuild();
    QProcess runningCopy;
    runningCopy.start(program, {"--wait"});
    ASSERT_TRUE(runningCopy.waitForStarted());
    const RunRecord refused = RunUpdater(Arguments(), [&](Updater::TMainForm &form) {
        QFile::link(victim, newFile);
        form.DownloadButton->click();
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

// "İptal" during the download, or closing the window then, cancels it; the
// window closes once the download has ended, and nothing is left behind.
TEST_F(UpdaterProgram, CancelDuringTheDownloadLeavesEverythingAsItWas)
{
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    ServeDownload({200, download, {}, download.size() / 3, true});
    OfferBuild("9");
    struct Case
    {
        const char *how;
        WindowAction cancel;
    };
    const Case cases[] = {
        {"İptal", ClickCancel},
        {"closing the window", [](Updater::TMainForm &form) { form.close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        bool cancelledWhileDownloading = false;
        int progressMaximum = 0;
        int progressValue = 0;
        const RunRecord run = RunUpdater(Arguments(), [&](Updater::TMainForm &form) {
            auto *canceller = new QTimer(&form);
            QObject::connect(canceller, &QTimer::timeout, &form, [&, canceller] {
                if (!form.Downloader->IsRunning() || form.DownloadProgress->value() == 0)
                    return;
                canceller->stop();
                progressMaximum = form.DownloadProgress->maximum();
                progressValue = form.DownloadProgress->value();
                cancelledWhileDownloading =
                    !form.DownloadButton->isEnabled() && form.DownloadProgress->isVisible();
                c.cancel(form);
            });
            canceller->start(5);
            form.DownloadButton->click();
        });
        EXPECT_TRUE(cancelledWhileDownloading);
        EXPECT_EQ(progressMaximum, download.size());
        EXPECT_EQ(progressValue, download.size() / 3);
        EXPECT_TRUE(run.reports.isEmpty());
        EXPECT_EQ(run.exitCode, 0);
        ExpectInstalledUntouched();
    }
}

// The whole update runs on the window's event loop without ever holding it:
// "İndir" returns while the download has only begun, a timer of the window
// keeps firing (in that loop, not in one nested inside it) while the body
// arrives and while the running copy closes, and the install completes. The
// server sends the rest of the body, and the running copy ends, only when
// that timer says so.
TEST_F(UpdaterProgram, TheWindowsEventLoopKeepsTurningThroughTheWholeUpdate)
{
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    ServeDownload({.body = download, .sendOnly = download.size() / 3, .hold = true});
    OfferBuild("9");
    QProcess runningCopy;
    runningCopy.start(program, {"--close-on-term-when-told"});
    ASSERT_TRUE(runningCopy.waitForStarted());
    ASSERT_EQ(WaitForFileText(folder + "/ready.txt"), "ready\n");

    bool downloadingAfterClick = false;
    int ticksWhileDownloading = 0;
    bool toldToClose = false;
    bool inANestedLoop = false;
    const RunRecord run = RunUpdater(Arguments(), [&](Updater::TMainForm &form) {
        const int windowLoopLevel = QThread::currentThread()->loopLevel();
        auto *ticker = new QTimer(&form);
        QObject::connect(ticker, &QTimer::timeout, &form, [&, windowLoopLevel] {
            inANestedLoop = inANestedLoop || QThread::currentThread()->loopLevel() != windowLoopLevel;
            if (form.Downloader->IsRunning() && form.DownloadProgress->value() > 0 &&
                ++ticksWhileDownloading == 3)
                server.ReleaseHeld();
            if (!toldToClose && QFile::exists(folder + "/closed.txt")) {
                toldToClose = true;
                WriteBytes(folder + "/go.txt", "");
            }
        });
        ticker->start(5);
        form.DownloadButton->click();
        downloadingAfterClick = form.Downloader->IsRunning();
    });

    EXPECT_TRUE(downloadingAfterClick);
    EXPECT_GE(ticksWhileDownloading, 3);
    EXPECT_TRUE(toldToClose);
    EXPECT_FALSE(inANestedLoop);
    EXPECT_TRUE(run.reports.isEmpty()) << run.reports.join('\n').toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadBytes(program), download);
    ASSERT_TRUE(WaitForEnd(runningCopy));
    EXPECT_EQ(runningCopy.exitStatus(), QProcess::NormalExit) << "it closed in order, not by SIGKILL";
    EXPECT_EQ(WaitForFileText(folder + "/started.txt"), "9\n");
}

TEST_F(UpdaterProgram, RedirectChainsOfUpToTenHopsInstall)
{
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    for (const int redirects : {1, 2, 3, 10}) {
        SCOPED_TRACE(redirects);
        ReinstallOldBuild();
        QFile::remove(backup);
        const QString manifestPath = QStringLiteral("/chain%1/version.xml").arg(redirects);
        const QString downloadPath = QStringLiteral("/chain%1/kalvesta").arg(redirects);
        const QString finalPath = server.ServeBehindRedirects(downloadPath, redirects, {200, download});
        server.ServeBehindRedirects(manifestPath, redirects, {200, Manifest("9", server.Url(downloadPath))});

        const RunRecord run = RunUpdater({program, server.Url(manifestPath).toString()}, ClickDownload);

        EXPECT_TRUE(run.windowShown);
        EXPECT_TRUE(run.reports.isEmpty()) << run.reports.join('\n').toStdString();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadBytes(program), download);
        EXPECT_EQ(WaitForFileText(folder + "/started.txt"), "9\n");
        EXPECT_EQ(server.RequestCount(finalPath), 1);
    }
}

// What began over https stays there on every hop: a chain of https
// redirects installs; one plain http hop anywhere in it refuses the download
// (and the manifest) without even asking the http address.
TEST_F(UpdaterProgram, OverHttpsEveryHopStaysOnHttps)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "Qt has no TLS backend here";
    LoopbackHttpServer secure(TrustedLoopbackCertificate());
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    secure.ServeBehindRedirects("/secure", 3, {200, download});
    secure.Serve("/mixed", {302, "", secure.Url("/mixed/1").toEncoded()});
    secure.Serve("/mixed/1", {302, "", server.Url("/mixed/2").toEncoded()});
    server.Serve("/mixed/2", {302, "", secure.Url("/mixed/final").toEncoded()});
    secure.Serve("/mixed/final", {200, download});
    struct Case
    {
        const char *what;
        QString link;
        QStringList reports;
        QByteArray installed;
    };
    const Case cases[] = {
        {"https all the way", secure.Url("/secure").toString(), {}, download},
        {"one http hop",
         secure.Url("/mixed").toString(),
         {QStringLiteral(
             "Güncelleme yüklenemedi:\nİndirilemedi: https bağlantısından güvensiz bir http adresine "
             "yönlendirildi.")},
         installedBytes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReinstallOldBuild();
        secure.ServeBehindRedirects("/version.xml", 2, {200, Manifest("9", QUrl(c.link))});
        const RunRecord run = RunUpdater({program, secure.Url("/version.xml").toString()}, ClickDownload);
        EXPECT_TRUE(run.windowShown);
        EXPECT_EQ(run.reports, c.reports);
        EXPECT_EQ(ReadBytes(program), c.installed);
    }
    EXPECT_EQ(server.RequestCount("/mixed/2"), 0);

    server.Serve("/plain/version.xml", {200, Manifest("9", secure.Url("/secure"))});
    secure.Serve("/version.xml", {302, "", server.Url("/plain/version.xml").toEncoded()});
    const RunRecord downgraded = RunUpdater({program, secure.Url("/version.xml").toString()});
    EXPECT_FALSE(downgraded.windowShown);
    EXPECT_TRUE(downgraded.reports.isEmpty());
    EXPECT_EQ(server.RequestCount("/plain/version.xml"), 0);
}

TEST_F(UpdaterProgram, ChainsThatDoNotEndInTheFileAreRefusedWithTheirOwnReason)
{
    const QByteArray good = SignBytes(StandInBytes(9), releaseKey);
    const QString notInstalled = QStringLiteral("Güncelleme yüklenemedi:\nİndirilemedi: ");
    struct Case
    {
        const char *what;
        int redirects;
        LoopbackHttpServer::Answer last;
        QString report;
    };
    const Case cases[] = {
        {"eleven redirects", 11, {200, good}, notInstalled + "Sunucu 10 kereden fazla yönlendirdi."},
        {"a chain ending in 404", 2, {404, "missing"}, notInstalled + "Sunucu 404 yanıtını verdi."},
        {"a redirect without a location", 1, {302, ""}, notInstalled + "Sunucu 302 yanıtını verdi."},
        {"a chain ending in 304", 3, {304, ""}, notInstalled + "Sunucu 304 yanıtını verdi."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QStringLiteral("/refused/%1").arg(c.what).replace(u' ', u'-');
        const QString finalPath = server.ServeBehindRedirects(path, c.redirects, c.last);
        OfferManifest(Manifest("9", server.Url(path)));
        const RunRecord run = RunUpdater(Arguments(), ClickDownload);
        EXPECT_TRUE(run.windowShown);
        EXPECT_EQ(run.reports.join('\n').toStdString(), c.report.toStdString());
        ExpectShownWhole(run.reports.join('\n'));
        EXPECT_EQ(run.exitCode, 1);
        ExpectInstalledUntouched();
        if (c.redirects > kMaximumRedirects)
            EXPECT_EQ(server.RequestCount(finalPath), 0);
    }

    // A manifest behind too many redirects is no manifest: nothing is shown.
    server.ServeBehindRedirects("/far/version.xml", 11, {200, Manifest("9", server.Url("/kalvesta"))});
    const RunRecord far = RunUpdater({program, server.Url("/far/version.xml").toString()});
    EXPECT_FALSE(far.windowShown);
    EXPECT_TRUE(far.reports.isEmpty());
    EXPECT_EQ(far.exitCode, 0);
}

TEST_F(UpdaterProgram, AnInstalledProgramWithoutAValidSignatureIsNamedAsTheCause)
{
    QByteArray tampered = installedBytes;
    tampered[100] = char(tampered[100] ^ 0x20);
    const QString rejected = QStringLiteral("Güncelleme doğrulanamadı:\n");
    struct Case
    {
        const char *what;
        QByteArray installed;
        QString report;
    };
    const Case cases[] = {
        {"unsigned", StandInBytes(8),
         rejected + "Yüklü program imzasız; güncelleme yalnız imzalı bir programın üzerine kurulur."},
        {"broken signature", tampered, rejected + "Yüklü programın imzası geçerli değil."},
        {"another signer", SignBytes(StandInBytes(8), MakeTestKeyPem()),
         rejected + "İndirilen dosya yüklü programla aynı imzacıdan değil."},
    };
    ServeDownload({200, SignBytes(StandInBytes(9), releaseKey)});
    OfferBuild("9");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(program, c.installed, true);
        installedBytes = c.installed;
        const RunRecord run = RunUpdater(Arguments(), ClickDownload);
        EXPECT_EQ(run.reports.join('\n').toStdString(), c.report.toStdString());
        ExpectShownWhole(run.reports.join('\n'));
        EXPECT_EQ(run.exitCode, 1);
        ExpectInstalledUntouched();
    }
}

// A bind mount shows the program's folder under a second path; an updater
// started there still meets the lock (it ends silently, before fetching the
// manifest) because the lock follows the folder's identity.
TEST_F(UpdaterProgram, TheLockHoldsAcrossABindMountOfTheFolder)
{
    if (RunProcess("unshare", {"-rm", "true"}) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    const QString mountPoint = dir.filePath("Bound Folder");
    QDir().mkpath(mountPoint);
    server.Serve("/nothing-newer.xml", {200, Manifest("8", server.Url("/kalvesta"))});
    const QStringList throughBindMount = {"-rm",
                                          "sh",
                                          "-c",
                                          R"(mount --bind "$1" "$2" && exec "$3" "$2/kalvesta-standin" "$4")",
                                          "sh",
                                          folder,
                                          mountPoint,
                                          QStringLiteral(KALVESTA_UPDATER_PATH),
                                          server.Url("/nothing-newer.xml").toString()};
    {
        const UpdaterLock held(program);
        ASSERT_TRUE(held.IsHeld());
        EXPECT_EQ(RunProcess("unshare", throughBindMount), 0);
        EXPECT_EQ(server.RequestCount("/nothing-newer.xml"), 0);
    }
    EXPECT_EQ(RunProcess("unshare", throughBindMount), 0);
    EXPECT_EQ(server.RequestCount("/nothing-newer.xml"), 1);
}

TEST_F(UpdaterProgram, SaysSoWhenNoLockCanBeMade)
{
    const ScopedEnvironmentVariable noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    const QString lockFile = UpdaterLock::LockFileFor(program);
    ASSERT_TRUE(QDir().mkpath(lockFile));
    OfferBuild("9");

    const RunRecord run = RunUpdater(Arguments());

    EXPECT_FALSE(run.windowShown);
    EXPECT_EQ(run.reports, QStringList{UpdaterLock(program).Problem()});
    EXPECT_TRUE(run.reports.value(0).startsWith(
        QStringLiteral("Güncelleme kilidi alınamadı: bu adda bir klasör var.\n")));
    ExpectShownWhole(run.reports.value(0));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(server.RequestCount("/update/version.xml"), 0);
}

TEST_F(UpdaterProgram, AProgramNamedLikeALeftoverSurvivesAndIsUpdated)
{
    const QString dotNew = folder + "/kalvesta.new";
    WriteBytes(dotNew, installedBytes, true);
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    ServeDownload({200, download});
    OfferBuild("9");

    const RunRecord cancelled = RunUpdater({dotNew, Arguments()[1]});
    EXPECT_TRUE(cancelled.windowShown);
    EXPECT_EQ(ReadBytes(dotNew), installedBytes);

    const RunRecord installed = RunUpdater({dotNew, Arguments()[1]}, ClickDownload);
    EXPECT_TRUE(installed.reports.isEmpty()) << installed.reports.join('\n').toStdString();
    EXPECT_EQ(ReadBytes(dotNew), download);
    EXPECT_EQ(ReadBytes(folder + "/kalvesta.old"), installedBytes);
    EXPECT_FALSE(Exists(folder + "/kalvesta.new.new"));
}

// A lock file deleted while the first updater holds it lets a second one in;
// the second removes the first's download as a leftover and starts its own
// (an empty file as yet). Whenever that happens, the first installs nothing
// but the file it verified: here, nothing. The server holds the rest of the
// download until the first piece has arrived (and, while it downloads, until
// the second updater has done its work), so each case happens exactly when
// it says.
TEST_F(UpdaterProgram, ADeletedLockCannotGetAnythingButTheVerifiedFileInstalled)
{
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    ServeDownload({.body = download, .sendOnly = download.size() / 3, .hold = true});
    OfferBuild("9");
    server.Serve("/second/version.xml", {200, Manifest("8", server.Url("/kalvesta"))});
    const QString itsName =
        QStringLiteral("kalvesta-standin.new artık indirilen dosya değil; güncelleme yüklenmedi.");
    struct Case
    {
        const char *when;
        QString report;
        bool runningCopyClosed;
        QString startedAgain;
    };
    const Case cases[] = {
        {"while it downloads", "Güncelleme yüklenemedi:\n" + itsName, false, ""},
        {"while the running copy closes",
         "Güncelleme yüklenemedi:\n" + itsName + "\nEski sürüm yeniden başlatıldı.", true, "8\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.when);
        for (const char *name : {"started.txt", "closed.txt", "ready.txt", "go.txt", "kalvesta-standin.new"})
            QFile::remove(folder + "/" + name);
        QProcess runningCopy;
        runningCopy.start(program, {"--close-on-term-when-told"});
        ASSERT_TRUE(runningCopy.waitForStarted());
        ASSERT_EQ(WaitForFileText(folder + "/ready.txt"), "ready\n");
        int secondExit = -1;
        bool secondDone = false;
        bool secondFinished = false;
        const int secondRequestsBefore = server.RequestCount("/second/version.xml");
        const auto secondUpdater = [&] {
            if (secondDone)
                return;
            secondDone = true;
            QFile::remove(UpdaterLock::LockFileFor(program));
            secondExit = RunUpdaterProcess({program, server.Url("/second/version.xml").toString()});
            WriteBytes(newFile, ""); // the second updater's download, just begun
            WriteBytes(folder + "/go.txt", "");
            secondFinished = true;
        };
        QTimer closeWatcher;
        const bool whileClosing = c.runningCopyClosed;
        QObject::connect(&closeWatcher, &QTimer::timeout, [&] {
            if (whileClosing && QFile::exists(folder + "/closed.txt"))
                secondUpdater();
        });
        closeWatcher.start(5);

        const RunRecord run = RunUpdater(Arguments(), [&](Updater::TMainForm &form) {
            QObject::connect(form.Downloader, &UpdateDownloader::Work, &form, [&] {
                if (!whileClosing)
                    secondUpdater();
                // Not while the second updater runs (its wait turns the loop).
                if (whileClosing || secondFinished)
                    server.ReleaseHeld();
            });
            form.DownloadButton->click();
        });

        EXPECT_TRUE(secondDone);
        EXPECT_EQ(secondExit, 0);
        EXPECT_EQ(server.RequestCount("/second/version.xml") - secondRequestsBefore, 1)
            << "the second updater got past the lock";
        EXPECT_EQ(run.reports.join('\n').toStdString(), c.report.toStdString());
        ExpectShownWhole(run.reports.join('\n'));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(ReadBytes(program), installedBytes);
        EXPECT_EQ(ReadBytes(newFile), "");
        if (!whileClosing) {
            EXPECT_TRUE(ProcessAlive(runningCopy.processId()));
            WriteBytes(folder + "/go.txt", "");
            runningCopy.kill();
        }
        EXPECT_TRUE(WaitForEnd(runningCopy));
        EXPECT_EQ(QFile::exists(folder + "/closed.txt"), c.runningCopyClosed);
        if (!c.startedAgain.isEmpty())
            EXPECT_EQ(WaitForFileText(folder + "/started.txt"), c.startedAgain);
    }
}

// A server that stops sending, one whose answer's head never ends and one
// that never answers each get their own sentence.
TEST(UpdateDownloader, AStalledDownloadFailsSayingWhatStalled)
{
    struct Case
    {
        const char *path;
        LoopbackHttpServer::Answer answer;
        QString reason;
        qint64 announced, received;
    };
    const Case cases[] = {
        {"/stalled",
         {200, QByteArray(4096, 'x'), {}, 1000, true},
         QStringLiteral("Sunucudan 0.3 saniyedir veri gelmiyor."),
         4096,
         1000},
        {"/endless-head",
         {200, "x", {}, -1, false, -1, false, 0, 0, true},
         QStringLiteral("Sunucunun yanıtı 0.3 saniyede başlamadı."),
         -1,
         -1},
        {"/silent",
         {200, "x", {}, -1, false, -1, false, 0, 0, false, true},
         QStringLiteral("Sunucunun yanıtı 0.3 saniyede başlamadı."),
         -1,
         -1},
    };
    LoopbackHttpServer server;
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        server.Serve(c.path, c.answer);
        UpdateDownloader downloader(nullptr, DownloadLimits{300});
        qint64 announced = -1;
        QObject::connect(&downloader, &UpdateDownloader::WorkBegin, [&](qint64 total) { announced = total; });
        qint64 received = -1;
        QObject::connect(&downloader, &UpdateDownloader::Work, [&](qint64 count) { received = count; });
        const UpdateDownloader::Result result =
            DownloadAndWait(downloader, server.Url(c.path), dir.filePath("k.new"));
        EXPECT_EQ(result.status, UpdateDownloader::Status::Failed);
        EXPECT_EQ(result.errorText.toStdString(), c.reason.toStdString());
        EXPECT_EQ(announced, c.announced);
        EXPECT_EQ(received, c.received);
        EXPECT_FALSE(QFile::exists(dir.filePath("k.new")));
    }
}

// A file that cannot be written names the system's reason, not an unknown
// error. The file size limit stands in for a full disk here.
TEST(UpdateDownloader, AWriteFailureNamesTheSystemsReason)
{
    LoopbackHttpServer server;
    server.Serve("/large", {200, QByteArray(1024 * 1024, 'x')});
    QTemporaryDir dir;
    UpdateDownloader downloader;
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const UpdateDownloader::Result result =
        DownloadAndWait(downloader, server.Url("/large"), dir.filePath("k.new"));
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result.status, UpdateDownloader::Status::Failed);
    EXPECT_EQ(result.errorText.toStdString(), "k.new yazılamadı: dosya, dosya sisteminin sınırından büyük.");
    EXPECT_FALSE(QFile::exists(dir.filePath("k.new")));
}

TEST(UpdateDownloader, FetchesOnlyWebLinks)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("kalvesta-9"), StandInBytes(9), true);
    UpdateDownloader downloader;
    for (const QUrl &url : {QUrl::fromLocalFile(dir.filePath("kalvesta-9")), QUrl("data:,ELF")}) {
        const UpdateDownloader::Result result = DownloadAndWait(downloader, url, dir.filePath("k.new"));
        EXPECT_EQ(result.status, UpdateDownloader::Status::Failed);
        EXPECT_EQ(result.errorText, QStringLiteral("Yalnız http ve https adreslerinden indirilir."));
        EXPECT_FALSE(QFile::exists(dir.filePath("k.new")));
    }
}

// The download is driven by signals: Start() returns at once, the window's
// timer keeps firing while the body arrives, and Finished comes from the
// event loop even for a link refused at once.
TEST(UpdateDownloader, RunsWhileTheEventLoopTurns)
{
    LoopbackHttpServer server;
    // Dripped a byte at a time, so the body takes many turns of the loop.
    server.Serve("/slow", {200, QByteArray(20, 'k'), {}, -1, false, -1, false, 0, 2});
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QUrl url;
        UpdateDownloader::Status status;
    };
    const Case cases[] = {
        {"served", server.Url("/slow"), UpdateDownloader::Status::Done},
        {"not a web link", QUrl("data:,ELF"), UpdateDownloader::Status::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.filePath("k.new"));
        UpdateDownloader downloader;
        int finished = 0;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        QObject::connect(&downloader, &UpdateDownloader::Finished, [&] { ++finished; });
        timer.start();
        downloader.Start(c.url, dir.filePath("k.new"));
        EXPECT_EQ(finished, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 60000));
        if (c.status == UpdateDownloader::Status::Done)
            EXPECT_GT(ticks, 0) << "the body took turns of the loop";
        EXPECT_FALSE(downloader.IsRunning());
        const UpdateDownloader::Result result = downloader.TakeResult();
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.file.IsOpen(), c.status == UpdateDownloader::Status::Done);
        EXPECT_EQ(QFile::exists(dir.filePath("k.new")), c.status == UpdateDownloader::Status::Done);
        QTest::qWait(0);
        EXPECT_EQ(finished, 1);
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
