// "Ses", its bitrate and "Ses Düzeyi Eşitle" on outputs joined to an intro and
// on sound-only outputs, end to end through kalvesta-cli render with the real
// ffmpeg on clips made here.
#include "render/RunCheck.h"
#include "render/SizeEstimate.h"
#include "tests/render/RenderCliFixture.h"
#include "tests/support/MediaCheck.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using namespace MediaCheck;

namespace {

// The integrated loudness of a file's first audio track from a moment on, by
// ebur128.
double LoudnessFrom(const QString &path, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", {"-hide_banner", "-nostats", "-ss", QString::number(seconds), "-i", path, "-map",
                            "0:a:0", "-filter:a", "ebur128", "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(60000))
        return 0;
    const QRegularExpressionMatch match = QRegularExpression(R"(Summary:[\s\S]*?I:\s+(-?[\d.]+) LUFS)")
                                              .match(QString::fromUtf8(ffmpeg.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

// The sound's rate over its first seconds, in kbps, from its packets' sizes.
double SoundKbpsOver(const QString &path, double seconds)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-read_intervals",
                              QStringLiteral("%+") + QString::number(seconds), "-show_entries", "packet=size",
                              "-of", "csv=p=0", path});
    ffprobe.waitForFinished(60000);
    double bytes = 0;
    for (const QString &line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split(u'\n'))
        bytes += line.toDouble();
    return bytes * 8 / 1000 / seconds;
}

class JoinedSoundRender : public RenderCli
{
protected:
    void SetUp() override
    {
        RenderCli::SetUp();
        const QString intro = tw.workspace.folders.IntroDir + "opening.mp4";
        QDir().mkpath(QFileInfo(intro).path());
        ASSERT_TRUE(TestMedia::MakeClip(intro, introSeconds, true, "160x120"));
    }

    CliResult renderWithIntro(const QString &source, const QStringList &sets)
    {
        QStringList arguments{"render", "--output",    outputFolder, "--set",        "size=240p",
                              "--set",  "bitrate=300", "--set",      "intro=opening"};
        for (const QString &set : sets)
            arguments << "--set" << set;
        return RunCli(arguments << source);
    }

    static constexpr double introSeconds = 1;
};

// The intro keeps its sound, the main video's is gone, and the one joined
// track is AAC at the bitrate chosen, as long as the whole.
TEST_F(JoinedSoundRender, AChosenCodecEncodesTheJoinedSoundAtItsBitrate)
{
    const QString source = clip("shop.mp4", 2);
    const CliResult result = renderWithIntro(source, {"mute=1", "audio=AAC", "audio-bitrate=96"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString output = outputFolder + "/shop.mp4";
    EXPECT_EQ(StreamCount(output, "audio"), 1);
    EXPECT_EQ(StreamValue(output, "a:0", "codec_name"), "aac");
    // The intro's tone (the muted main part is silence, which AAC packs small).
    EXPECT_NEAR(SoundKbpsOver(output, introSeconds), 96, 15);
    EXPECT_NEAR(StreamValue(output, "a:0", "duration").toDouble(), introSeconds + 2, 0.08);
    EXPECT_NEAR(VideoSeconds(output), introSeconds + 2, 0.05);
    EXPECT_EQ(DecodeErrors(output), "");
}

// "Yok" leaves the intro's sound out too.
TEST_F(JoinedSoundRender, NoSoundLeavesTheOutputWithoutAnyAudio)
{
    const QString source = clip("shop.mp4", 1.5);
    const CliResult result = renderWithIntro(source, {"audio=Yok"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString output = outputFolder + "/shop.mp4";
    EXPECT_EQ(StreamCount(output, "audio"), 0);
    EXPECT_NEAR(VideoSeconds(output), introSeconds + 1.5, 0.05);
}

// The main part is levelled to the target in the joined graph; the intro
// stays as it was.
TEST_F(JoinedSoundRender, TheMainPartIsLevelledInTheJoinedOutput)
{
    const QString source = tw.path("in/quiet.mp4");
    QDir().mkpath(tw.path("in"));
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-f", "lavfi", "-i",
                           "sine=frequency=440:duration=4,volume='0.01*(1+0.5*sin(2*PI*t))':eval=frame",
                           "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest", source}));
    ASSERT_LT(LoudnessFrom(source, 0), -40);
    const CliResult result = renderWithIntro(source, {"loudness=-16 LUFS"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString output = outputFolder + "/quiet.mp4";
    EXPECT_NEAR(LoudnessFrom(output, introSeconds + 0.1), -16, 1.0);
    EXPECT_NEAR(StreamValue(output, "a:0", "duration").toDouble(), introSeconds + 4, 0.08);
    EXPECT_EQ(DecodeErrors(output), "");
}

// A sound-only output takes the codec chosen where its kind holds it, and is
// refused before any tool runs where it does not.
TEST_F(JoinedSoundRender, ASoundOnlyOutputTakesTheChosenCodecOfItsKind)
{
    const QString source = clip("talk.mp4", 1.5);
    const CliResult opus = renderWithIntro(source, {"no-video=1", "container=mkv", "audio=Opus"});
    ASSERT_EQ(opus.exitCode, 0) << opus.err.toStdString();
    const QString output = outputFolder + "/talk.mka";
    EXPECT_EQ(StreamCount(output, "video"), 0);
    EXPECT_EQ(StreamValue(output, "a:0", "codec_name"), "opus");
    EXPECT_EQ(DecodeErrors(output), "");

    const CliResult refused = renderWithIntro(source, {"no-video=1", "container=avi", "audio=AAC"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(
        refused.err.contains(QStringLiteral("AAC sesi mp3 kabına konamaz; mp3 şu sesleri taşır: MP3.")))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(outputFolder + "/talk.mp3"));
}

// The checks and the estimate read the same sound: "Yok" with "Görüntüyü
// Sil" leaves nothing, a joined track counts the chosen bitrate once.
TEST(JoinedSoundPlan, TheChecksAndTheEstimateFollowTheSoundChoice)
{
    VideoEntry entry;
    entry.Caption = "a.mp4";
    entry.seconds = 5;
    entry.width = 64;
    entry.height = 48;
    entry.audioStreams = {{"aac", 2, 192000}};
    RenderSettings settings;
    settings.cbIntro = 1;
    settings.cbEraseVideo = true;
    EXPECT_EQ(EntryProblemText(entry, settings), "");
    settings.cbAudio = 4; // "Yok"
    EXPECT_TRUE(EntryProblemText(entry, settings).contains("yazılacak bir şey kalmıyor"));
    bool approximate = false;
    EXPECT_EQ(SoundKbps(settings, entry, approximate), 0);
    settings.cbEraseVideo = false;
    settings.cbAudio = 1; // "AAC"
    settings.cbAudioBitrate = "96";
    EXPECT_EQ(SoundKbps(settings, entry, approximate), 96);
    EXPECT_EQ(OutputAudioEncoders(settings, entry), QStringList{"aac"});
    settings.cbAudio = 0; // "Kopyala": one stereo track at the encoder's own rate
    EXPECT_EQ(SoundKbps(settings, entry, approximate), 128);
    EXPECT_FALSE(approximate);
}

} // namespace
