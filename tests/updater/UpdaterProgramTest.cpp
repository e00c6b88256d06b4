#include "UpdaterProgram.h"
#include "CodeSignature.h"
#include "LoopbackHttpServer.h"
#include "MsgDlg.h"
#include "UpdateDownloader.h"
#include "UpdaterMainForm.h"
#include "UpdaterTestKit.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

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
        EXPECT_FALSE(QFile::exists(folder + "/kalvesta-standin.new"));
        EXPECT_FALSE(QFile::exists(folder + "/started.txt"));
    }

    QTemporaryDir dir;
    QString folder = dir.filePath("Program Folder");
    QString program = folder + "/kalvesta-standin";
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
    };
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

    const auto headers = server.LastHeaders("/files/kalvesta-9");
    EXPECT_EQ(headers.value("accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(headers.value("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
}

TEST_F(UpdaterProgram, ADownloadThatIsNotAGenuineNewerBuildIsRefused)
{
    const QByteArray good = SignBytes(StandInBytes(9), releaseKey);
    QByteArray tampered = good;
    tampered[100] = char(tampered[100] ^ 0x20);
    struct Case
    {
        const char *what;
        LoopbackHttpServer::Answer answer;
        QString report;
    };
    const Case cases[] = {
        {"tampered",
         {200, tampered},
         QStringLiteral("Güncelleme doğrulanamadı: indirilen dosya geçerli bir imza taşımıyor.")},
        {"other signer",
         {200, SignBytes(StandInBytes(9), MakeTestKeyPem())},
         QStringLiteral("Güncelleme doğrulanamadı: indirilen dosya yüklü programla aynı imzacıdan değil.")},
        {"unsigned",
         {200, StandInBytes(9)},
         QStringLiteral("Güncelleme doğrulanamadı: indirilen dosya imzasız.")},
        {"older build",
         {200, SignBytes(StandInBytes(7), releaseKey)},
         QStringLiteral(
             "Güncelleme doğrulanamadı: indirilen dosya yüklü programdan daha yeni bir sürüm değil.")},
        {"same build",
         {200, SignBytes(StandInBytes(8), releaseKey)},
         QStringLiteral(
             "Güncelleme doğrulanamadı: indirilen dosya yüklü programdan daha yeni bir sürüm değil.")},
        {"cut off", {200, good, {}, good.size() / 2}, QStringLiteral("Güncelleme indirilemedi: ")},
        {"not found", {404, "missing"}, QStringLiteral("Güncelleme indirilemedi: ")},
    };
    WriteBytes(folder + "/kalvesta-standin.old", "an older backup");
    OfferBuild("9");
    QProcess runningCopy;
    runningCopy.start(program, {"--wait"});
    ASSERT_TRUE(runningCopy.waitForStarted());

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ServeDownload(c.answer);
        const RunRecord run = RunUpdater(Arguments(), ClickDownload);
        EXPECT_TRUE(run.windowShown);
        ASSERT_EQ(run.reports.size(), 1);
        EXPECT_TRUE(run.reports[0].startsWith(c.report)) << run.reports[0].toStdString();
        EXPECT_EQ(run.exitCode, 1);
        ExpectInstalledUntouched();
        EXPECT_EQ(ReadBytes(folder + "/kalvesta-standin.old"), "an older backup");
        EXPECT_TRUE(ProcessAlive(runningCopy.processId()));
    }
    runningCopy.kill();
    runningCopy.waitForFinished();
}

TEST_F(UpdaterProgram, AFailedSwapKeepsAndRestartsTheInstalledProgram)
{
    // A backup that cannot be replaced (a folder with contents) stops the swap.
    QDir().mkpath(folder + "/kalvesta-standin.old");
    WriteBytes(folder + "/kalvesta-standin.old/keep", "x");
    ServeDownload({200, SignBytes(StandInBytes(9), releaseKey)});
    OfferBuild("9");

    const RunRecord run = RunUpdater(Arguments(), ClickDownload);

    ASSERT_EQ(run.reports.size(), 1);
    EXPECT_TRUE(run.reports[0].startsWith(QStringLiteral("Güncelleme yüklenemedi: ")))
        << run.reports[0].toStdString();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadBytes(program), installedBytes);
    EXPECT_FALSE(QFile::exists(folder + "/kalvesta-standin.new"));
    EXPECT_EQ(WaitForFileText(folder + "/started.txt"), "8\n");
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
    UpdateDownloader downloader(nullptr, 300);
    qint64 announced = 0;
    QObject::connect(&downloader, &UpdateDownloader::WorkBegin, [&](qint64 total) { announced = total; });
    qint64 received = 0;
    QObject::connect(&downloader, &UpdateDownloader::Work, [&](qint64 count) { received = count; });
    const UpdateDownloader::Result result =
        downloader.Download(server.Url("/stalled"), dir.filePath("k.new"));
    EXPECT_EQ(result.status, UpdateDownloader::Status::Failed);
    EXPECT_FALSE(result.errorText.isEmpty());
    EXPECT_EQ(announced, 4096);
    EXPECT_EQ(received, 1000);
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
