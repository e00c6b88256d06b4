/*
 * Runs the built kalvesta-cli on small generated clips and judges it from outside, by its exit
 * code, its standard error and what the output folder holds afterwards. Tests that need only the
 * finished result go through render() or RunCli. Those that interrupt a run start a QProcess
 * themselves, wait for a sign that work is under way, send the signal and then read the rest of
 * the output. The two full-disk tests run the program on a small tmpfs inside a private mount
 * namespace and read its state from marker lines the shell prints; they are skipped where that
 * cannot be set up.
 */
#include "tests/render/RenderCliFixture.h"
#include "tests/render/RenderTestKit.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

using namespace RenderTestKit;

namespace {

// Reads the running program's standard error into err until each of the
// rows ("2/3") has shown a percentage, or the program has ended.
void ReadUntilRowsShowProgress(QProcess &cli, QString &err, const QStringList &rows)
{
    // The pattern allows no line break between the row number and the percentage, so a percentage
    // on another row's line does not count. For "2/3" it accepts "[2/3] name 7%" but not "[2/3]
    // name" followed by a new line with 7%.
    const auto allShown = [&] {
        return std::all_of(rows.begin(), rows.end(), [&](const QString &row) {
            return err.contains(
                QRegularExpression("\\[" + QRegularExpression::escape(row) + "\\] [^\n]* [0-9]+%"));
        });
    };
    // Leaving the loop does not prove that the rows showed progress, as the program may have ended
    // first; callers check that it is still running before they send a signal. Text is added to
    // err, so the caller can append what comes later and search the whole.
    while (!allShown() && cli.state() == QProcess::Running) {
        cli.waitForReadyRead(100);
        err += QString::fromUtf8(cli.readAllStandardError());
    }
}

} // namespace

TEST_F(RenderCli, RendersEveryFileAndSummarises)
{
    TestMedia::MakePng(tw.workspace.folders.LogoDir + "testlogo.png");
    // Three containers, the middle one without sound: each must come out as mp4, and the silent
    // one must not gain an audio stream.
    const QStringList files{clip("sound.mp4", 1), clip("silent.mov", 1, false), clip("third.mkv", 1)};
    const CliResult result = render(files, {"--set", "cbSepia=1", "--set", "cbLogo=testlogo"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.trimmed().endsWith(
        "3 video işlendi: 3 tamam, 0 uyarı, 0 eksik, 0 hata, 0 durduruldu, 0 atlandı"))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("[1/3] " + files[0] + " tamam"));
    EXPECT_TRUE(result.err.contains("%\n")) << "plain progress lines when not on a terminal";
    const QString outputs[] = {"sound.mp4", "silent.mp4", "third.mp4"};
    for (int i = 0; i < 3; ++i) {
        const QString summary = ProbeSummary(outputFolder + "/" + outputs[i]);
        // The clips are 120 lines high, so 240 shows that the cbRenderScale passed by render()
        // took effect.
        EXPECT_TRUE(summary.contains("height=240")) << summary.toStdString();
        EXPECT_EQ(summary.contains("codec_type=audio"), i != 1) << summary.toStdString();
    }
}

// The names a person types, lists by their item text, do what the control
// names and indexes do.
TEST_F(RenderCli, ReadableNamesAndItemTextsSetTheRender)
{
    // Uses RunCli rather than render(), whose arguments already set the scale and bitrate by their
    // control names and would blur what the readable names do. The container is given in capitals,
    // yet the file ends in .mkv.
    const CliResult result =
        RunCli({"render", "--output", outputFolder, "--set", "size=1080p", "--set", "container=MKV", "--set",
                "bitrate=500", "--set", QStringLiteral("speed-preset=en hızlı"), clip("named.mp4", 1)});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString summary = ProbeSummary(outputFolder + "/named.mkv");
    EXPECT_TRUE(summary.contains("height=1080")) << summary.toStdString();
}

TEST_F(RenderCli, BadArgumentsAndMissingFolderAreUsageErrors)
{
    const QString source = clip("a.mp4", 0.5);
    struct Case
    {
        QStringList arguments;
        QString message;
    };
    // Each call must end with exit code 2 and a message that fits its cause. A malformed command
    // line gets the usage text: no files, an unknown option, an option at the end without its
    // value, or a value outside the accepted ones, where "Auto" fails for its capital. A missing
    // folder, a missing file and an unknown setting are well-formed, so these are told by name or
    // in words.
    const Case cases[] = {
        {{"render", source}, "usage: kalvesta-cli render"},
        {{"render", "--output", outputFolder}, "usage: kalvesta-cli render"},
        {{"render", "--output", outputFolder, "--bogus", source}, "usage: kalvesta-cli render"},
        {{"render", "--output", tw.path("gone"), source}, "Çıkış klasörü bulunamadı."},
        {{"render", "--output", outputFolder, tw.path("in/none.mp4")}, "Dosya bulunamadı"},
        {{"render", "--output", outputFolder, "--set", "cbNoSuchThing=1", source}, "cbNoSuchThing"},
        {{"render", "--output", outputFolder, "--jobs", "0", source}, "usage: kalvesta-cli render"},
        {{"render", "--output", outputFolder, "--jobs", "two", source}, "usage: kalvesta-cli render"},
        {{"render", "--output", outputFolder, "--jobs", "Auto", source}, "usage: kalvesta-cli render"},
        {{"render", "--output", outputFolder, source, "--jobs"}, "usage: kalvesta-cli render"},
        {{"render", "--output", outputFolder, "--existing", "replace", source}, "usage: kalvesta-cli render"},
        {{"render", "--output", outputFolder, source, "--existing"}, "usage: kalvesta-cli render"},
    };
    for (const Case &c : cases) {
        const CliResult result = RunCli(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
    }
    // A refused call must not leave even a temporary file or a partly done batch.
    EXPECT_TRUE(QDir(outputFolder).isEmpty());
}

TEST_F(RenderCli, ToolFailingItsCheckSkipsEveryJob)
{
    const QString source = clip("a.mp4", 0.5);
    // A different program under ffmpeg's name has another digest.
    const QString ffmpeg = tw.workspace.folders.BinDir + "ffmpeg";
    // QFile::copy does not overwrite, so the old file has to go first.
    QFile::remove(ffmpeg);
    ASSERT_TRUE(QFile::copy(tw.workspace.folders.BinDir + "ffprobe", ffmpeg));
    // The same source twice makes two entries, and each must carry its own reason and its own
    // skipped line, hence the counts of 2.
    const CliResult result = render({source, source});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.count("FFMpeg dosya versiyonları uyumsuz!"), 2) << result.err.toStdString();
    EXPECT_EQ(result.err.count(source + " atlandı"), 2) << result.err.toStdString();
    EXPECT_TRUE(result.err.trimmed().endsWith(
        "2 video işlendi: 0 tamam, 0 uyarı, 0 eksik, 0 hata, 0 durduruldu, 2 atlandı"));
    EXPECT_TRUE(QDir(outputFolder).isEmpty());
}

// A file ffprobe reads whole (an mp4 whose header comes first, cut just
// after it: a picture, a length) passes the checks before the run and fails
// in ffmpeg, which finds no frame.
TEST_F(RenderCli, FailedJobDoesNotStopTheNextAndSharedBaseNamesAreNumbered)
{
    const QString broken = tw.path("in/clip.mp4");
    QDir().mkpath(tw.path("in"));
    // faststart moves the index in front of the media data, so the cut below removes the frames
    // but leaves the part that describes them.
    ASSERT_EQ(RunProgram("ffmpeg", {},
                         {"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=1:size=160x120", "-movflags",
                          "+faststart", broken})
                  .exitCode,
              0);
    QByteArray bytes = FileBytes(broken);
    // Without this check a missing "mdat" would give -1, and the truncation below would keep 3
    // bytes: a file that fails for another reason than the one wanted.
    ASSERT_GT(bytes.indexOf("mdat"), 0);
    // Keeps the four letters of the box name and drops what follows them.
    bytes.truncate(bytes.indexOf("mdat") + 4);
    QFile cut(broken);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(bytes);
    cut.close();
    // One clip is silent and the other has sound, so the probes at the end can tell which job
    // wrote which file. All three sources share the base name clip; the failed first job keeps its
    // claim on clip.mp4, so the others become (2) and (3).
    const QString good = clip("b/clip.mov", 1, false);
    const QString other = clip("c/clip.avi", 1);
    const CliResult result = render({broken, good, other});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("[1/3] " + broken + " Hata")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("[2/3] " + good + " tamam"));
    EXPECT_TRUE(result.err.trimmed().endsWith(
        "3 video işlendi: 2 tamam, 0 uyarı, 0 eksik, 1 hata, 0 durduruldu, 0 atlandı"));
    EXPECT_TRUE(ProbeSummary(outputFolder + "/clip (2).mp4").contains("codec_type=video"));
    EXPECT_TRUE(ProbeSummary(outputFolder + "/clip (3).mp4").contains("codec_type=audio"));
}

TEST_F(RenderCli, InterruptStopsTheRunningToolAndLeavesNothingBehind)
{
    const QString quick = clip("quick.mp4", 0.2);
    const QString longer = clip("longer.mp4", 2);
    // Both signals must end the run the same way. The second round finds quick.mp4 from the first
    // and replaces it, as no --existing is given.
    for (int signalNumber : {SIGINT, SIGTERM}) {
        QProcess cli;
        // One job at a time puts the three rows in three different states when the signal comes:
        // done, running and waiting. At 5% speed the 2-second clip becomes 40 seconds of output,
        // which gives time to catch the second job at work.
        cli.start(QStringLiteral(KALVESTA_CLI_PATH),
                  {"render", "--output", outputFolder, "--jobs", "1", "--set", "cbRenderScale=6", "--set",
                   "tbVideoSpeed=5", quick, longer, longer});
        ASSERT_TRUE(cli.waitForStarted());
        QString err;
        // Interrupt once the second job reports progress.
        ReadUntilRowsShowProgress(cli, err, {"2/3"});
        // processId is 0 once the program has ended, and kill with 0 would signal the test's own
        // process group, so the test must stop here in that case.
        ASSERT_EQ(cli.state(), QProcess::Running) << err.toStdString();
        ::kill(static_cast<pid_t>(cli.processId()), signalNumber);
        ASSERT_TRUE(cli.waitForFinished(60000));
        err += QString::fromUtf8(cli.readAllStandardError());
        // A normal exit means the program handled the signal and wound down by itself instead of
        // being killed by it. The code is 130 for SIGTERM as well as SIGINT.
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli.exitCode(), 130) << err.toStdString();
        EXPECT_TRUE(err.contains("[2/3] " + longer + " durduruldu")) << err.toStdString();
        EXPECT_TRUE(err.contains("[3/3] " + longer + " atlandı")) << err.toStdString();
        // Stopped and skipped jobs are no errors.
        EXPECT_TRUE(err.trimmed().endsWith(
            "3 video işlendi: 1 tamam, 0 uyarı, 0 eksik, 0 hata, 1 durduruldu, 1 atlandı"))
            << err.toStdString();
        // The tool that was encoding has the output folder on its command line, so one left
        // running would be found here.
        EXPECT_FALSE(AnyProcessMentions(outputFolder));
    }
}

// Every file is probed and checked before the first job starts: the probe of
// "late.mp4" notes whether the first job's output (hidden while it is
// written) has appeared by then.
TEST_F(RenderCli, EveryFileIsProbedBeforeTheFirstJob)
{
    const QString first = clip("first.mp4", 2);
    const QString late = clip("late.mp4", 1);
    const QString log = tw.path("probe.log");
    // The snippet acts only when the probed name contains "late" and adds a line to the log each
    // time; %1 is the output folder and %2 the log.
    ASSERT_TRUE(tw.WrapProbe(QStringLiteral("case \"$1\" in *late*)\n"
                                            "  seen=no\n"
                                            "  if ls -A '%1' | grep -q 'first'; then seen=yes; fi\n"
                                            "  echo \"first job started: $seen\" >> '%2' ;;\n"
                                            "esac")
                                 .arg(outputFolder, log)));
    const CliResult result = render({first, late});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.trimmed().endsWith(
        "2 video işlendi: 2 tamam, 0 uyarı, 0 eksik, 0 hata, 0 durduruldu, 0 atlandı"))
        << result.err.toStdString();
    // The exact text also shows that late.mp4 was probed once up to here: a second probe would
    // have added a second line.
    EXPECT_EQ(QString::fromUtf8(FileBytes(log)), "first job started: no\n");
    EXPECT_TRUE(ProbeSummary(outputFolder + "/late.mp4").contains("codec_type=audio"));
}

// An interrupt while the first file is still being probed ends the probes at
// once and skips every job.
TEST_F(RenderCli, InterruptDuringTheProbesEndsThemAndSkipsEveryJob)
{
    const QString slow = clip("slow.mp4", 1);
    const QString other = clip("other.mp4", 1);
    const QString marker = tw.path("probing");
    // The marker file tells the test that the probe has begun; the probe then sleeps for 600
    // seconds, ten times the wait allowed below, so the run can end in time only if the interrupt
    // cuts the probe short.
    ASSERT_TRUE(
        tw.WrapProbe(QStringLiteral("case \"$1\" in *slow*) touch '%1'; sleep 600 ;; esac").arg(marker)));
    QProcess cli;
    cli.start(QStringLiteral(KALVESTA_CLI_PATH), {"render", "--output", outputFolder, slow, other});
    ASSERT_TRUE(cli.waitForStarted());
    // Waits in short steps until the marker appears, and gives up if the program ends first.
    while (!QFileInfo::exists(marker) && cli.state() == QProcess::Running)
        cli.waitForFinished(50);
    ASSERT_EQ(cli.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(60000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_EQ(cli.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("[1/2] " + slow + " atlandı")) << err.toStdString();
    EXPECT_TRUE(err.contains("[2/2] " + other + " atlandı")) << err.toStdString();
    // The probe was given the path of slow.mp4, so a probe that survived its parent would still
    // show that path.
    EXPECT_FALSE(AnyProcessMentions(slow));
    EXPECT_TRUE(QDir(outputFolder).isEmpty());
}

TEST_F(RenderCli, OutputFolderGivenAsTheSourceFolderWithATrailingSlashNumbersTheOutput)
{
    const QString source = clip("a.mp4", 0.5);
    // Kept to prove that the render wrote beside its source and not over it.
    const QByteArray before = FileBytes(source);
    ASSERT_TRUE(QFile::link(tw.path("in"), tw.path("link")));
    // Two spellings of the source's own folder, one with a trailing slash and one that also goes
    // through a link. In both the wanted name a.mp4 is the source itself, so the output has to be
    // a (2).mp4.
    for (const QString &folder : {tw.path("in/"), tw.path("link/")}) {
        const CliResult result = RunCli({"render", "--output", folder, "--set", "cbRenderScale=6", source});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(FileBytes(source), before);
        // The folder is reported as it was given, without the slash: the link is not replaced by
        // the folder it leads to.
        const QString output = QDir::cleanPath(folder) + "/a (2).mp4";
        EXPECT_TRUE(result.err.contains("tamam 100%")) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("-> " + output)) << result.err.toStdString();
        EXPECT_TRUE(ProbeSummary(output).contains("codec_type=video"));
        // Without this the second round would find a (2).mp4 from the first, and the folder check
        // at the end would fail.
        QFile::remove(output);
    }
    EXPECT_EQ(FolderNames(tw.path("in")), QStringList{"a.mp4"});
}

TEST_F(RenderCli, FailedJobKeepsTheEarlierOutputAndTellsWhyWithoutTheBanner)
{
    const QString source = clip("a.mp4", 0.5);
    // Stands where the job's output belongs, so it shows whether a failed render touches the final
    // name.
    QFile earlier(outputFolder + "/a.mp4");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier result");
    earlier.close();
    // A logo whose picture data is damaged behind a sound header: every
    // setting is one the reader takes, and ffmpeg fails on the picture.
    const QString logo = tw.workspace.folders.LogoDir + "damaged.png";
    ASSERT_TRUE(TestMedia::MakePng(logo));
    QByteArray png = FileBytes(logo);
    // The first 41 bytes stay: the 8-byte signature, the 25-byte header chunk, and the length and
    // type of the chunk after it. The last 12 are the end chunk. In between every byte changes,
    // because 7x + 13 equals x modulo 256 only if 6x + 13 is a multiple of 256, and that sum is
    // odd.
    for (qsizetype i = 41; i < png.size() - 12; ++i)
        png[i] = char(png[i] * 7 + 13);
    QFile damaged(logo);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(png);
    damaged.close();
    const CliResult result = render({source}, {"--set", "cbLogo=damaged"});
    EXPECT_EQ(result.exitCode, 1);
    const qsizetype failed = result.err.indexOf("[1/1] " + source + " Hata");
    ASSERT_GE(failed, 0) << result.err.toStdString();
    // Starts at the failed row, so the indented reason is looked for after it and not in earlier
    // text; the banner is looked for in the whole output.
    const QString details = result.err.mid(failed);
    EXPECT_TRUE(details.contains("\n    ")) << details.toStdString();
    EXPECT_TRUE(details.contains("png")) << details.toStdString();
    EXPECT_FALSE(result.err.contains("configuration:")) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains("ffmpeg version")) << result.err.toStdString();
    EXPECT_EQ(FileBytes(outputFolder + "/a.mp4"), "earlier result");
    EXPECT_EQ(FolderNames(outputFolder), QStringList{"a.mp4"});
}

TEST_F(RenderCli, TrimsCountSourceSecondsAtAnySpeed)
{
    const QString source = clip("ten.mp4", 10);
    struct Case
    {
        QStringList settings;
        double seconds;
    };
    // Of 10 seconds, 8 remain after either trim: 16 at half speed, 4 at double speed. Had the trim
    // been counted in output seconds, the results would be 20 - 2 = 18 and 5 - 2 = 3, both outside
    // the half second allowed.
    const Case cases[] = {
        {{"--set", "tbVideoSpeed=50", "--set", "edTimeEnd=2"}, 16},
        {{"--set", "tbVideoSpeed=200", "--set", "edTimeStart=2"}, 4},
    };
    for (const Case &c : cases) {
        const CliResult result = render({source}, c.settings + QStringList{"--set", "cbBitrate=100"});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_NEAR(ProbeSeconds(outputFolder + "/ten.mp4"), c.seconds, 0.5)
            << c.settings.join(' ').toStdString();
    }
}

TEST_F(RenderCli, InterruptKeepsTheEarlierOutputAndLeavesNoOtherFile)
{
    const QString longer = clip("longer.mp4", 2);
    // The output goes to the final name only when a job succeeds, so an interrupted job must leave
    // these bytes as they are.
    QFile earlier(outputFolder + "/longer.mp4");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier result");
    earlier.close();
    QProcess cli;
    cli.start(QStringLiteral(KALVESTA_CLI_PATH), {"render", "--output", outputFolder, "--set",
                                                  "cbRenderScale=6", "--set", "tbVideoSpeed=5", longer});
    ASSERT_TRUE(cli.waitForStarted());
    QString err;
    ReadUntilRowsShowProgress(cli, err, {"1/1"});
    ASSERT_EQ(cli.state(), QProcess::Running) << err.toStdString();
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 130);
    EXPECT_EQ(FileBytes(outputFolder + "/longer.mp4"), "earlier result");
    // FolderNames lists hidden names too, as the sweep test below relies on, so a leftover
    // temporary file would show here.
    EXPECT_EQ(FolderNames(outputFolder), QStringList{"longer.mp4"});
}

namespace {

// What a run in a mount namespace of its own left on its small output disk.
struct FullDiskRun
{
    CliResult run;      // of the namespace's shell: its output lists what the disk held
    // Stays -1 if no status line is read, which no exit status equals.
    int status = -1;    // kalvesta-cli's exit status
    QStringList names;  // the output folder afterwards
    QByteArray earlier; // the earlier output afterwards
};

// Mounts a tmpfs of sizeKb on folder in a private mount namespace, puts an
// earlier output and a filler on it, runs the command there and reports
// what the disk held after it; nothing when namespaces are not available.
std::optional<FullDiskRun> RunOnSmallDisk(const QString &folder, const QString &earlierName, int sizeKb,
                                          int fillerBytes, const QStringList &command)
{
    // The script takes the folder, the earlier name, the size in KB and the filler's bytes as $1
    // to $4; after shift 4 the rest is the command. The mount disappears with the namespace, so
    // the listing and the earlier file's content have to be printed from inside, as marked lines.
    // Exit code 97 is kept for a failed mount, to tell it from a failed render.
    const char script[] = "mount -t tmpfs -o size=$3k tmpfs \"$1\" || exit 97\n"
                          "printf 'earlier result' > \"$1/$2\"\n"
                          "head -c \"$4\" /dev/zero > \"$1/filler\"\n"
                          "folder=$1 earlier=$2; shift 4\n"
                          "\"$@\"; echo \"status=$?\"\n"
                          "ls -A \"$folder\" | sed 's/^/name=/'\n"
                          "echo \"earlier=$(cat \"$folder/$earlier\")\"\n";
    // The "sh" after the script becomes $0, which lets folder arrive as $1. Paths are passed as
    // arguments and never pasted into the script, so spaces and quotes in them do no harm.
    const QStringList arguments = QStringList{"-m",
                                              "sh",
                                              "-c",
                                              script,
                                              "sh",
                                              folder,
                                              earlierName,
                                              QString::number(sizeKb),
                                              QString::number(fillerBytes)} +
                                  command;
    FullDiskRun disk;
    disk.run = RunProgram("unshare", {}, arguments);
    // Without a status line the command was never reached or the shell did not get past it, so
    // there is no result to judge.
    if (disk.run.exitCode == 97 || disk.run.exitCode < 0 || !disk.run.out.contains("status="))
        return std::nullopt;
    for (const QString &line : disk.run.out.split(u'\n')) {
        // The numbers given to mid are the lengths of the prefixes: 7 for status=, 5 for name= and
        // 8 for earlier=.
        if (line.startsWith("status="))
            disk.status = line.mid(7).toInt();
        else if (line.startsWith("name="))
            disk.names << line.mid(5);
        else if (line.startsWith("earlier="))
            disk.earlier = line.mid(8).toUtf8();
    }
    // The order ls uses depends on the locale; sorting gives callers a fixed one to compare with.
    disk.names.sort();
    return disk;
}

// The folder has to exist already. The file is closed on return, so the bytes are there for a
// program started next.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// A full disk is reported for every container, even when ffmpeg exits with 0
// (Matroska in ffmpeg 5.1 after "Error writing trailer"), and the earlier
// output stays.
TEST_F(RenderCli, FullDiskFailsEveryContainerAndKeepsTheEarlierOutput)
{
    // Tries the namespace with a harmless command first, so that a machine without the right skips
    // the test instead of failing it.
    if (RunProgram("unshare", {}, {"-m", "true"}).exitCode != 0)
        GTEST_SKIP() << "no private mount namespaces here";
    const QString source = clip("dolu.mp4", 4);
    for (const QString extension : {"mkv", "mp4", "avi", "flv"}) {
        SCOPED_TRACE(extension.toStdString());
        const QString earlier = "dolu." + extension;
        // 64 KB with 40 KB taken: the frames fill the rest before the trailer.
        // The estimate says so before the run; --yes runs it all the same.
        const std::optional<FullDiskRun> disk = RunOnSmallDisk(
            outputFolder, earlier, 64, 40000,
            {KALVESTA_CLI_PATH, "render", "--yes", "--output", outputFolder, "--set", "cbRenderScale=6",
             "--set", "cbBitrate=500", "--set", "cbExtension=" + extension, source});
        if (!disk)
            GTEST_SKIP() << "a tmpfs cannot be mounted here";
        // This is kalvesta-cli's own status from the marker line; run.exitCode belongs to the
        // shell around it.
        EXPECT_EQ(disk->status, 1) << disk->run.err.toStdString();
        EXPECT_TRUE(disk->run.err.contains("[1/1] " + source + " Hata")) << disk->run.err.toStdString();
        EXPECT_TRUE(disk->run.err.contains("ffmpeg çıkış dosyasını yazamadı:"))
            << disk->run.err.toStdString();
        EXPECT_TRUE(disk->run.err.contains("No space left on device")) << disk->run.err.toStdString();
        EXPECT_TRUE(disk->run.err.contains("0 tamam, 0 uyarı, 0 eksik, 1 hata"))
            << disk->run.err.toStdString();
        EXPECT_EQ(disk->earlier, "earlier result");
        // The filler and the earlier output are all that may remain: the partly written temporary
        // file has to be removed even though the disk is full.
        EXPECT_EQ(disk->names, QStringList({earlier, "filler"}));
    }
}

// A doubtful output that no name can be made for (a folder that takes no more
// files: here a tmpfs with room for the job's claim and temporary file only)
// is gone, so its job ends "Hata" saying so; the earlier output stays.
TEST_F(RenderCli, DoubtfulOutputThatCannotBeKeptEndsHata)
{
    if (RunProgram("unshare", {}, {"-m", "true"}).exitCode != 0)
        GTEST_SKIP() << "no private mount namespaces here";
    const QString source = tw.path("in/yarım.mp4");
    ASSERT_TRUE(MakeHalfClip(source, 4));
    // nr_inodes limits how many files the disk takes, while 16 MB leaves ample room for data. The
    // loop makes empty files until one fails, then two are removed to free exactly two places. One
    // shift drops the folder and leaves the command in "$@", and grep hides the fill files from
    // the listing.
    const char script[] = "mount -t tmpfs -o size=16m,nr_inodes=64 tmpfs \"$1\" || exit 97\n"
                          "printf 'earlier result' > \"$1/yarım.mp4\"\n"
                          "i=0; while (: >\"$1/f$i\") 2>/dev/null; do i=$((i+1)); done\n"
                          "rm \"$1/f0\" \"$1/f1\"; folder=$1; shift\n"
                          "\"$@\"; echo \"status=$?\"\n"
                          "ls -A \"$folder\" | grep -v '^f[0-9]' | sed 's/^/name=/'\n"
                          "echo \"earlier=$(cat \"$folder/yarım.mp4\")\"\n";
    const CliResult run =
        RunProgram("unshare", {},
                   {"-m", "sh", "-c", script, "sh", outputFolder, KALVESTA_CLI_PATH, "render", "--output",
                    outputFolder, "--set", "cbRenderScale=6", source});
    if (run.exitCode == 97 || !run.out.contains("status="))
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    // The line break is part of the text so that a status such as 130 does not pass for 1.
    EXPECT_TRUE(run.out.contains("status=1\n")) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("[1/1] " + source + " Hata")) << run.err.toStdString();
    // Both reasons must be told: that the source is damaged, which made the output doubtful, and
    // that the output could not be kept.
    EXPECT_TRUE(run.err.contains("Kaynak dosya hasarlı")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Çıkış dosyası saklanamadı: " + outputFolder + "/yarım.mp4"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("0 tamam, 0 uyarı, 0 eksik, 1 hata")) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith("name=yarım.mp4\nearlier=earlier result\n")) << run.out.toStdString();
}

// The end trim counts the source's exact length, not its whole seconds.
TEST_F(RenderCli, EndTrimKeepsTheFractionOfTheLength)
{
    // Counting whole seconds would give 3 or 4 for the first and 3 for the second, each at least
    // 0.4 from what is expected and so outside the 0.2 allowed.
    const struct
    {
        double source, expected;
    } cases[] = {{4.6, 3.6}, {4.4, 3.4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        // The fraction puts a second dot in the name, kesir-4.6.mp4, so the output is found only
        // if just the last suffix is replaced.
        const QString source = clip(QStringLiteral("kesir-%1.mp4").arg(c.source), c.source);
        const CliResult result = render({source}, {"--set", "edTimeEnd=1"});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_NEAR(ProbeSeconds(outputFolder + QStringLiteral("/kesir-%1.mp4").arg(c.source)), c.expected,
                    0.2);
    }
}

// The temporary name is short, so any final name that fits renders; a final
// name that would not fit is shortened at a letter and shown.
TEST_F(RenderCli, LongTurkishNamesRender)
{
    // Linux file systems commonly allow 255 bytes in a name, and ş and ğ take two each in UTF-8.
    // 125 letters make 250 bytes, 254 with .mkv, which fits. 126 letters make 252: with .ts that
    // is 255, a valid source, but with .mkv 256, one too many.
    const QString stem250 = QString(125, QChar(u'ş'));
    const QString stem252 = QString(126, QChar(u'ğ'));
    const QString fits = clip(stem250 + ".mp4", 1);
    const QString tooLong = clip(stem252 + ".ts", 1);
    const CliResult result = render({fits, tooLong}, {"--set", "cbExtension=mkv"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString first = outputFolder + "/" + stem250 + ".mkv";
    // One letter less, 250 + 4 = 254 bytes. Cutting a single byte would reach 255 but split the
    // last letter.
    const QString second = outputFolder + "/" + QString(125, QChar(u'ğ')) + ".mkv";
    EXPECT_TRUE(result.err.contains("-> " + first)) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("-> " + second)) << result.err.toStdString();
    for (const QString &output : {first, second})
        EXPECT_TRUE(ProbeSummary(output).contains("codec_type=video")) << output.toStdString();
    EXPECT_EQ(FolderNames(outputFolder).size(), 2);
}

// A run sweeps its output folder of hidden temporary outputs whose program
// is gone, in the short form and the earlier long one, and leaves those of
// a program still running.
TEST_F(RenderCli, LeftoversOfGoneProgramsAreSweptAndThoseOfLiveOnesKept)
{
    const QString source = clip("a.mp4", 1);
    // A live kalvesta-cli, held still right after it started.
    QProcess live;
    // The held program renders into a folder of its own, so nothing it writes mixes with the
    // folder checked below.
    QDir().mkpath(tw.path("busy"));
    live.start(QStringLiteral(KALVESTA_CLI_PATH), {"render", "--output", tw.path("busy"), "--set",
                                                   "cbRenderScale=6", "--set", "tbVideoSpeed=5", source});
    ASSERT_TRUE(live.waitForStarted());
    ::kill(static_cast<pid_t>(live.processId()), SIGSTOP);
    const qint64 ended = EndedPid();
    // The number after .kv- is the process id of the program that owns the file; whether that
    // process still exists decides between sweeping and keeping.
    const QString liveFile = QStringLiteral(".kv-%1-0000000a.mp4").arg(live.processId());
    const QStringList deadFiles{QStringLiteral(".kv-%1-0000000b.mp4").arg(ended),
                                QStringLiteral(".a.kalvesta-%1-0000000c.mp4").arg(ended)};
    for (const QString &name : deadFiles + QStringList{liveFile})
        WriteFile(outputFolder + "/" + name, "partial");

    const CliResult result = render({source});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Both files of the ended process are gone, the live one's stays, and the new output stands
    // beside it.
    EXPECT_EQ(FolderNames(outputFolder), QStringList({liveFile, "a.mp4"}));

    ::kill(static_cast<pid_t>(live.processId()), SIGKILL);
    // SIGKILL also ends a process held by SIGSTOP. Waiting for it here keeps the QProcess from
    // being destroyed while its program runs.
    live.waitForFinished();
}

// An interrupt while two jobs run stops both: neither earlier result is
// touched, and nothing else is left in the folder.
TEST_F(RenderCli, InterruptDuringTwoRunningJobsKeepsBothEarlierOutputs)
{
    // Three files for two jobs: two are running when the signal comes and the third is still
    // waiting, which gives the 2 stopped and 1 skipped in the summary.
    const QStringList files{clip("first.mp4", 2), clip("second.mp4", 2), clip("third.mp4", 2)};
    for (const QString name : {"first.mp4", "second.mp4"}) {
        QFile earlier(outputFolder + "/" + name);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        // Each file gets its own text, so outputs exchanged between the two jobs would be noticed
        // too.
        earlier.write("earlier " + name.toUtf8());
    }
    QProcess cli;
    cli.start(QStringLiteral(KALVESTA_CLI_PATH),
              QStringList{"render", "--output", outputFolder, "--jobs", "2", "--set", "cbRenderScale=6",
                          "--set", "tbVideoSpeed=5"} +
                  files);
    ASSERT_TRUE(cli.waitForStarted());
    QString err;
    // Both rows report progress before the interrupt.
    ReadUntilRowsShowProgress(cli, err, {"1/3", "2/3"});
    ASSERT_EQ(cli.state(), QProcess::Running) << err.toStdString();
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(60000));
    err += QString::fromUtf8(cli.readAllStandardError());
    EXPECT_EQ(cli.exitCode(), 130);
    EXPECT_TRUE(
        err.trimmed().endsWith("3 video işlendi: 0 tamam, 0 uyarı, 0 eksik, 0 hata, 2 durduruldu, 1 atlandı"))
        << err.toStdString();
    EXPECT_EQ(FileBytes(outputFolder + "/first.mp4"), "earlier first.mp4");
    EXPECT_EQ(FileBytes(outputFolder + "/second.mp4"), "earlier second.mp4");
    EXPECT_EQ(FolderNames(outputFolder), QStringList({"first.mp4", "second.mp4"}));
    EXPECT_FALSE(AnyProcessMentions(outputFolder));
}

namespace {

// One row for each way of treating taken names, with what the same five sources must then lead to.
struct ExistingCase
{
    // Empty means that --existing is not given.
    QStringList option;
    QByteArray takenAfter;    // "taken.mp4" afterwards; empty: a new video
    QStringList newFiles;     // made besides the outputs of "long.mp4"
    QStringList skippedLines; // besides those of the entries with problems
    // How many of the five entries succeed; the remaining ones must be counted as skipped.
    int rendered;
};

} // namespace

// Before the first job: an entry whose trim leaves nothing and an unreadable
// one are told as "atlandı" with their reason and left out; a taken output
// name is overwritten, renamed or skipped as --existing says, and a
// read-only one is never replaced.
TEST_F(RenderCli, ChecksBeforeTheFirstJobLeaveOutWhatCannotRunAndHonourExisting)
{
    const QString longer = clip("long.mp4", 3);
    const QString shorter = clip("short.mp4", 1);
    const QString taken = clip("taken.mp4", 3);
    const QString locked = clip("locked.mp4", 3);
    const QString broken = tw.path("in/broken.mp4");
    QFile junk(broken);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // A fixed pattern of bytes, the same on each run, that is no video.
    for (int i = 0; i < 4096; ++i)
        junk.putChar(char((i * 131 + 7) % 251));
    junk.close();

    const QString skippedTaken = taken + " atlandı: Çıktı dosyası zaten var: " + outputFolder + "/taken.mp4";
    const QString skippedLocked =
        locked + " atlandı: Çıktı dosyası zaten var: " + outputFolder + "/locked.mp4";
    // Without the option the result is the same as with overwrite: taken.mp4 is replaced, and the
    // read-only locked.mp4 makes its job take a new name. With skip both are left out, so long.mp4
    // alone runs: 1 rendered, 4 skipped.
    const ExistingCase cases[] = {
        {{}, {}, {"locked (2).mp4"}, {}, 3},
        {{"--existing", "overwrite"}, {}, {"locked (2).mp4"}, {}, 3},
        {{"--existing", "rename"}, "earlier", {"taken (2).mp4", "locked (2).mp4"}, {}, 3},
        {{"--existing", "skip"}, "earlier", {}, {skippedTaken, skippedLocked}, 1},
    };
    for (const ExistingCase &c : cases) {
        const std::string name = c.option.join(' ').toStdString();
        // Each case starts from the same two earlier files; outputs of the case before would
        // change which names are taken.
        QDir(outputFolder).removeRecursively();
        QDir().mkpath(outputFolder);
        for (const QString &earlier : {QStringLiteral("taken.mp4"), QStringLiteral("locked.mp4")}) {
            QFile file(outputFolder + "/" + earlier);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("earlier");
        }
        // Read-only permission is what sets locked.mp4 apart from taken.mp4, which is otherwise
        // prepared the same way.
        ASSERT_TRUE(QFile::setPermissions(outputFolder + "/locked.mp4", QFile::ReadOwner | QFile::ReadUser));

        // The 2-second start trim leaves 1 second of the 3-second clips and nothing of the
        // 1-second one, which is why the outputs below are measured against 1 second.
        const CliResult result = render({longer, shorter, broken, taken, locked},
                                        c.option + QStringList{"--set", "edTimeStart=2"});
        // The exit code is 1 in all four cases because two entries could not be rendered at all,
        // however many others succeed.
        EXPECT_EQ(result.exitCode, 1) << name << result.err.toStdString();
        QStringList skipped{
            shorter +
                QStringLiteral(" atlandı: Baştan kesilen süre (2 saniye) videonun süresi (1.0 saniye) kadar "
                               "ya da daha uzun; geriye görüntü kalmıyor."),
            broken + QStringLiteral(" atlandı: Dosya okunamadı; video olarak açılamıyor.")};
        skipped += c.skippedLines;
        // The line break after each line makes sure that the reason ends there and nothing is
        // added to it.
        for (const QString &line : skipped)
            EXPECT_TRUE(result.err.contains(line + "\n")) << name << ": " << line.toStdString() << "\n"
                                                          << result.err.toStdString();
        // Told before the first job; the jobs' numbers count what runs, the
        // summary every entry, those left out as "atlandı".
        EXPECT_LT(result.err.indexOf(shorter + " atlandı"), result.err.indexOf("[1/"));
        EXPECT_TRUE(result.err.contains(QStringLiteral("[1/%1] %2 tamam").arg(c.rendered).arg(longer)))
            << name;
        EXPECT_TRUE(result.err.trimmed().endsWith(
            QStringLiteral("5 video işlendi: %1 tamam, 0 uyarı, 0 eksik, 0 hata, 0 durduruldu, %2 atlandı")
                .arg(c.rendered)
                .arg(5 - c.rendered)))
            << name << result.err.toStdString();

        EXPECT_EQ(FileBytes(outputFolder + "/locked.mp4"), "earlier") << name;
        // An empty takenAfter asks for a real video at the old name; otherwise the earlier bytes
        // must be found unchanged.
        if (c.takenAfter.isEmpty())
            EXPECT_TRUE(ProbeSummary(outputFolder + "/taken.mp4").contains("codec_type=video")) << name;
        else
            EXPECT_EQ(FileBytes(outputFolder + "/taken.mp4"), c.takenAfter) << name;
        // The full list is compared, so an unexpected extra file fails the case as surely as a
        // missing one.
        QStringList expected = QStringList{"long.mp4", "taken.mp4", "locked.mp4"} + c.newFiles;
        expected.sort();
        QStringList names = FolderNames(outputFolder);
        names.sort();
        EXPECT_EQ(names, expected) << name;
        for (const QString &made : c.newFiles)
            EXPECT_NEAR(ProbeSeconds(outputFolder + "/" + made), 1, 0.5) << name << made.toStdString();
        EXPECT_NEAR(ProbeSeconds(outputFolder + "/long.mp4"), 1, 0.5) << name;
    }
}

// Skipping a taken name is what the user asked for, not a failure; a
// settings file of a newer version is refused before anything runs.
TEST_F(RenderCli, SkippingATakenNameIsNoFailureAndNewerSettingsAreRefused)
{
    const QString source = clip("a.mp4", 0.5);
    QFile earlier(outputFolder + "/a.mp4");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    const CliResult skipped = render({source}, {"--existing", "skip"});
    // Here the only entry is left out for its taken name and the code is 0, whereas an unreadable
    // entry or one trimmed to nothing gives 1.
    EXPECT_EQ(skipped.exitCode, 0) << skipped.err.toStdString();
    EXPECT_TRUE(
        skipped.err.startsWith(source + " atlandı: Çıktı dosyası zaten var: " + outputFolder + "/a.mp4\n"))
        << skipped.err.toStdString();
    EXPECT_TRUE(skipped.err.trimmed().endsWith(
        "1 video işlendi: 0 tamam, 0 uyarı, 0 eksik, 0 hata, 0 durduruldu, 1 atlandı"))
        << skipped.err.toStdString();
    EXPECT_EQ(FileBytes(outputFolder + "/a.mp4"), "earlier");

    const QString newer = tw.path("newer.preset");
    QFile file(newer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The version on the first line is the 2 that the refusal has to name; the second line is a
    // setting this program does not know.
    file.write("SettingsVersion=2\r\ncbSomethingNew=1\r\n");
    file.close();
    const CliResult refused = render({source}, {"--settings", newer});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("daha yeni bir sürümüyle yazılmış (biçim 2)")))
        << refused.err.toStdString();
    // No --existing is given this time, so a render would have replaced the file; the unchanged
    // bytes show that none took place.
    EXPECT_EQ(FileBytes(outputFolder + "/a.mp4"), "earlier");
}
