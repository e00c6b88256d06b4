// "Ses", its bitrate, "Ses Düzeyi Eşitle" and "Kaynakla Aynı" rendered by
// the real ffmpeg, through `kalvesta-cli render`, the job runner and the
// render window, on clips made here; the outputs are looked at with ffprobe
// and measured with ebur128.
#include "render/RenderJobRunner.h"
#include "tests/render/RenderTestKit.h"
#include "tests/render/WindowRun.h"
#include "tests/support/CliProcess.h"
#include "tests/support/MediaCheck.h"
#include "tests/support/ProcessState.h"
#include "videolist/MediaProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace MediaCheck;

namespace {

// Sound whose level moves a little (a loudness range above 0, which the
// one-gain levelling needs): a quiet tone and loud noise.
const QString quietSound = "sine=frequency=440:duration=4,volume='0.01*(1+0.5*sin(2*PI*t))':eval=frame";
const QString loudSound = "anoisesrc=duration=4:amplitude=0.6,volume='1-0.3*sin(2*PI*t)':eval=frame";
// Loud for two seconds, then 30 dB quieter: levelled after a two-second
// start cut, only the quiet part counts. The output lasts 4 seconds: on less
// than loudnorm's 3-second window its dynamic levelling misses the target.
const QString loudThenQuiet = "anoisesrc=duration=8:amplitude=0.5,volume='if(lt(t,2),1,0.03)':eval=frame";

// The integrated loudness of one audio track of a file, by ebur128.
double IntegratedLoudness(const QString &path, int track = 0)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", {"-hide_banner", "-nostats", "-i", path, "-map",
                            QStringLiteral("0:a:%1").arg(track), "-filter:a", "ebur128", "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(60000))
        return 0;
    const QString text = QString::fromUtf8(ffmpeg.readAll());
    const QRegularExpressionMatch match =
        QRegularExpression(R"(Summary:[\s\S]*?I:\s+(-?[\d.]+) LUFS)").match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

class SoundRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        outputFolder = tw.path("out");
        QDir().mkpath(outputFolder);
        QDir().mkpath(tw.path("in"));
    }

    // A small clip with the sound made by the lavfi graph, as AAC.
    QString clip(const QString &name, const QString &sound,
                 const QString &video = "testsrc2=size=160x120:rate=25")
    {
        const QString path = tw.path("in/" + name);
        EXPECT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", video, "-f", "lavfi", "-i", sound, "-c:v", "libx264",
                               "-preset", "ultrafast", "-c:a", "aac", "-b:a", "192k", "-shortest", path}));
        return path;
    }

    CliResult render(const QString &source, const QStringList &sets, const QString &size = "240p")
    {
        QStringList arguments{"render",       "--output", outputFolder, "--set",
                              "size=" + size, "--set",    "bitrate=300"};
        for (const QString &set : sets)
            arguments << "--set" << set;
        return RunCli(arguments << source);
    }

    QString output(const QString &name) const { return outputFolder + u'/' + name; }

    // The job "Başlat" makes for a clip with a loudness target, its first
    // pass replaced by these arguments; sets target.
    QList<RenderJob> levelledJob(const QStringList &measuring)
    {
        const VideoEntry entry = RenderTestKit::MakeEntry(tw, tw.path("in/a.mp4"), 1);
        RenderSettings settings = RenderTestKit::SmallSettings();
        settings.cbLoudness = 1;
        const RenderBatch batch = RenderTestKit::BatchFor(tw, {entry}, settings, outputFolder);
        target = batch.Target();
        QList<RenderJob> jobs = batch.Jobs();
        EXPECT_TRUE(jobs[0].loudness.IsNeeded());
        jobs[0].loudness.arguments = measuring;
        return jobs;
    }

    TestWorkspace tw;
    QString outputFolder;
    RenderTarget target;
};

} // namespace

TEST_F(SoundRender, EachSoundChoiceGoesIntoTheContainersThatHoldIt)
{
    const QString source = clip("tone.mp4", quietSound);
    struct Case
    {
        const char *container, *audio, *codec;
        int kbps; // the output's sound bitrate where the encoder keeps it exactly; 0 unchecked
    };
    const Case cases[] = {
        {"mp4", "AAC", "aac", 0},  {"mkv", "Opus", "opus", 0},   {"avi", "MP3", "mp3", 96},
        {"flv", "MP3", "mp3", 96}, {"mp4", "Opus", "opus", 0},   {"avi", "AAC", "aac", 0},
        {"mkv", "Yok", "", 0},     {"mp4", "Kopyala", "aac", 0},
    };
    for (const Case &c : cases) {
        const QString what = QStringLiteral("%1 in %2").arg(c.audio, c.container);
        const CliResult result = render(source, {QStringLiteral("container=") + c.container,
                                                 QStringLiteral("audio=") + c.audio, "audio-bitrate=96"});
        ASSERT_EQ(result.exitCode, 0) << what.toStdString() << result.err.toStdString();
        const QString file = output(QStringLiteral("tone.") + c.container);
        EXPECT_EQ(DecodeErrors(file), "") << what.toStdString();
        EXPECT_EQ(StreamCount(file, "video"), 1) << what.toStdString();
        EXPECT_EQ(StreamCount(file, "audio"), *c.codec ? 1 : 0) << what.toStdString();
        if (*c.codec)
            EXPECT_EQ(StreamValue(file, "a:0", "codec_name"), c.codec) << what.toStdString();
        if (c.kbps)
            EXPECT_EQ(StreamValue(file, "a:0", "bit_rate").toInt(), c.kbps * 1000) << what.toStdString();
    }
}

// Refused with the reason before any tool runs: nothing is probed, nothing written.
TEST_F(SoundRender, ASoundTheContainerCannotHoldIsRefusedBeforeAnyToolRuns)
{
    const QString source = clip("tone.mp4", quietSound);
    for (const char *container : {"avi", "flv"}) {
        const CliResult result =
            render(source, {QStringLiteral("container=") + container, "audio=Opus", "loudness=-16 LUFS"});
        EXPECT_EQ(result.exitCode, 2) << container;
        EXPECT_TRUE(result.err.contains(
            QStringLiteral("Opus sesi %1 kabına konamaz; %1 şu sesleri taşır: AAC, MP3.").arg(container)))
            << result.err.toStdString();
        EXPECT_TRUE(QDir(outputFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    // webm holds Opus alone; a VP9 video does not change that.
    const CliResult webm = render(source, {"container=webm", "video-codec=VP9", "audio=MP3"});
    EXPECT_EQ(webm.exitCode, 2);
    EXPECT_TRUE(
        webm.err.contains(QStringLiteral("MP3 sesi webm kabına konamaz; webm şu sesleri taşır: Opus.")))
        << webm.err.toStdString();
    EXPECT_TRUE(QDir(outputFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    const CliResult command = RunCli({"command", "--set", "container=avi", "--set", "audio=Opus", source});
    EXPECT_EQ(command.exitCode, 2);
    EXPECT_TRUE(command.err.contains(QStringLiteral("Opus sesi avi kabına konamaz")))
        << command.err.toStdString();
}

// Each target within 1 LU, from a tone at about -45 LUFS and noise at about -7.
TEST_F(SoundRender, EachLoudnessTargetIsMetOnAQuietAndALoudSource)
{
    const QString quiet = clip("quiet.mp4", quietSound);
    const QString loud = clip("loud.mp4", loudSound);
    ASSERT_LT(IntegratedLoudness(quiet), -40);
    ASSERT_GT(IntegratedLoudness(loud), -10);
    for (const int target : {-23, -16, -14}) {
        for (const QString &source : {quiet, loud}) {
            const QString name = QFileInfo(source).fileName();
            const CliResult result = render(source, {QStringLiteral("loudness=%1 LUFS").arg(target)});
            ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
            const QString file = output(name);
            EXPECT_NEAR(IntegratedLoudness(file), target, 1.0) << name.toStdString() << " at " << target;
            EXPECT_EQ(StreamValue(file, "a:0", "codec_name"), "aac");
            EXPECT_EQ(DecodeErrors(file), "");
        }
    }
}

// The first pass measures what the output holds: after the start cut and at
// the new speed, not the loud start of the whole source. The levelled MP3
// of a webm-less branch: "Kopyala" in avi encodes with avi's own MP3.
TEST_F(SoundRender, TheLevellingMeasuresTheTrimmedAndRetimedSound)
{
    const QString source = clip("cut.mp4", loudThenQuiet);
    const CliResult result =
        render(source, {"loudness=-16 LUFS", "trim-start=2", "speed=150", "container=avi"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString file = output("cut.avi");
    EXPECT_NEAR(IntegratedLoudness(file), -16, 1.0);
    EXPECT_EQ(StreamValue(file, "a:0", "codec_name"), "mp3");
    EXPECT_NEAR(VideoSeconds(file), (VideoSeconds(source) - 2) / 1.5, 0.1) << "the start cut at 150 %";
    EXPECT_EQ(DecodeErrors(file), "");
}

// Shorter than loudnorm's 3-second window, where its dynamic levelling would
// turn the sound down by tens of dB: a steady tone meets the target, and
// noise with a click is raised only as far as the click allows. The click
// leaves some headroom (its encoded peak rings above it: at three times the
// height it left none on some noise) and the noise is the same every run.
TEST_F(SoundRender, AShortOutputIsRaisedByOneGain)
{
    const QString tone = clip("tone.mp4", "sine=duration=2,volume=0.01");
    const QString clicked =
        clip("click.mp4", "anoisesrc=duration=2:amplitude=0.015:seed=7,volume='if(between(t,0.5,0.52),"
                          "15,1)':eval=frame");
    for (const QString &source : {tone, clicked}) {
        const CliResult result = render(source, {"loudness=-16 LUFS"});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
    EXPECT_NEAR(IntegratedLoudness(output("tone.mp4")), -16, 1.0);
    const double before = IntegratedLoudness(clicked);
    const double after = IntegratedLoudness(output("click.mp4"));
    EXPECT_GT(after, before + 1) << "raised";
    EXPECT_LT(after, -16) << "as far as the click allows";
}

// Each track is levelled by its own measure, whichever order loudnorm
// reports them in.
TEST_F(SoundRender, EveryTrackIsLevelledByItsOwnMeasure)
{
    const QString source = tw.path("in/two.mkv");
    ASSERT_TRUE(RunFfmpeg({"-f",      "lavfi",     "-i",   "testsrc2=size=160x120:rate=25:duration=4",
                           "-f",      "lavfi",     "-i",   quietSound,
                           "-f",      "lavfi",     "-i",   loudSound,
                           "-map",    "0",         "-map", "1",
                           "-map",    "2",         "-c:v", "libx264",
                           "-preset", "ultrafast", "-c:a", "aac",
                           source}));
    const CliResult result = render(source, {"loudness=-16 LUFS", "container=mkv"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString file = output("two.mkv");
    ASSERT_EQ(StreamCount(file, "audio"), 2);
    EXPECT_NEAR(IntegratedLoudness(file, 0), -16, 1.0) << "the quiet track";
    EXPECT_NEAR(IntegratedLoudness(file, 1), -16, 1.0) << "the loud track";
}

// "--print-commands" shows the measuring run before the render's line.
TEST_F(SoundRender, ThePrintedCommandsShowTheMeasuringRunFirst)
{
    const QString source = clip("tone.mp4", quietSound);
    const CliResult result = RunCli({"render", "--output", outputFolder, "--print-commands", "--set",
                                     "size=240p", "--set", "loudness=-23 LUFS", source});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << result.out.toStdString();
    EXPECT_TRUE(lines[0].contains("print_format=json") && lines[0].endsWith("-f null -"));
    EXPECT_TRUE(lines[1].contains("-filter:a:0 loudnorm=I=-23:TP=-1:LRA=20,aformat=sample_rates=48000"));
}

// "Kaynakla Aynı": a portrait phone clip keeps its size, and PAL 4:3 with its
// pixel shape becomes square pixels, both without bars.
TEST_F(SoundRender, TheSourcesOwnSizeKeepsItsShapeWithoutBars)
{
    struct Case
    {
        const char *name, *video, *size;
    };
    const Case cases[] = {
        {"portrait.mp4", "testsrc2=size=1080x1920:rate=25:duration=1", "1080x1920"},
        {"pal.mp4", "testsrc2=size=720x576:rate=25:duration=1,setsar=16/15", "768x576"},
    };
    for (const Case &c : cases) {
        const QString source = clip(c.name, "sine=duration=1", c.video);
        const CliResult result = render(source, {}, QStringLiteral("Kaynakla Aynı"));
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QString file = output(c.name);
        EXPECT_EQ(StreamValue(file, "v:0", "width") + u'x' + StreamValue(file, "v:0", "height"), c.size);
        EXPECT_EQ(StreamValue(file, "v:0", "sample_aspect_ratio"), "1:1") << c.name;
        const QImage frame = GrabFrame(file, 0.5);
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(PictureArea(frame), frame.rect()) << c.name << ": no bars";
    }
}

// A first pass that fails is the job's failure, with the reason first, and
// its render never starts.
TEST_F(SoundRender, AFailedMeasurementFailsTheJob)
{
    RenderJobRunner runner(tw.workspace, levelledJob({"-i", tw.path("in/missing.wav"), "-f", "null", "-"}),
                           target, [](const QString &) { return true; });
    runner.Run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.IsFinished(); }, 120000));
    const RenderRow &row = runner.Row(0);
    EXPECT_EQ(row.state, RenderRow::State::Failed);
    EXPECT_EQ(row.lastLines.value(0), QStringLiteral("Ses düzeyi ölçülemedi; video işlenmedi."));
    EXPECT_TRUE(row.lastLines.join(u'\n').contains("missing.wav")) << row.lastLines.join(" | ").toStdString();
    EXPECT_TRUE(QDir(outputFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// "Durdur" during the first pass ends its ffmpeg and the job, as in a render.
TEST_F(SoundRender, AStopEndsTheMeasurementAndTheJob)
{
    // A measurement in real time, long enough to be met running.
    const QStringList measuring{"-nostats",
                                "-re",
                                "-f",
                                "lavfi",
                                "-i",
                                "sine=duration=600",
                                "-filter_complex",
                                "[0:a:0] loudnorm=print_format=json [m0]",
                                "-map",
                                "[m0]",
                                "-f",
                                "null",
                                "-"};
    RenderJobRunner runner(tw.workspace, levelledJob(measuring), target,
                           [](const QString &) { return true; });
    runner.Run();
    QList<qint64> running;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            running = DescendantProcesses(QCoreApplication::applicationPid());
            return !running.isEmpty();
        },
        60000));
    EXPECT_EQ(runner.Row(0).progressText, QStringLiteral("Ses ölçülüyor"));
    EXPECT_EQ(runner.Row(0).percent, -1) << "no percentage before the render reports one";
    runner.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.IsFinished(); }, 60000));
    EXPECT_EQ(runner.Row(0).state, RenderRow::State::Stopped);
    EXPECT_TRUE(AllEnded(running));
    EXPECT_TRUE(QDir(outputFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// The window's path: "Başlat" levels the sound as the command line does.
TEST_F(SoundRender, TheRenderWindowLevelsTheSoundToo)
{
    const QString source = clip("loud.mp4", loudSound);
    RenderSettings settings = RenderTestKit::SmallSettings();
    settings.cbLoudness = 3;
    settings.cbAudio = 2; // Opus
    settings.cbExtension = "mkv";
    ASSERT_EQ(RenderInWindow(tw, {ProbeVideoFile(tw.workspace, source)}, settings, outputFolder), 1);
    const QString file = output("loud.mkv");
    EXPECT_NEAR(IntegratedLoudness(file), -14, 1.0);
    EXPECT_EQ(StreamValue(file, "a:0", "codec_name"), "opus");
}
