#include "updater/UpdateRun.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/updater/UpdaterProgramFixture.h"
#include "updater/UpdaterLock.h"

#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace {

using Stage = UpdateRun::Stage;

// "İptal" and the close box, as the user presses them.
const struct
{
    const char *name;
    WindowAction press;
} kPresses[] = {
    {"İptal", ClickCancel},
    {"the close box", [](Updater::TMainForm &form) { form.close(); }},
};

// Whenever during an update the user cancels, the update ends as one of two
// things: a real cancel (the running copy untouched, nothing left beside the
// program) or, once the install has begun, a whole install. The moments
// between two stages are held open for the test, the moment between the
// download's last byte and the verification among them; the press as the
// download tells its end comes in that moment without any hold.
TEST_F(UpdaterProgram, ACancelAtAnyStageEndsAsARealCancelOrAWholeInstall)
{
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    OfferBuild("9");
    enum class Moment { Arriving, DownloadEnds, Held, Closing };
    struct Case
    {
        const char *when;
        Moment moment;
        // Left at its default for the other moments, where it is not read.
        Stage holdBefore; // for Moment::Held
        bool cancelled;
    };
    const Case cases[] = {
        {"while the body arrives", Moment::Arriving, {}, true},
        {"as the download tells its end", Moment::DownloadEnds, {}, true},
        {"after the last byte", Moment::Held, Stage::Verifying, true},
        {"before the backup", Moment::Held, Stage::BackingUp, false},
        {"before the running copy is asked to close", Moment::Held, Stage::ClosingCopies, false},
        {"while the running copy closes", Moment::Closing, {}, false},
        {"before the swap", Moment::Held, Stage::Swapping, false},
        {"before the new build starts", Moment::Held, Stage::Starting, false},
    };
    // Eight moments times two ways to press make sixteen full runs. The outcome turns at the
    // backup: a press held before BackingUp no longer cancels.
    for (const Case &c : cases) {
        for (const auto &press : kPresses) {
            SCOPED_TRACE(std::string(c.when) + ", " + press.name);
            ReinstallOldBuild();
            // Markers from the turn before would mislead this one: an old ready.txt would end the
            // wait for the new copy at once, and an old closed.txt would look like a copy already
            // closing.
            for (const QString &name :
                 {backup, folder + "/ready.txt", folder + "/closed.txt", folder + "/go.txt"})
                QFile::remove(name);
            // For the press during arrival a third of the body is sent and the rest held back, so
            // the download cannot end before the press; otherwise the whole body is served.
            ServeDownload(c.moment == Moment::Arriving
                              ? LoopbackHttpServer::Answer{.body = download,
                                                           .sendOnly = download.size() / 3,
                                                           .hold = true}
                              : LoopbackHttpServer::Answer{200, download});
            QProcess runningCopy;
            runningCopy.start(program, {"--close-on-term-when-told"});
            ASSERT_TRUE(runningCopy.waitForStarted());
            // The copy must be up before the update starts, or there would be no running copy for
            // the install to close.
            ASSERT_EQ(WaitForFileText(folder + "/ready.txt"), "ready\n");

            bool pressed = false;
            const RunRecord run = RunUpdater(Arguments(), [&](Updater::TMainForm &form) {
                // Reached from the timer every few milliseconds and from the download's end, so
                // just the first call may press. The press comes before Resume and ReleaseHeld, so
                // the run meets the cancel as it goes on; both calls are made whatever the moment,
                // so nothing stays held.
                const auto pressOnce = [&] {
                    if (pressed)
                        return;
                    pressed = true;
                    press.press(form);
                    form.Run->Resume();
                    server.ReleaseHeld();
                };
                if (c.moment == Moment::Held)
                    form.Run->HoldBefore(c.holdBefore);
                // Connected after the run's own connection, so it comes once
                // the run has taken the download's end.
                if (c.moment == Moment::DownloadEnds)
                    QObject::connect(form.Downloader, &UpdateDownloader::Finished, &form, pressOnce);
                auto *watcher = new QTimer(&form);
                // pressOnce is captured by copy because it is a local of the action, which has
                // returned by the time the timer fires.
                QObject::connect(watcher, &QTimer::timeout, &form, [&, pressOnce] {
                    const bool closing = QFile::exists(folder + "/closed.txt");
                    if ((c.moment == Moment::Held && form.Run->IsHeld()) ||
                        (c.moment == Moment::Closing && closing) ||
                        (c.moment == Moment::Arriving && form.DownloadProgress->value() > 0))
                        pressOnce();
                    // Written after the press in the same tick, so in the closing case the copy
                    // has not yet been told to go when the user presses. The other installs need
                    // it too, or the copy would not be let go.
                    if (closing)
                        WriteBytes(folder + "/go.txt", "");
                });
                watcher->start(5);
                form.DownloadButton->click();
            });

            // Without this a run that missed its moment would pass as a plain install in the cases
            // that expect one.
            EXPECT_TRUE(pressed);
            EXPECT_TRUE(run.reports.isEmpty()) << run.reports.join('\n').toStdString();
            EXPECT_EQ(run.exitCode, 0);
            if (c.cancelled) {
                ExpectInstalledUntouched();
                // ready.txt comes from the running copy; a backup or partial file left by the
                // updater would show as a further entry.
                EXPECT_EQ(FolderEntries(), QStringList({"kalvesta-standin", "ready.txt"}));
                EXPECT_TRUE(ProcessAlive(runningCopy.processId()));
                runningCopy.kill();
            } else {
                EXPECT_EQ(ReadBytes(program), download);
                EXPECT_EQ(ReadBytes(backup), installedBytes);
                EXPECT_EQ(WaitForFileText(folder + "/started.txt"), "9\n");
            }
            ASSERT_TRUE(WaitForEnd(runningCopy));
            // The marker shows whether the copy was asked to close, which must not happen in a
            // cancelled run.
            EXPECT_EQ(QFile::exists(folder + "/closed.txt"), !c.cancelled);
        }
    }
}

// The lock lies in the program's folder, so a second updater meets it
// whatever runtime folder it is given, or none: it ends silently, before
// fetching anything, and leaves the first one's download alone, and the
// first installs.
TEST_F(UpdaterProgram, ASecondUpdaterOfAnyEnvironmentEndsSilentlyWhileTheFirstInstalls)
{
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    OfferBuild("9");
    QTemporaryDir otherRuntime;
    // A set but empty variable and an unset one are separate cases.
    const std::optional<QByteArray> environments[] = {otherRuntime.path().toUtf8(), "", std::nullopt};
    for (const std::optional<QByteArray> &environment : environments) {
        SCOPED_TRACE(environment.value_or("(unset)").toStdString());
        ReinstallOldBuild();
        QFile::remove(backup);
        // Holding the body back after a third keeps the first updater in the middle of its
        // download while the second one runs.
        ServeDownload({.body = download, .sendOnly = download.size() / 3, .hold = true});
        int secondExit = -1;
        int manifestRequestsBySecond = -1;
        bool downloadLeftAlone = false;
        const RunRecord run = RunUpdater(Arguments(), [&](Updater::TMainForm &form) {
            QObject::connect(form.Downloader, &UpdateDownloader::Work, &form, [&] {
                // Work can come more than once; after the second updater has given its exit code,
                // later signals do nothing.
                if (secondExit != -1)
                    return;
                const std::optional<FileIdentity> before = IdentityAt(newFile);
                const int requestsBefore = server.RequestCount("/update/version.xml");
                {
                    // The second updater is a child process, so it inherits the variable set here;
                    // the block limits the setting to that run.
                    const ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", environment);
                    secondExit = RunUpdaterProcess(Arguments());
                }
                // The server counts requests of both updaters and of earlier turns, so the
                // difference belongs to the second one.
                manifestRequestsBySecond = server.RequestCount("/update/version.xml") - requestsBefore;
                // The test of before matters: two missing files would compare equal. An equal
                // identity means that the partial file was not replaced by another.
                downloadLeftAlone = before && IdentityAt(newFile) == before;
                // The first download cannot finish until this call, so it comes after everything
                // about the second updater is recorded.
                server.ReleaseHeld();
            });
            form.DownloadButton->click();
        });

        EXPECT_EQ(secondExit, 0);
        EXPECT_EQ(manifestRequestsBySecond, 0);
        EXPECT_TRUE(downloadLeftAlone);
        EXPECT_TRUE(run.reports.isEmpty()) << run.reports.join('\n').toStdString();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadBytes(program), download);
        EXPECT_EQ(WaitForFileText(folder + "/started.txt"), "9\n");
    }
    EXPECT_TRUE(QDir(otherRuntime.path()).isEmpty());
}

// The program's path made a link to another running program once the
// download is verified: the install acts on the program it recorded at the
// start, so it stops with the reason, and the other program is neither
// asked to close, nor backed up, nor replaced.
TEST_F(UpdaterProgram, AProgramPathTurnedIntoALinkStopsTheInstall)
{
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    ServeDownload({200, download});
    OfferBuild("9");
    const QString otherFolder = dir.filePath("Other Program");
    const QString other = otherFolder + "/other-program";
    QDir().mkpath(otherFolder);
    // Signed with the same key as the installed build, so a valid signature cannot tell the two
    // programs apart.
    WriteBytes(other, SignBytes(StandInBytes(7), releaseKey), true);
    const QByteArray otherBytes = ReadBytes(other);
    const QString stopped =
        "Güncelleme yüklenemedi:\nkalvesta-standin artık yüklü program değil; güncelleme yüklenmedi.";
    struct Case
    {
        Stage linkedBefore;
        QString report;
        // Before the swap the running copy has already been closed, which is why that case alone
        // expects the added line in the report.
        bool runningCopyClosed;
    };
    const Case cases[] = {
        {Stage::BackingUp, stopped, false},
        {Stage::ClosingCopies, stopped, false},
        {Stage::Swapping, stopped + "\nKapatılan program başlatılmadı.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.linkedBefore));
        // From the second turn on, the path is still a link to the other program. It has to go
        // first, or the write below would pass through it into the other program's file.
        QFile::remove(program);
        WriteBytes(program, installedBytes, true);
        for (const QString &name : {backup, folder + "/ready.txt", folder + "/closed.txt"})
            QFile::remove(name);
        QProcess runningCopy;
        runningCopy.start(program, {"--close-on-term"});
        ASSERT_TRUE(runningCopy.waitForStarted());
        ASSERT_EQ(WaitForFileText(folder + "/ready.txt"), "ready\n");
        QProcess otherProcess;
        otherProcess.start(other, {"--close-on-term"});
        ASSERT_TRUE(otherProcess.waitForStarted());
        ASSERT_EQ(WaitForFileText(otherFolder + "/ready.txt"), "ready\n");

        const RunRecord run = RunUpdater(Arguments(), [&](Updater::TMainForm &form) {
            form.Run->HoldBefore(c.linkedBefore);
            auto *watcher = new QTimer(&form);
            QObject::connect(watcher, &QTimer::timeout, &form, [&] {
                // The link is made just while the run is held, so the change falls exactly between
                // two stages.
                if (!form.Run->IsHeld())
                    return;
                // Removing the file leaves a process that already runs it alive, so the running
                // copy can still be checked below.
                QFile::remove(program);
                QFile::link(other, program);
                form.Run->Resume();
            });
            watcher->start(5);
            form.DownloadButton->click();
        });

        EXPECT_EQ(run.reports.join('\n').toStdString(), c.report.toStdString());
        ExpectShownWhole(run.reports.join('\n'));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(ProcessAlive(otherProcess.processId()));
        EXPECT_FALSE(QFile::exists(otherFolder + "/closed.txt"));
        EXPECT_FALSE(QFile::exists(otherFolder + "/started.txt"));
        EXPECT_EQ(ReadBytes(other), otherBytes);
        // The path is still the link made by the test, so nothing was installed over it.
        EXPECT_EQ(QFileInfo(program).symLinkTarget(), other);
        EXPECT_FALSE(Exists(newFile));
        // Held before BackingUp, the run has made no backup yet; at the two later stages a whole
        // one of build 8 is already there and stays.
        if (c.linkedBefore == Stage::BackingUp)
            EXPECT_FALSE(Exists(backup));
        else
            EXPECT_EQ(ReadBytes(backup), installedBytes);
        if (c.runningCopyClosed)
            EXPECT_TRUE(WaitForEnd(runningCopy));
        else
            EXPECT_TRUE(ProcessAlive(runningCopy.processId()));
        EXPECT_FALSE(QFile::exists(folder + "/started.txt"));
        // Killing a process that has already ended does nothing, so both can be treated alike.
        for (QProcess *process : {&runningCopy, &otherProcess}) {
            process->kill();
            process->waitForFinished();
        }
        // Left in place, it would end the next turn's wait before the new process is ready.
        QFile::remove(otherFolder + "/ready.txt");
    }
}

} // namespace
