// The intro and the outro joined to every output, and what "Sesi Sil", "Ses
// Düzeyi" and "Görüntüyü Sil" do, end to end through kalvesta-cli render with
// the real ffmpeg. Every part carries a white flash and, where it has sound, a
// beep at the same moment: the flashes tell where each part landed, the beeps
// that the sound stayed with its picture.
#include "render/RenderBatch.h"
#include "render/RunCheck.h"
#include "tests/render/RenderCliFixture.h"
#include "tests/support/MediaCheck.h"
#include "videolist/MediaProbe.h"

#include <QFile>
#include <QProcess>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int soundRate = 48000;

struct Part
{
    QString size;
    int rate;
    double seconds;
    double flashAt; // also where its beep sounds, when it has sound
    bool withSound;
};

// A black clip with one white flash of 0.1 s and a beep of 1 kHz on it.
bool MakeFlashClip(const QString &path, const Part &part)
{
    const QString length = QString::number(part.seconds);
    const QString flash = QStringLiteral("between(t,%1,%2)").arg(part.flashAt).arg(part.flashAt + 0.1);
    QStringList arguments{"-f", "lavfi", "-i",
                          QStringLiteral("color=c=black:s=%1:r=%2:d=%3,drawbox=c=white:t=fill:enable='%4'")
                              .arg(part.size)
                              .arg(part.rate)
                              .arg(length, flash)};
    if (part.withSound)
        arguments
            << "-f"
            << "lavfi"
            << "-i"
            << QStringLiteral("aevalsrc='if(%1,0.8*sin(2*PI*1000*t),0)':s=44100:d=%2").arg(flash, length);
    arguments += TestMedia::QuickH264Options();
    if (part.withSound)
        arguments << "-c:a"
                  << "aac";
    return MediaCheck::RunFfmpeg(arguments << path);
}

QByteArray Decoded(const QString &path, const QStringList &output)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-i", path} + output + QStringList{"pipe:1"});
    ffmpeg.waitForFinished(120000);
    return ffmpeg.readAllStandardOutput();
}

// The moments a white flash starts, from the mean brightness of each frame.
std::vector<double> FlashStarts(const QString &path, double rate)
{
    constexpr int pixels = 16 * 9;
    const QByteArray frames = Decoded(path, {"-vf", "scale=16:9,format=gray", "-f", "rawvideo"});
    std::vector<double> starts;
    bool bright = false;
    for (qsizetype frame = 0; (frame + 1) * pixels <= frames.size(); ++frame) {
        long sum = 0;
        for (int i = 0; i < pixels; ++i)
            sum += static_cast<unsigned char>(frames[frame * pixels + i]);
        const bool now = sum / pixels > 128;
        if (now && !bright)
            starts.push_back(frame / rate);
        bright = now;
    }
    return starts;
}

std::vector<int16_t> Samples(const QString &path)
{
    const QByteArray bytes =
        Decoded(path, {"-map", "0:a:0", "-ac", "1", "-ar", QString::number(soundRate), "-f", "s16le"});
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

// The moments a beep starts: a loud sample after a twentieth of a second of quiet.
std::vector<double> BeepStarts(const std::vector<int16_t> &samples)
{
    std::vector<double> starts;
    std::size_t quietSince = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < 3000)
            continue;
        if (i - quietSince >= soundRate / 20)
            starts.push_back(double(i) / soundRate);
        quietSince = i;
    }
    return starts;
}

// The mean level of a file's sound in dB, as ffmpeg's volumedetect measures it.
double MeanVolume(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-hide_banner", "-i", path, "-map", "0:a:0", "-af", "volumedetect", "-f", "null", "-"});
    ffmpeg.waitForFinished(120000);
    const QString log = QString::fromUtf8(ffmpeg.readAllStandardError());
    const qsizetype at = log.indexOf("mean_volume:");
    return log.mid(at + 12).section(u' ', 1, 1).toDouble();
}

class ClipJoinCli : public RenderCli
{
protected:
    // A part made into the library folder (or anywhere) under its name.
    QString make(const QString &path, const Part &part)
    {
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(MakeFlashClip(path, part)) << path.toStdString();
        return path;
    }
    QString introPath(const QString &name) const { return tw.workspace.folders.IntroDir + name; }
    QString outroPath(const QString &name) const { return tw.workspace.folders.OutroDir + name; }

    CliResult renderAt720p(const QStringList &files, const QStringList &sets)
    {
        QStringList arguments{"render", "--output", outputFolder, "--set", "bitrate=800"};
        for (const QString &set : sets)
            arguments << "--set" << set;
        return RunCli(arguments + files);
    }

    const Part intro{"320x240", 25, 1.2, 0.4, true};    // 4:3, 25 fps, with sound
    const Part main{"1280x720", 30, 1.5, 0.6, true};    // the source: 720p, 30 fps
    const Part outro{"1920x1080", 60, 1.0, 0.5, false}; // 1080p, 60 fps, without sound
};

TEST_F(ClipJoinCli, IntroAndOutroAroundTheSourceMakeOneOutputInStep)
{
    make(introPath("opening.mp4"), intro);
    make(outroPath("closing.mp4"), outro);
    const QString source = make(tw.path("in/shop.mp4"), main);
    const CliResult result = renderAt720p({source}, {"intro=opening", "outro=closing"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();

    const QString output = outputFolder + "/shop.mp4";
    EXPECT_EQ(MediaCheck::StreamValue(output, "v:0", "width"), "1280");
    EXPECT_EQ(MediaCheck::StreamValue(output, "v:0", "height"), "720");
    EXPECT_DOUBLE_EQ(MediaCheck::VideoRate(output), 30.0);
    const double total = intro.seconds + main.seconds + outro.seconds;
    EXPECT_NEAR(MediaCheck::VideoSeconds(output), total, 1.0 / 30 + 0.001);
    EXPECT_EQ(MediaCheck::DecodeErrors(output), "");

    // Each flash where its part put it, within a frame: no part lost or
    // gained time.
    const double frame = 1.0 / 30;
    const std::vector<double> flashes = FlashStarts(output, 30);
    ASSERT_EQ(flashes.size(), 3u);
    EXPECT_NEAR(flashes[0], intro.flashAt, frame);
    EXPECT_NEAR(flashes[1], intro.seconds + main.flashAt, frame);
    EXPECT_NEAR(flashes[2], intro.seconds + main.seconds + outro.flashAt, frame);

    // The sound runs through the whole output, the outro's silence included,
    // and each beep sounds on its flash.
    const std::vector<int16_t> samples = Samples(output);
    EXPECT_NEAR(double(samples.size()) / soundRate, total, 0.05);
    const std::vector<double> beeps = BeepStarts(samples);
    ASSERT_EQ(beeps.size(), 2u);
    EXPECT_NEAR(beeps[0], flashes[0], frame);
    EXPECT_NEAR(beeps[1], flashes[1], frame);
}

TEST_F(ClipJoinCli, MutedSourceKeepsTheIntrosSound)
{
    make(introPath("opening.mp4"), intro);
    const QString source = make(tw.path("in/shop.mp4"), main);
    const CliResult result = renderAt720p({source}, {"intro=opening", "mute=1"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const std::vector<int16_t> samples = Samples(outputFolder + "/shop.mp4");
    EXPECT_NEAR(double(samples.size()) / soundRate, intro.seconds + main.seconds, 0.05);
    const std::vector<double> beeps = BeepStarts(samples);
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_NEAR(beeps[0], intro.flashAt, 1.0 / 30);
}

TEST_F(ClipJoinCli, HalfTheVolumeIsSixDecibelsLess)
{
    const QString source = clip("tone.mp4", 1.5);
    const CliResult result = renderAt720p({source}, {"size=240p", "volume=50"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_NEAR(MeanVolume(outputFolder + "/tone.mp4") - MeanVolume(source), -6.0, 1.0);
}

TEST_F(ClipJoinCli, NoVideoWritesTheSoundAloneInTheContainersSoundKind)
{
    struct Case
    {
        const char *container;
        const char *extension;
        const char *codec;
    };
    make(introPath("opening.mp4"), intro);
    const QString source = clip("talk.mp4", 1.5);
    for (const Case &c : {Case{"mp4", "m4a", "aac"}, Case{"mkv", "mka", "aac"}, Case{"avi", "mp3", "mp3"}}) {
        const CliResult result = renderAt720p(
            {source}, {"no-video=1", "intro=opening", QStringLiteral("container=") + c.container});
        ASSERT_EQ(result.exitCode, 0) << c.container << result.err.toStdString();
        const QString output = outputFolder + "/talk." + c.extension;
        ASSERT_TRUE(QFile::exists(output)) << output.toStdString() << result.err.toStdString();
        EXPECT_EQ(MediaCheck::StreamCount(output, "video"), 0) << c.container;
        EXPECT_EQ(MediaCheck::StreamValue(output, "a:0", "codec_name"), c.codec);
        EXPECT_NEAR(double(Samples(output).size()) / soundRate, intro.seconds + 1.5, 0.08) << c.container;
        EXPECT_EQ(MediaCheck::DecodeErrors(output), "") << c.container;
    }
}

TEST_F(ClipJoinCli, AnIntroThatCannotBeReadIsReportedBeforeTheRun)
{
    QFile broken(introPath("opening.mp4"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no video at all");
    broken.close();
    const QString source = clip("shop.mp4", 1);
    const CliResult result = renderAt720p({source}, {"intro=opening"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("Intro videosu okunamadı: " + introPath("opening.mp4")))
        << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(outputFolder + "/shop.mp4"));
}

// The run probes its clips once: every job's expected length (which the
// progress and the verdict go by) counts them, and the preview, which pipes
// the same joined graph into the player, is as long as the output.
TEST_F(ClipJoinCli, TheExpectedLengthAndThePreviewCountTheClips)
{
    make(introPath("opening.mp4"), intro);
    make(outroPath("closing.mp4"), outro);
    const QString source = make(tw.path("in/shop.mp4"), main);
    const VideoEntry entry = ProbeVideoFile(tw.workspace, source);
    RenderSettings settings;
    settings.cbIntro = 1;
    settings.cbIntroText = "opening";
    settings.cbOutro = 1;
    settings.cbOutroText = "closing";
    const double total = intro.seconds + main.seconds + outro.seconds;
    const RenderBatch batch(tw.workspace, {entry}, settings, outputFolder);
    EXPECT_NEAR(batch.Jobs().at(0).expectedSeconds, total, 0.01);
    EXPECT_TRUE(CheckRun({entry}, settings, batch.Jobs(), batch.Clips()).IsEmpty());

    PreviewBatch preview = MakePreviewBatch(tw.workspace, entry, settings);
    QStringList arguments = preview.command.arguments;
    ASSERT_EQ(arguments.last(), "-");
    arguments.last() = tw.path("preview.avi");
    ASSERT_TRUE(MediaCheck::RunFfmpeg(arguments));
    EXPECT_EQ(MediaCheck::StreamValue(tw.path("preview.avi"), "v:0", "height"), "360");
    EXPECT_NEAR(MediaCheck::VideoSeconds(tw.path("preview.avi")), total, 1.0 / 30 + 0.001);
}

// The estimate before the run counts the clips in each output's length, names
// a sound-only output with its sound kind and sizes it by its sound alone.
TEST_F(ClipJoinCli, TheEstimateCountsTheClipsAndTheSoundAlone)
{
    make(introPath("opening.mp4"), intro);
    make(outroPath("closing.mp4"), outro);
    const QString source = clip("talk.mp4", 3);
    const CliResult joined = RunCli({"render", "--dry-run", "--output", outputFolder, "--set",
                                     "intro=opening", "--set", "outro=closing", source});
    ASSERT_EQ(joined.exitCode, 0) << joined.err.toStdString();
    const QStringList row = joined.out.split(u'\n').value(1).split(u'\t');
    EXPECT_EQ(row.value(0), outputFolder + "/talk.mp4");
    EXPECT_EQ(row.value(1), "00:00:05"); // 1.2 + 3 + 1 seconds

    const QStringList soundOnly{"--output", outputFolder, "--set", "no-video=1", source};
    const CliResult estimate = RunCli(QStringList{"render", "--dry-run"} + soundOnly);
    ASSERT_EQ(estimate.exitCode, 0) << estimate.err.toStdString();
    const QStringList sound = estimate.out.split(u'\n').value(1).split(u'\t');
    EXPECT_EQ(sound.value(0), outputFolder + "/talk.m4a");
    ASSERT_EQ(RunCli(QStringList{"render"} + soundOnly).exitCode, 0);
    const double real = double(QFileInfo(outputFolder + "/talk.m4a").size());
    EXPECT_NEAR(sound.value(3).toDouble() / real, 1.0, 0.15)
        << sound.value(3).toStdString() << " against " << real;
}

// A clip chosen in the window whose file went meanwhile: every entry is left
// out before the run, with the reason.
TEST_F(ClipJoinCli, AnOutroGoneFromItsLibraryLeavesEveryEntryOut)
{
    const QString source = clip("shop.mp4", 1);
    const VideoEntry entry = ProbeVideoFile(tw.workspace, source);
    RenderSettings settings;
    settings.cbOutro = 1;
    settings.cbOutroText = "gone";
    const RenderBatch batch(tw.workspace, {entry, entry}, settings, outputFolder);
    const RunFindings findings = CheckRun({entry, entry}, settings, batch.Jobs(), batch.Clips());
    ASSERT_EQ(findings.problems.size(), 2);
    EXPECT_TRUE(findings.problems[1].reason.startsWith("Outro videosu okunamadı: " + outroPath("gone.")))
        << findings.problems[1].reason.toStdString();
}

TEST(ClipJoinCheck, NoPictureAndNoSoundLeaveNothingToWrite)
{
    VideoEntry silent;
    silent.Caption = "a.mp4";
    silent.seconds = 5;
    silent.width = 64;
    silent.height = 48;
    RenderSettings settings;
    settings.cbEraseVideo = true;
    EXPECT_TRUE(EntryProblemText(silent, settings).contains("yazılacak bir şey kalmıyor"));
    settings.cbIntro = 1; // the intro's sound is something
    EXPECT_EQ(EntryProblemText(silent, settings), "");
}

} // namespace
