/*
 * Makes renders fail for real and checks that a known failure is explained in a Turkish sentence
 * ahead of ffmpeg's own lines. Most tests get a RenderJob from jobFor or build one by hand, run it
 * through a RenderJobRunner, and pass the resulting row to expectReason. The tests for full,
 * read-only and unwritable folders start kalvesta-cli as a separate process and read its error
 * output with expectCliReason. Both kinds share a fixture whose work area and output folder are
 * new for each test.
 */
#include "render/FailureReasons.h"
#include "render/RenderJobRunner.h"
#include "tests/render/RenderTestKit.h"
#include "tests/support/CliProcess.h"
#include "tests/support/TestMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace RenderTestKit;

// Every reason here comes from a real ffmpeg meeting the real failure: a cut
// file, random bytes, a signal, a full or read-only disk, a folder it may
// not write.
namespace {

namespace Reason {
// These texts are compared whole, with equality, so they must match the program's wording to the
// letter.
const QString damaged = QStringLiteral("Kaynak dosya eksik ya da bozuk: kayıt yarım kalmış olabilir.");
const QString unknownFormat =
    QStringLiteral("Kaynak dosyanın biçimi tanınmadı: bir video dosyası değil ya da bozuk.");
const QString sourceMissing = QStringLiteral("Kaynak dosya bulunamadı: taşınmış ya da silinmiş olabilir.");
const QString noSpace = QStringLiteral("Diskte yer kalmadı: çıkış klasörünün bulunduğu diskte yer açın.");
const QString readOnly = QStringLiteral("Çıkış klasörü salt okunur bir diskte: yazılamıyor.");
const QString notWritable = QStringLiteral("Çıkış klasörüne yazma izni yok.");
const QString codec =
    QStringLiteral("Seçilen çıkış biçimi bu kodeği taşıyamıyor: başka bir çıkış biçimi seçin.");
const QString folderGone = QStringLiteral(
    "Çıkış klasörü artık yok: çalışma sırasında silinmiş ya da diskin bağlantısı kesilmiş olabilir.");
} // namespace Reason

class FailureReasons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        outputFolder = tw.path("out");
        QDir().mkpath(outputFolder);
    }

    // Uses EXPECT_TRUE because gtest's ASSERT macros cannot be used in a function that returns a
    // value. A clip that failed is reported, but the test goes on.
    QString clip(const QString &name, double seconds)
    {
        const QString path = tw.path("in/" + name);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(TestMedia::MakeClip(path, seconds, true, "160x120"));
        return path;
    }

    // The file is closed, and so fully written, when it goes out of scope, before anyone gets to
    // open the path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = tw.path("in/" + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The runner is returned without being started, so a test can change the disk between building
    // and running it. The callback answers true to whatever string it is given.
    std::unique_ptr<RenderJobRunner> runnerFor(const QList<RenderJob> &jobs, const QString &extension = "mp4")
    {
        RenderTarget target;
        target.outputFolder = outputFolder;
        target.extension = extension;
        return std::make_unique<RenderJobRunner>(tw.workspace, jobs, target,
                                                 [](const QString &) { return true; });
    }

    // The job "Başlat" makes for the source; slow: at 5 % speed, so it runs
    // long enough to be met by a signal.
    RenderJob jobFor(const QString &source, bool slow = false)
    {
        RenderSettings settings = SmallSettings();
        // At 5 % speed a 2 second clip becomes 2 / 0.05 = 40 seconds of video.
        if (slow)
            settings.tbVideoSpeed = 5;
        // The entry holds just the path, so a job can also be made for a file that is no video.
        const RenderBatch batch = BatchFor(tw, {VideoEntry{source}}, settings, outputFolder);
        return batch.Jobs().first();
    }

    // Runs the jobs; whileRunning gets ffmpeg's process id once it reports progress.
    RenderRow run(const QList<RenderJob> &jobs, const std::function<void(pid_t)> &whileRunning = {})
    {
        auto runner = runnerFor(jobs);
        QTimer watch;
        bool met = false;
        if (whileRunning) {
            QObject::connect(&watch, &QTimer::timeout, [&] {
                // Progress text shows that ffmpeg is past its start and at work. Once met is set,
                // later ticks do nothing.
                if (met || runner->Row(0).progressText.isEmpty())
                    return;
                // The search starts from this test's own process, so an ffmpeg that someone else
                // runs on the machine is not touched.
                for (qint64 pid : DescendantProcesses(QCoreApplication::applicationPid())) {
                    if (ProcessName(pid) == tw.workspace.tools.FFMpeg) {
                        met = true;
                        whileRunning(pid_t(pid));
                    }
                }
            });
            // Must start before runToEnd, whose wait turns the event loop that makes the timer
            // fire.
            watch.start(20);
        }
        runToEnd(*runner);
        // Without this, an ffmpeg that ended too soon would look like a wrong reason and not like
        // a missed chance.
        if (whileRunning)
            EXPECT_TRUE(met) << "ffmpeg ended before it could be met";
        return runner->Row(0);
    }

    // Runs the jobs and returns once the last has ended.
    static void runToEnd(RenderJobRunner &runner)
    {
        runner.Run();
        // The wait keeps handling events, for up to five minutes. After a timeout the caller still
        // reads the row, so further failures may follow this one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return runner.IsFinished(); }, 300000));
    }

    // The reason leads, ffmpeg's own words follow.
    static void expectReason(const RenderRow &row, const QString &reason, const QString &ffmpegWords)
    {
        const std::string lines = row.lastLines.join(" | ").toStdString();
        EXPECT_EQ(row.state, RenderRow::State::Failed) << lines;
        // One line for the reason and at least one from below it; the two checks after this rely
        // on them.
        ASSERT_GE(row.lastLines.size(), 2) << lines;
        EXPECT_EQ(row.lastLines.first(), reason) << lines;
        // Pass an empty text where the wording of the later lines does not matter, as for the
        // signals.
        if (!ffmpegWords.isEmpty())
            EXPECT_TRUE(row.lastLines.mid(1).join('\n').contains(ffmpegWords)) << lines;
        // The details shown to the user must open with the same reason as the row.
        EXPECT_EQ(RenderJobModel::DetailsText(row).section(u'\n', 0, 0), reason);
    }

    TestWorkspace tw;
    QString outputFolder;
};

} // namespace

TEST_F(FailureReasons, SourcesThatAreNoGoodVideoAreToldApart)
{
    const QString whole = clip("whole.mp4", 2);
    // An mp4 writer normally puts the index after the pictures and sound, so the first half has
    // data but no index.
    QByteArray firstHalf = FileBytes(whole);
    firstHalf.truncate(firstHalf.size() / 2);
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(20);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    struct Case
    {
        QString name;
        QByteArray bytes;
        QString reason;
        QString ffmpegWords;
    };
    // ffmpeg says "moov atom not found" for cut.mp4 as well as for noise.mp4, yet the expected
    // reasons differ. The reason therefore cannot be chosen from ffmpeg's words alone.
    const Case cases[] = {
        // An mp4 whose recording broke off: its index (moov) is never written.
        {"cut.mp4", firstHalf, Reason::damaged, "moov atom not found"},
        {"noise.mkv", noise, Reason::unknownFormat, "Invalid data found"},
        {"text.avi", "no video here\n", Reason::unknownFormat, "Invalid data found"},
        // Only its name says mp4: no index either, but no video at all.
        {"noise.mp4", noise, Reason::unknownFormat, "moov atom not found"},
        {"text.mp4", "no video here\n", Reason::unknownFormat, "moov atom not found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString source = writeFile(c.name, c.bytes);
        expectReason(run({jobFor(source)}), c.reason, c.ffmpegWords);
    }

    const QString gone = clip("gone.mp4", 1);
    // The job is made while the clip exists and run after it is removed, like a source that
    // disappears while it waits in the queue.
    const RenderJob job = jobFor(gone);
    QFile::remove(gone);
    expectReason(run({job}), Reason::sourceMissing, "No such file or directory");
}

TEST_F(FailureReasons, FfmpegEndedByASignalSaysWhichAndKeepsTheEarlierOutput)
{
    const QString source = clip("long.mp4", 2);
    struct Case
    {
        int signal;
        QString reason;
    };
    // SIGSEGV is reported as a crash, the other two as ffmpeg having been ended.
    const Case cases[] = {
        {SIGSEGV, "ffmpeg çöktü (SIGSEGV)"},
        {SIGKILL, "ffmpeg sonlandırıldı (SIGKILL)"},
        // ffmpeg ends by itself on SIGTERM and says it received it.
        {SIGTERM, "ffmpeg sonlandırıldı (SIGTERM)"},
    };
    // Stands where the job's output will go, as the output takes the name of its source. It has to
    // be closed before the run so that its bytes are on disk.
    QFile earlier(outputFolder + "/long.mp4");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.signal);
        // The slow job leaves time for the signal to arrive while ffmpeg is still encoding.
        const RenderRow row = run({jobFor(source, true)}, [&](pid_t pid) { ::kill(pid, c.signal); });
        expectReason(row, c.reason, {});
        // Checked after each signal. The file is written once, before the loop, so it has to
        // survive all three rounds.
        EXPECT_EQ(FileBytes(outputFolder + "/long.mp4"), "earlier");
    }
}

TEST_F(FailureReasons, CodecTheContainerCannotTakeAndAFolderThatWentAway)
{
    const QString source = clip("pcm.mp4", 1);
    // Built by hand to force raw PCM sound, which ffmpeg's mp4 writer refuses here.
    RenderJob pcmInMp4;
    pcmInMp4.sourcePath = source;
    pcmInMp4.arguments = QStringList{"-i", source, "-c:v", "mpeg4", "-c:a", "pcm_s16le"};
    expectReason(run({pcmInMp4}), Reason::codec, "codec not currently supported in container");

    // Gone before the job: ffmpeg cannot open its output.
    auto runner = runnerFor({jobFor(source)});
    // The folder is removed between building and starting the runner, which is why this case does
    // not use run().
    ASSERT_TRUE(QDir(outputFolder).removeRecursively());
    runToEnd(*runner);
    expectReason(runner->Row(0), Reason::folderGone, "No such file or directory");

    // Gone while the job runs: ffmpeg finishes a file nobody can reach, and
    // the finished output cannot be checked or put in place.
    QDir().mkpath(outputFolder);
    // On Unix an open file can still be written after its folder is deleted, so ffmpeg itself
    // reports no error and the loss comes to light afterwards.
    const RenderRow row =
        run({jobFor(source, true)}, [&](pid_t) { ASSERT_TRUE(QDir(outputFolder).removeRecursively()); });
    // The line looked for is in Turkish, so it comes from the program and not from ffmpeg.
    expectReason(row, Reason::folderGone, QStringLiteral("Çıkış dosyası"));
}

TEST_F(FailureReasons, AnUnknownFailureKeepsFfmpegsLinesAlone)
{
    const QString source = clip("plain.mp4", 1);
    RenderJob job;
    job.sourcePath = source;
    // ffmpeg gives up on the unknown filter name, a failure for which no reason is expected.
    job.arguments = QStringList{"-i", source, "-vf", "nosuchfilter"};
    const RenderRow row = run({job});
    EXPECT_EQ(row.state, RenderRow::State::Failed);
    ASSERT_FALSE(row.lastLines.isEmpty());
    EXPECT_TRUE(row.lastLines.join('\n').contains("nosuchfilter")) << row.lastLines.join('\n').toStdString();
    // The three beginnings are those of the reasons about the source, about the output folder and
    // about a signal.
    for (const QString &line : row.lastLines)
        EXPECT_FALSE(line.startsWith("Kaynak") || line.startsWith("Çıkış") || line.startsWith("ffmpeg "))
            << line.toStdString();
}

namespace {

// kalvesta-cli renders into a folder that a private mount namespace makes
// full, read-only or not writable; the real disks are never touched.
class FailureReasonsOnDisk : public FailureReasons
{
protected:
    void SetUp() override
    {
        // gtest calls just this override, so the base version, which makes the output folder, has
        // to be called by hand.
        FailureReasons::SetUp();
        // Plain -m needs privileges; -rm also opens a user namespace in which the current user
        // counts as root. If neither works, the skip here keeps the test body from running.
        if (RunProgram("unshare", {}, {"-m", "true"}).exitCode != 0 &&
            RunProgram("unshare", {}, {"-rm", "true"}).exitCode != 0)
            GTEST_SKIP() << "no private mount namespace here (unshare -m)";
        unshareOption = RunProgram("unshare", {}, {"-m", "true"}).exitCode == 0 ? "-m" : "-rm";
    }

    // Mounts a tmpfs with the options over the output folder, then renders
    // the source into it (--yes: a run whose estimate does not fit is asked
    // about before it starts, and this one is to start and fail).
    CliResult renderOnTmpfs(const QString &mountOptions, const QString &source)
    {
        // Options and paths come in as $1 to $4 and not as part of the script, so a space in a
        // path does no harm. The && keeps the render from starting in the real folder when the
        // mount failed.
        const QString script =
            QStringLiteral("mount -t tmpfs -o \"$1\" kalvesta-test \"$2\" && "
                           "exec \"$3\" render --yes --output \"$2\" --set cbRenderScale=6 \"$4\"");
        // The second "sh" fills $0, which makes mountOptions $1. The mount belongs to the new
        // namespace and goes away with it.
        return RunProgram("unshare", {},
                          {unshareOption, "sh", "-c", script, "sh", mountOptions, outputFolder,
                           QStringLiteral(KALVESTA_CLI_PATH), source});
    }

    static void expectCliReason(const CliResult &result, const QString &source, const QString &reason)
    {
        EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
        const qsizetype failed = result.err.indexOf("[1/1] " + source + " Hata");
        ASSERT_GE(failed, 0) << result.err.toStdString();
        const QStringList lines = result.err.mid(failed).split('\n');
        ASSERT_GE(lines.size(), 3) << result.err.toStdString();
        EXPECT_EQ(lines.at(1), "    " + reason) << result.err.toStdString();
        EXPECT_TRUE(lines.at(2).startsWith("    ")) << "ffmpeg's own lines follow";
    }

    QString unshareOption;
};

} // namespace

TEST_F(FailureReasonsOnDisk, FullAndReadOnlyDisks)
{
    const QString source = clip("big.mp4", 3);
    struct Case
    {
        QString mountOptions;
        QString reason;
    };
    // 32 KiB is too small for the rendered clip. The read-only disk gets 1 MiB, so that lack of
    // space is not what stops it.
    const Case cases[] = {
        {"size=32k", Reason::noSpace},
        {"ro,size=1m", Reason::readOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mountOptions.toStdString());
        expectCliReason(renderOnTmpfs(c.mountOptions, source), source, c.reason);
    }
}

TEST_F(FailureReasonsOnDisk, FolderWithoutWritePermission)
{
    const QString source = clip("a.mp4", 1);
    if (::geteuid() != 0) {
        // Reading and entering the folder stay allowed, so writing is the one thing that fails.
        QFile::setPermissions(outputFolder, QFile::ReadOwner | QFile::ExeOwner);
        const CliResult result =
            RunCli({"render", "--output", outputFolder, "--set", "cbRenderScale=6", source});
        // Given back before the checks, because files in a folder without the write bit cannot be
        // removed when the work area is cleaned up.
        QFile::setPermissions(outputFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        expectCliReason(result, source, Reason::notWritable);
        return;
    }
    // Root writes anywhere: the program runs as nobody, with a work folder
    // of its own, and the output folder stays root's.
    if (QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "setpriv is needed to run as another user";
    const QString work = tw.path("nobody-data");
    QDir().mkpath(work);
    // Mode 0755: the owner may write, others may read and enter.
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // The user nobody has to pass through the root of the work area to reach the source, the work
    // folder and the output folder, so this one must be opened too.
    QFile::setPermissions(tw.root(), open);
    QFile::setPermissions(tw.path("in"), open);
    // Mode 0777, as nobody needs one place to write its own data.
    QFile::setPermissions(work, open | QFile::WriteOther | QFile::WriteGroup);
    QFile::setPermissions(outputFolder, open);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables point to the work folder; otherwise the program could fail on root's home
    // before it gets to the output folder.
    environment.insert("XDG_DATA_HOME", work);
    environment.insert("HOME", work);
    // 65534 is the usual number of nobody. The extra groups are cleared so that none of root's
    // groups still applies to the program.
    const CliResult result =
        RunProgram("setpriv", {},
                   {"--reuid=65534", "--regid=65534", "--clear-groups", QStringLiteral(KALVESTA_CLI_PATH),
                    "render", "--output", outputFolder, "--set", "cbRenderScale=6", source},
                   environment);
    expectCliReason(result, source, Reason::notWritable);
}
