/*
 * Checks downloading at two levels: the UpdateDownloader object by itself, and whole updater runs
 * that start from a manifest. The UpdaterProgram tests put a manifest and a signed build on
 * loopback servers, run the updater, and compare its reports, exit code and the bytes of the
 * installed program. The UpdateDownloader tests look at status, error text and the file on disk.
 * The UpdaterExecutable tests start the built updater as a separate process. The servers answer
 * from this process's event loop, so waiting for a download or an updater has to keep that loop
 * turning.
 */
#include "updater/UpdateDownloader.h"
#include "tests/updater/TestCertificate.h"
#include "tests/updater/UpdaterProgramFixture.h"
#include "updater/UpdateNetwork.h"

#include <QEventLoop>
#include <QProcess>
#include <QSslSocket>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Starts the download and waits (up to a generous limit) for its end.
UpdateDownloader::Result DownloadAndWait(UpdateDownloader &downloader, const QUrl &url,
                                         const QString &fileName)
{
    bool finished = false;
    // Kept so that it can be dropped below: the handler refers to a local variable, and the
    // downloader outlives this call.
    const QMetaObject::Connection connection =
        QObject::connect(&downloader, &UpdateDownloader::Finished, [&] { finished = true; });
    downloader.Start(url, fileName);
    const bool ended = QTest::qWaitFor([&] { return finished; }, 120000);
    QObject::disconnect(connection);
    // After the time limit the download is cancelled and the caller gets a default Result;
    // TakeResult() is called only once Finished has come.
    if (!ended)
        downloader.Cancel();
    return ended ? downloader.TakeResult() : UpdateDownloader::Result{};
}

TEST_F(UpdaterProgram, RedirectChainsOfUpToTenHopsInstall)
{
    const QByteArray download = SignBytes(StandInBytes(9), releaseKey);
    // Ten is the longest chain allowed; eleven is refused in a later test.
    for (const int redirects : {1, 2, 3, 10}) {
        SCOPED_TRACE(redirects);
        // The round before has replaced the program with build 9, so each round needs build 8's
        // place restored and the backup gone.
        ReinstallOldBuild();
        QFile::remove(backup);
        const QString manifestPath = QStringLiteral("/chain%1/version.xml").arg(redirects);
        const QString downloadPath = QStringLiteral("/chain%1/kalvesta").arg(redirects);
        const QString finalPath = server.ServeBehindRedirects(downloadPath, redirects, {200, download});
        // The manifest sits behind as many redirects as the download, so with 10 both reach the
        // limit and neither uses up the other's count.
        server.ServeBehindRedirects(manifestPath, redirects, {200, Manifest("9", server.Url(downloadPath))});

        const RunRecord run = RunUpdater({program, server.Url(manifestPath).toString()}, ClickDownload);

        EXPECT_TRUE(run.windowShown);
        EXPECT_TRUE(run.reports.isEmpty()) << run.reports.join('\n').toStdString();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadBytes(program), download);
        EXPECT_EQ(WaitForFileText(folder + "/started.txt"), "9\n");
        // One request means that the file was not asked for a second time, for example to probe it
        // first.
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
    // The http hop leads back to https, so the chain begins and ends on https. A check of only the
    // first and last address would let it through.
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
        // Served anew in each round because the manifest carries that round's link; it is itself
        // behind two https redirects.
        secure.ServeBehindRedirects("/version.xml", 2, {200, Manifest("9", QUrl(c.link))});
        const RunRecord run = RunUpdater({program, secure.Url("/version.xml").toString()}, ClickDownload);
        EXPECT_TRUE(run.windowShown);
        EXPECT_EQ(run.reports, c.reports);
        EXPECT_EQ(ReadBytes(program), c.installed);
    }
    // Zero requests show that the refusal comes before the http address is contacted, not after
    // its answer.
    EXPECT_EQ(server.RequestCount("/mixed/2"), 0);

    // The same rule for the manifest itself. Here no window has been shown yet, so the run ends
    // without a report, unlike a refused download.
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
    // The first chain ends in a good, signed file, so only the number of hops can refuse it. In
    // the third row the last answer is a 302 that names no target; it is reported by its status
    // like any other unusable answer.
    const Case cases[] = {
        {"eleven redirects", 11, {200, good}, notInstalled + "Sunucu 10 kereden fazla yönlendirdi."},
        {"a chain ending in 404", 2, {404, "missing"}, notInstalled + "Sunucu 404 yanıtını verdi."},
        {"a redirect without a location", 1, {302, ""}, notInstalled + "Sunucu 302 yanıtını verdi."},
        {"a chain ending in 304", 3, {304, ""}, notInstalled + "Sunucu 304 yanıtını verdi."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Turns the case's name into a path of its own: "eleven redirects" becomes
        // /refused/eleven-redirects.
        const QString path = QStringLiteral("/refused/%1").arg(c.what).replace(u' ', u'-');
        const QString finalPath = server.ServeBehindRedirects(path, c.redirects, c.last);
        OfferManifest(Manifest("9", server.Url(path)));
        const RunRecord run = RunUpdater(Arguments(), ClickDownload);
        EXPECT_TRUE(run.windowShown);
        EXPECT_EQ(run.reports.join('\n').toStdString(), c.report.toStdString());
        ExpectShownWhole(run.reports.join('\n'));
        // A download that fails after the click ends with 1, while a manifest that can't be
        // fetched, as at the end of this test, ends with 0.
        EXPECT_EQ(run.exitCode, 1);
        ExpectInstalledUntouched();
        // With 11 redirects the updater stops before the last address, so the file is never
        // requested.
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

// A server that stops sending, one whose answer's head never ends and one
// that never answers each get their own sentence.
TEST(UpdateDownloader, AStalledDownloadFailsSayingWhatStalled)
{
    struct Case
    {
        const char *path;
        LoopbackHttpServer::Answer answer;
        QString reason;
        // The values last given by WorkBegin and Work; -1 means that the signal never came, as
        // when the answer's head is not complete.
        qint64 announced, received;
    };
    // The first row announces 4096 bytes and stops after 1000, so the download has begun and the
    // text speaks of missing data. In the other two no complete head arrives, and the text says
    // that the answer did not start.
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
        // The limit is 300 ms, which the expected texts show as 0.3 seconds.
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
        // The 1000 bytes that did arrive must not stay behind as a partial file.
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
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with EFBIG instead, and that is the error under test.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    // Only the soft limit is lowered, since a process without privileges can raise it back up to
    // the hard limit. 64 KiB is far below the 1 MiB body, so the write fails partway.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const UpdateDownloader::Result result =
        DownloadAndWait(downloader, server.Url("/large"), dir.filePath("k.new"));
    // The limit holds for the whole test process, so it is lifted before the checks and later
    // tests write anything.
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result.status, UpdateDownloader::Status::Failed);
    EXPECT_EQ(result.errorText.toStdString(), "k.new yazılamadı: dosya, dosya sisteminin sınırından büyük.");
    EXPECT_FALSE(QFile::exists(dir.filePath("k.new")));
}

TEST(UpdateDownloader, FetchesOnlyWebLinks)
{
    QTemporaryDir dir;
    // A real build lies at the file address, so the failure comes from the kind of link and not
    // from a missing file.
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
        // Holds for the refused link too: a caller may finish its own setup after Start() without
        // Finished arriving in the middle of it.
        EXPECT_EQ(finished, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 60000));
        // Ticks are required only for the served body, because a refused link may end before the
        // timer has fired.
        if (c.status == UpdateDownloader::Status::Done)
            EXPECT_GT(ticks, 0) << "the body took turns of the loop";
        EXPECT_FALSE(downloader.IsRunning());
        const UpdateDownloader::Result result = downloader.TakeResult();
        EXPECT_EQ(result.status, c.status);
        // On success the result hands over the file still open, and it is on disk under the
        // requested name; on failure there is neither.
        EXPECT_EQ(result.file.IsOpen(), c.status == UpdateDownloader::Status::Done);
        EXPECT_EQ(QFile::exists(dir.filePath("k.new")), c.status == UpdateDownloader::Status::Done);
        // Turns the loop once more so that a second Finished, if one were queued, would be
        // counted.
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
    // Offers build 8 to an installed build 8: an equal number is not newer.
    server.Serve("/version.xml", {200, Manifest("8", server.Url("/kalvesta"))});

    for (const QUrl &manifest : {server.Url("/version.xml"), LoopbackHttpServer::UnreachableUrl()}) {
        QProcess updater;
        // A loop of its own rather than a blocking waitForFinished(), which would keep the server
        // in this process from answering the updater.
        QEventLoop loop;
        QObject::connect(&updater, &QProcess::finished, &loop, &QEventLoop::quit);
        updater.start(QStringLiteral(KALVESTA_UPDATER_PATH), {program, manifest.toString()});
        ASSERT_TRUE(updater.waitForStarted());
        loop.exec();
        EXPECT_EQ(updater.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(updater.exitCode(), 0);
    }
    // Two runs but one request, as the second run was given an address that this server does not
    // serve.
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
    // Stays -1 also when a signal ended the process or the fork failed.
    int exitCode = -1;
    long peakMemoryKiB = -1;
};

// Runs the updater as RunUpdaterProcess does, but started and reaped here, so
// that wait4 hands over its resource use; the event loop keeps the loopback
// server serving meanwhile.
MeasuredRun RunMeasuredUpdaterProcess(const QStringList &arguments)
{
    // Owns the bytes that argv points into, so it is filled completely before the pointers are
    // taken and not changed afterwards.
    std::vector<QByteArray> words{QByteArray(KALVESTA_UPDATER_PATH)};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The argument list is ready before the fork, so the child calls nothing but execv and _exit.
    // If the updater can't be started, the child ends with 127, which the caller sees as the exit
    // code.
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
    // With WNOHANG, wait4 returns 0 while the child still runs, so the loop turns between the
    // polls. The call that returns the pid also reaps the child and fills in status and usage.
    if (!QTest::qWaitFor([&] { return ::wait4(pid, &status, WNOHANG, &usage) == pid; }, 120000)) {
        ::kill(pid, SIGKILL);
        ::wait4(pid, &status, 0, &usage);
        // The child has been killed and reaped by now; both fields keep their -1, so a run that
        // timed out can't pass for a measured one.
        return run;
    }
    // Linux gives ru_maxrss in KiB, so it needs no conversion.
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
    // The first answer announces its 100 MB, the second has no announced length and no end, so
    // both ways of noticing an oversized manifest are covered. Each starts with a newer build
    // number, which must not lead to an offer.
    server.Serve("/100MB.xml",
                 {200, "<v><update>9</update><description>", {}, -1, false, k100MB, false, k100MB});
    server.Serve("/endless.xml", {200, "<v><update>9</update><description>", {}, -1, false, -1, true, -1});

    for (const char *path : {"/100MB.xml", "/endless.xml"}) {
        SCOPED_TRACE(path);
        const MeasuredRun run = RunMeasuredUpdaterProcess({program, server.Url(path).toString()});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_LT(server.BytesSent(path), 16 * 1024 * 1024);
        std::printf("updater's largest memory %ld KiB\n", run.peakMemoryKiB);
        // Rules out the -1 of a run that was not measured, which would pass the upper bound below.
        EXPECT_GT(run.peakMemoryKiB, 0);
        EXPECT_LT(run.peakMemoryKiB, 200 * 1024);
    }
    // Build 9 was named in both manifests, yet the installed build 8 must be unchanged.
    EXPECT_EQ(ReadBytes(program), StandInBytes(8));
}

} // namespace
