/*
 * Runs the updater against a loopback server and a scratch folder, then checks its reports, exit
 * code, window and the files it leaves. The usual path is to serve a download and a manifest,
 * start a copy of the installed program where one is needed, and call RunUpdater with an action
 * that works the window. That action receives the live form, so it runs in the test's own process,
 * while RunUpdaterProcess stands for a second, separate updater. The fixture's installedBytes,
 * backup and newFile are shared state: a test that changes the installed program must keep
 * installedBytes in step. Copies started with "--wait" must be running before the updater is.
 */
#include "tests/updater/UpdaterProgramFixture.h"
#include "updater/UpdaterLock.h"

#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {

TEST_F(UpdaterProgram, ShowsTheNotesOnlyForANewerBuild)
{
    struct Case
    {
        QByteArray manifest;
        bool shown;
    };
    const QUrl link = server.Url("/kalvesta");
    // The installed build is 8, so 9 is offered while 8 and 7 are not. 70000 must be compared as a
    // number, since as text it would sort before "8". The nested case shows that element names are
    // matched at any depth and in any letter case. The rest lack a number, a link or a closing
    // tag, or link to something that is not fetched over the network.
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
    // A properly signed newer build does lie at the file link, so the silence in that case comes
    // from the kind of link and not from a missing or bad file.
    WriteBytes(dir.filePath("kalvesta-9"), SignBytes(StandInBytes(9), releaseKey), true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.manifest.toStdString());
        OfferManifest(c.manifest);
        const RunRecord run = RunUpdater(Arguments());
        EXPECT_EQ(run.windowShown, c.shown);
        // A manifest that offers nothing usable counts as a normal end, with exit code 0 and no
        // report, just like one whose notes are shown.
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
    // A newer build is on offer throughout, so the silence can only come from the arguments: none
    // at all, an empty program path with a good manifest address, or a good path with an address
    // nobody answers.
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

    // The manifest is made valid again, so that the second report can only come from reading the
    // installed program's version.
    OfferBuild("9");
    const QString noNote = folder + "/no-note";
    // This program holds the version note's bytes merely as data, so a plain search through the
    // file would wrongly find a version in it.
    WriteBytes(noNote, ReadBytes(StandInWithoutNotePath()), true);
    const RunRecord badProgram = RunUpdater({noNote, Arguments()[1]});
    // The assertion guards the index below: with an empty list, reports[0] would be out of range.
    ASSERT_EQ(badProgram.reports.size(), 1);
    EXPECT_TRUE(badProgram.reports[0].contains(noNote));

    for (const RunRecord &run : {badUpdate, badProgram}) {
        EXPECT_FALSE(run.windowShown);
        // Unlike an unreachable manifest, which ends silently with 0, a value that cannot be read
        // is reported and gives exit code 1.
        EXPECT_EQ(run.exitCode, 1);
    }
    ExpectInstalledUntouched();
}

TEST_F(UpdaterProgram, AGenuineNewerBuildIsSwappedInWithABackupAndStarted)
{
    // A backup from an earlier update is already there, so the swap has to replace it and not
    // merely create one.
    WriteBytes(folder + "/kalvesta-standin.old", "an older backup");
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    // The offered address only redirects; the build itself is served under a second path, so the
    // update succeeds only if the redirect is followed.
    ServeDownload({302, "", server.Url("/files/kalvesta-9").toEncoded()});
    server.Serve("/files/kalvesta-9", {200, download});
    OfferBuild("9");
    QProcess runningCopy;
    runningCopy.start(program, {"--wait"});
    ASSERT_TRUE(runningCopy.waitForStarted());
    // Another program that only bears the same name, in another folder.
    const QString namesake = dir.filePath("Other Folder/kalvesta-standin");
    QDir().mkpath(dir.filePath("Other Folder"));
    // The namesake has the same file name and the same bytes and differs only in its folder, so
    // matching running copies by name or content would end it too.
    WriteBytes(namesake, installedBytes, true);
    QProcess namesakeProcess;
    namesakeProcess.start(namesake, {"--wait"});
    ASSERT_TRUE(namesakeProcess.waitForStarted());

    const RunRecord run = RunUpdater(Arguments(), ClickDownload);

    EXPECT_TRUE(run.windowShown);
    EXPECT_TRUE(run.reports.isEmpty()) << run.reports.join('\n').toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadBytes(program), download);
    // The downloaded file has to be made executable before it takes the program's place, or it
    // could not be started.
    EXPECT_TRUE(QFile::permissions(program) & QFile::ExeOwner);
    EXPECT_EQ(ReadBytes(folder + "/kalvesta-standin.old"), installedBytes);
    EXPECT_FALSE(QFile::exists(folder + "/kalvesta-standin.new"));
    EXPECT_TRUE(WaitForEnd(runningCopy));
    // The started program writes its build number, so "9" proves the new file was run and not the
    // old one. Waiting here also makes sure started.txt exists before the folder is listed below.
    EXPECT_EQ(WaitForFileText(folder + "/started.txt"), "9\n");
    EXPECT_EQ(FolderEntries(), QStringList({"kalvesta-standin", "kalvesta-standin.old", "started.txt"}));
    EXPECT_TRUE(ProcessAlive(namesakeProcess.processId()));
    namesakeProcess.kill();
    namesakeProcess.waitForFinished();

    // The headers are read at the redirect's target, which shows that they are sent on the
    // followed request as well.
    const auto headers = server.LastHeaders("/files/kalvesta-9");
    EXPECT_EQ(headers.value("accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(headers.value("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
}

TEST_F(UpdaterProgram, ADownloadThatIsNotAGenuineNewerBuildIsRefused)
{
    const QByteArray good = SignBytes(StandInBytes(9), releaseKey);
    QByteArray tampered = good;
    // Flipping one bit of byte 100 keeps the length and leaves the signature at the file's end in
    // place, so the file still looks signed but its content no longer matches.
    tampered[100] = char(tampered[100] ^ 0x20);
    const QString goodOnDisk = dir.filePath("kalvesta-9");
    WriteBytes(goodOnDisk, good, true);
    constexpr qint64 kMiB = 1024 * 1024;
    // The third value caps the size and matches the "1 MiB" in the reports. The "dripping" case
    // lowers just the second one, from 60000 to 1000, so that a slow but steady transfer runs into
    // it.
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
    // Reports starting with rejected belong to files that arrived and failed verification; those
    // starting with notInstalled belong to transfers that failed. In an answer the fourth value is
    // how much of the body is sent and the sixth is the announced size. "cut off" therefore sends
    // half and then ends, while "more than announced" announces 1000 bytes too few, so the file
    // arrives complete by its own header yet without its end.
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
    // With an older backup in place, the loop can show that a refused download does not touch it;
    // the backup may be replaced only once the download has been verified.
    WriteBytes(backup, "an older backup");
    OfferBuild("9");
    QProcess runningCopy;
    // One copy serves all cases. It has to outlive each of them, because a refused download must
    // not end a running program.
    runningCopy.start(program, {"--wait"});
    ASSERT_TRUE(runningCopy.waitForStarted());

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ServeDownload(c.answer);
        const RunRecord run = RunUpdater(Arguments(), ClickDownloadWithin(c.limits));
        EXPECT_TRUE(run.windowShown);
        ASSERT_EQ(run.reports.size(), 1);
        // A report text that ends in a blank is only a beginning, as the "dripping" message goes
        // on with details; the others are compared whole.
        if (c.report.endsWith(u' '))
            EXPECT_TRUE(run.reports[0].startsWith(c.report)) << run.reports[0].toStdString();
        else
            EXPECT_EQ(run.reports[0].toStdString(), c.report.toStdString());
        ExpectShownWhole(run.reports[0]);
        EXPECT_EQ(run.exitCode, 1);
        ExpectInstalledUntouched();
        EXPECT_EQ(ReadBytes(backup), "an older backup");
        // The redirect to a file names this path, so it must be neither moved into place nor
        // changed.
        EXPECT_EQ(ReadBytes(goodOnDisk), good);
        EXPECT_TRUE(ProcessAlive(runningCopy.processId()));
        // The bound is well above the 1 MiB limit because the server can hand bytes to the socket
        // before the updater reads them; it still fails if an endless body is taken on and on.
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
    // The file inside matters: an empty folder could simply be removed, while one with contents
    // blocks the replacement.
    WriteBytes(backup + "/keep", "x");
    // The download is genuine and newer, so it passes verification and the backup is the only step
    // that can fail.
    ServeDownload({200, SignBytes(StandInBytes(9), releaseKey)});
    OfferBuild("9");
    QProcess runningCopy;
    runningCopy.start(program, {"--wait"});
    ASSERT_TRUE(runningCopy.waitForStarted());

    const RunRecord run = RunUpdater(Arguments(), ClickDownload);

    ASSERT_EQ(run.reports.size(), 1);
    // Only the beginning is compared, since the reason that follows the colon is not fixed here.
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
    // Both counters start at -1, so the checks for 0 fail if the window action never runs.
    int secondExit = -1;
    int manifestRequestsBySecond = -1;
    // The action runs while the first updater's window is open and its lock is held. The second
    // updater must end before the click, so that the first then installs with nobody else at work.
    const RunRecord run = RunUpdater(Arguments(), [&](Updater::TMainForm &form) {
        const int before = server.RequestCount("/update/version.xml");
        secondExit = RunUpdaterProcess(Arguments());
        // The first updater has already fetched the manifest by now, so only the difference tells
        // whether the second asked for it.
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
    // Writing through a link at the download's name would overwrite this file, so its unchanged
    // text proves that the link was not followed.
    WriteBytes(victim, "not the updater's");
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    ServeDownload({200, download});
    OfferBuild("9");

    // A link placed before the updater starts, and half a backup of a killed run.
    ASSERT_TRUE(QFile::link(victim, newFile));
    // Neither leftover may appear in the folder listing after the run; the link has to go before
    // the download creates a real file under that name.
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
    // This link appears after the cleanup at start, so creating the download file meets it
    // directly. Creation has to fail on an existing name and not open what the link points to.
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
    // The update failed while creating the download, which comes before any running copy is
    // closed.
    EXPECT_TRUE(ProcessAlive(runningCopy.processId()));
    runningCopy.kill();
    runningCopy.waitForFinished();
}

// "İptal" during the download, or closing the window then, cancels it; the
// window closes once the download has ended, and nothing is left behind.
TEST_F(UpdaterProgram, CancelDuringTheDownloadLeavesEverythingAsItWas)
{
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    // The server sends a third of the body and holds the rest, so the download cannot finish
    // before it is cancelled.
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
            // The action returns before the timer first fires, so the local pointer canceller is
            // captured by copy. The other captures refer to variables that live until RunUpdater
            // returns.
            QObject::connect(canceller, &QTimer::timeout, &form, [&, canceller] {
                // Cancelling waits until the first bytes show in the progress bar; otherwise it
                // might happen before the transfer has really begun.
                if (!form.Downloader->IsRunning() || form.DownloadProgress->value() == 0)
                    return;
                // Stopping the timer first keeps a later tick from cancelling a second time.
                canceller->stop();
                // The bar is read before the cancel, while it still shows the running transfer.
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
        // The maximum is the full size although only a third arrives. Both sides use the same
        // integer division: a body of 100000 bytes would give a maximum of 100000 and a value of
        // 33333.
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
    // This copy does not end at once when asked: it writes closed.txt and waits for go.txt, which
    // keeps the closing phase open long enough to be observed.
    runningCopy.start(program, {"--close-on-term-when-told"});
    ASSERT_TRUE(runningCopy.waitForStarted());
    // The copy has to be ready before the updater runs, or the request to close could reach it too
    // early.
    ASSERT_EQ(WaitForFileText(folder + "/ready.txt"), "ready\n");

    bool downloadingAfterClick = false;
    int ticksWhileDownloading = 0;
    bool toldToClose = false;
    bool inANestedLoop = false;
    const RunRecord run = RunUpdater(Arguments(), [&](Updater::TMainForm &form) {
        // The loop level at the time of the action is the reference. A handler called from a loop
        // nested inside that one would see a higher level.
        const int windowLoopLevel = QThread::currentThread()->loopLevel();
        auto *ticker = new QTimer(&form);
        QObject::connect(ticker, &QTimer::timeout, &form, [&, windowLoopLevel] {
            // Once true, the flag stays true, so a single tick from a nested loop is enough to
            // fail the test.
            inANestedLoop = inANestedLoop || QThread::currentThread()->loopLevel() != windowLoopLevel;
            // The tick is counted only while a download runs and has shown bytes. Ticks 1 and 2
            // leave the body held, tick 3 releases it, and later ticks count on without releasing
            // again. If the click blocked the loop, the count would never reach 3 and the download
            // could not end.
            if (form.Downloader->IsRunning() && form.DownloadProgress->value() > 0 &&
                ++ticksWhileDownloading == 3)
                server.ReleaseHeld();
            // closed.txt says that the running copy has been asked to close; only then does this
            // timer let it go, so the updater must wait without stopping the loop.
            if (!toldToClose && QFile::exists(folder + "/closed.txt")) {
                toldToClose = true;
                WriteBytes(folder + "/go.txt", "");
            }
        });
        ticker->start(5);
        form.DownloadButton->click();
        // Read straight after the click: true means that the click returned with the download
        // still under way.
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
    // QProcess reports a process killed by a signal as CrashExit, so NormalExit shows that the
    // copy was given time to close by itself.
    EXPECT_EQ(runningCopy.exitStatus(), QProcess::NormalExit) << "it closed in order, not by SIGKILL";
    EXPECT_EQ(WaitForFileText(folder + "/started.txt"), "9\n");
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
    // The first two reports blame the installed program ("Yüklü"), because its own signature is
    // missing or broken. In the third both signatures are valid but come from different keys, so
    // the report is about the download.
    const Case cases[] = {
        {"unsigned", StandInBytes(8),
         rejected + "Yüklü program imzasız; güncelleme yalnız imzalı bir programın üzerine kurulur."},
        {"broken signature", tampered, rejected + "Yüklü programın imzası geçerli değil."},
        {"another signer", SignBytes(StandInBytes(8), MakeTestKeyPem()),
         rejected + "İndirilen dosya yüklü programla aynı imzacıdan değil."},
    };
    // The same genuine build is offered in each case, so that only the installed program varies.
    ServeDownload({200, SignBytes(StandInBytes(9), releaseKey)});
    OfferBuild("9");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(program, c.installed, true);
        // The expected bytes have to follow the file just written, so that the later comparison
        // uses this case's program.
        installedBytes = c.installed;
        const RunRecord run = RunUpdater(Arguments(), ClickDownload);
        // Joining the reports makes one comparison cover a missing report, a wrong one and an
        // extra one.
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
    // Runs a trivial command in a new user and mount namespace first; where the system forbids
    // that, the test is skipped and does not fail.
    if (RunProcess("unshare", {"-rm", "true"}) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    const QString mountPoint = dir.filePath("Bound Folder");
    QDir().mkpath(mountPoint);
    // The manifest offers the installed build 8, so an updater that gets past the lock fetches it
    // and ends without a window, which nobody could operate in the child process.
    server.Serve("/nothing-newer.xml", {200, Manifest("8", server.Url("/kalvesta"))});
    // The "sh" after the script is its $0; then come $1 the folder, $2 the mount point, $3 the
    // updater and $4 the manifest address. With exec the updater replaces the shell, so its exit
    // code is the one returned. The mount exists only in the private namespace and goes away with
    // it.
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
        // The lock lasts until the end of this block, which is why the block is there.
        const UpdaterLock held(program);
        ASSERT_TRUE(held.IsHeld());
        EXPECT_EQ(RunProcess("unshare", throughBindMount), 0);
        EXPECT_EQ(server.RequestCount("/nothing-newer.xml"), 0);
    }
    // The same command without the lock held is the control: one request shows that the mount and
    // the start work, so the zero above was the lock's doing.
    EXPECT_EQ(RunProcess("unshare", throughBindMount), 0);
    EXPECT_EQ(server.RequestCount("/nothing-newer.xml"), 1);
}

TEST_F(UpdaterProgram, SaysSoWhenNoLockCanBeMade)
{
    const QString lockFile = UpdaterLock::LockFileFor(program);
    // A folder under the lock file's name makes it impossible to create or open the lock as a
    // file.
    ASSERT_TRUE(QDir().mkpath(lockFile));
    OfferBuild("9");

    const RunRecord run = RunUpdater(Arguments());

    EXPECT_FALSE(run.windowShown);
    // The expected text comes from UpdaterLock itself; the next check pins its beginning, so that
    // both cannot change unnoticed.
    EXPECT_EQ(run.reports, QStringList{UpdaterLock(program).Problem()});
    EXPECT_TRUE(run.reports.value(0).startsWith(
        QStringLiteral("Güncelleme kilidi alınamadı: bu adda bir klasör var.\n")));
    ExpectShownWhole(run.reports.value(0));
    EXPECT_EQ(run.exitCode, 1);
    // The lock is tried before the network is used, so a failed lock leaves no request.
    EXPECT_EQ(server.RequestCount("/update/version.xml"), 0);
}

TEST_F(UpdaterProgram, AProgramNamedLikeALeftoverSurvivesAndIsUpdated)
{
    // The program's own name ends like the updater's temporary file, so cleaning up by suffix
    // alone would delete it.
    const QString dotNew = folder + "/kalvesta.new";
    WriteBytes(dotNew, installedBytes, true);
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    ServeDownload({200, download});
    OfferBuild("9");

    // Without a click on the download button this run only performs the cleanup at start, which
    // must spare the program.
    const RunRecord cancelled = RunUpdater({dotNew, Arguments()[1]});
    EXPECT_TRUE(cancelled.windowShown);
    EXPECT_EQ(ReadBytes(dotNew), installedBytes);

    const RunRecord installed = RunUpdater({dotNew, Arguments()[1]}, ClickDownload);
    EXPECT_TRUE(installed.reports.isEmpty()) << installed.reports.join('\n').toStdString();
    EXPECT_EQ(ReadBytes(dotNew), download);
    // The backup's name replaces the last suffix, kalvesta.new giving kalvesta.old, while the
    // download's name appends one, giving kalvesta.new.new; appending keeps the download apart
    // from the program itself.
    EXPECT_EQ(ReadBytes(folder + "/kalvesta.old"), installedBytes);
    EXPECT_FALSE(Exists(folder + "/kalvesta.new.new"));
}

// A lock file deleted while the first updater holds it lets a second one in.
// The second leaves the first's download alone (its creator still claims
// it), but whoever can write the folder can still take the name away and put
// another file there (here an empty one). Whenever that happens, the first
// installs nothing but the file it verified: here, nothing. The server holds the rest of the
// download until the first piece has arrived (and, while it downloads, until
// the second updater has done its work), so each case happens exactly when
// it says.
TEST_F(UpdaterProgram, ADeletedLockCannotGetAnythingButTheVerifiedFileInstalled)
{
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    ServeDownload({.body = download, .sendOnly = download.size() / 3, .hold = true});
    OfferBuild("9");
    // The second updater gets its own manifest address, so its requests can be counted apart, and
    // build 8, so it ends without opening a window.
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
    // In the first case the exchange is noticed before any copy is closed, so nothing needs
    // restarting. In the second the copy has already closed, so the old build is started again and
    // writes "8".
    const Case cases[] = {
        {"while it downloads", "Güncelleme yüklenemedi:\n" + itsName, false, ""},
        {"while the running copy closes",
         "Güncelleme yüklenemedi:\n" + itsName + "\nEski sürüm yeniden başlatıldı.", true, "8\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.when);
        // Files from the previous case have to go first: a stale closed.txt would set off the
        // watcher at once, and a stale go.txt would let the copy end too early.
        for (const char *name : {"started.txt", "closed.txt", "ready.txt", "go.txt", "kalvesta-standin.new"})
            QFile::remove(folder + "/" + name);
        QProcess runningCopy;
        runningCopy.start(program, {"--close-on-term-when-told"});
        ASSERT_TRUE(runningCopy.waitForStarted());
        ASSERT_EQ(WaitForFileText(folder + "/ready.txt"), "ready\n");
        int secondExit = -1;
        bool secondDone = false;
        bool secondFinished = false;
        bool secondLeftTheDownload = false;
        const int secondRequestsBefore = server.RequestCount("/second/version.xml");
        const auto secondUpdater = [&] {
            if (secondDone)
                return;
            // Set before the second updater is run, because waiting for that process turns the
            // event loop and can bring a further call in here.
            secondDone = true;
            QFile::remove(UpdaterLock::LockFileFor(program));
            // The identity is taken before the second updater starts. An empty value means that no
            // download was there, and the check below then fails instead of comparing nothing with
            // nothing.
            const std::optional<FileIdentity> download = IdentityAt(newFile);
            secondExit = RunUpdaterProcess({program, server.Url("/second/version.xml").toString()});
            secondLeftTheDownload = download && IdentityAt(newFile) == download;
            // Removing the file first makes the next write create a new one; writing over it would
            // only change the content of the same file.
            QFile::remove(newFile);
            WriteBytes(newFile, ""); // another file under the download's name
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
            // While downloading, the second updater runs first and the server is released after
            // it. A signal arriving during its wait finds secondDone set but secondFinished still
            // false, so it releases nothing. In the closing case the body is released straight
            // away.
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
        EXPECT_TRUE(secondLeftTheDownload);
        EXPECT_EQ(server.RequestCount("/second/version.xml") - secondRequestsBefore, 1)
            << "the second updater got past the lock";
        EXPECT_EQ(run.reports.join('\n').toStdString(), c.report.toStdString());
        ExpectShownWhole(run.reports.join('\n'));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(ReadBytes(program), installedBytes);
        // The foreign file stays where it is: the updater neither installs it nor removes it.
        EXPECT_EQ(ReadBytes(newFile), "");
        // In this case the copy was never asked to close, so the test has to end it before waiting
        // for its end.
        if (!whileClosing) {
            EXPECT_TRUE(ProcessAlive(runningCopy.processId()));
            WriteBytes(folder + "/go.txt", "");
            runningCopy.kill();
        }
        EXPECT_TRUE(WaitForEnd(runningCopy));
        EXPECT_EQ(QFile::exists(folder + "/closed.txt"), c.runningCopyClosed);
        // The wait is made only where a restart is expected; otherwise it would run through its
        // whole time limit.
        if (!c.startedAgain.isEmpty())
            EXPECT_EQ(WaitForFileText(folder + "/started.txt"), c.startedAgain);
    }
}

// A server that stops sending, one whose answer's head never ends and one

} // namespace
