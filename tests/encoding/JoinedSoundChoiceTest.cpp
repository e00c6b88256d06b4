// Where "Ses", its bitrate and "Ses Düzeyi Eşitle" meet the intro, the outro,
// "Sesi Sil", "Ses Düzeyi" and "Görüntüyü Sil": one table of each output's
// sound (OutputSoundTracks) answers the plain command, the joined one and the
// estimate.
#include "encoding/CommandBuilder.h"
#include "encoding/LoudnessPass.h"
#include "encoding/SoundChoice.h"
#include "tests/encoding/OptionText.h"

#include <gtest/gtest.h>

namespace {

VideoEntry Entry(const QString &path, int width, int height)
{
    VideoEntry entry;
    entry.Caption = path;
    entry.seconds = 4;
    entry.width = width;
    entry.height = height;
    entry.frameRate = {25, 1};
    entry.audioStreams = {{"aac"}};
    return entry;
}

const VideoEntry source = Entry("a.mp4", 320, 240);
const JoinClips withIntro{Entry("in.mp4", 640, 360), std::nullopt};

RenderSettings Joined(SoundChoice choice, const char *container = "mp4")
{
    RenderSettings settings;
    settings.cbIntro = 1;
    settings.cbAudio = static_cast<int>(choice);
    settings.cbExtension = QString::fromLatin1(container);
    return settings;
}

RenderCommand Compose(const RenderSettings &settings, const JoinClips &clips = withIntro)
{
    return ComposeRenderCommand(source, false, settings, {}, clips);
}

} // namespace

TEST(JoinedSound, TheJoinedTrackFollowsTheSoundChoice)
{
    struct Case
    {
        const char *what;
        RenderSettings settings;
        const char *sound; // what follows the joined picture's -map
        TrackSound track;
    };
    RenderSettings soundOnly = Joined(SoundChoice::Opus, "mkv");
    soundOnly.cbIntro = 0;
    soundOnly.cbEraseVideo = true;
    RenderSettings lower = Joined(SoundChoice::Aac);
    lower.cbAudioBitrate = "96";
    const Case cases[] = {
        {"Kopyala: the container's own, at the encoder's rate",
         Joined(SoundChoice::Copy),
         " -map \"[joineda]\" -c:a aac -b:v 5000k",
         {"aac", 0}},
        {"AAC at the bitrate", lower, " -map \"[joineda]\" -c:a aac -b:a 96k -b:v 5000k", {"aac", 96}},
        {"MP3 in avi",
         Joined(SoundChoice::Mp3, "avi"),
         " -map \"[joineda]\" -c:a libmp3lame -b:a 160k -b:v",
         {"libmp3lame", 160}},
        {"Opus, sound alone", soundOnly, " -map \"[joineda]\" -c:a libopus -b:a 160k", {"libopus", 160}},
    };
    for (const Case &c : cases) {
        const QString command = OptionText(Compose(c.settings).arguments);
        EXPECT_TRUE(command.contains(c.sound)) << c.what << ": " << command.toStdString();
        EXPECT_EQ(OutputSoundTracks(c.settings, {"aac"}), QList<TrackSound>{c.track}) << c.what;
    }
}

// "Yok" leaves no sound at all, the clips' included; "Sesi Sil" only the main
// video's.
TEST(JoinedSound, NoSoundLeavesOutEveryPartsSound)
{
    const QString none = OptionText(Compose(Joined(SoundChoice::None)).arguments);
    EXPECT_TRUE(none.contains(" -an ")) << none.toStdString();
    EXPECT_FALSE(none.contains(":a:0")) << none.toStdString();
    EXPECT_TRUE(OutputSoundTracks(Joined(SoundChoice::None), {"aac"}).isEmpty());

    RenderSettings muted = Joined(SoundChoice::Aac);
    muted.cbEraseAudio = true;
    muted.cbLoudness = 2;
    const RenderCommand command = Compose(muted);
    EXPECT_TRUE(OptionText(command.arguments).contains("[1:a:0] asetpts"));
    EXPECT_FALSE(OptionText(command.arguments).contains("[0:a"));
    EXPECT_FALSE(command.loudness.IsNeeded()) << "nothing of the main video to level";
    muted.cbIntro = 0;
    EXPECT_TRUE(OutputSoundTracks(muted, {"aac"}).isEmpty());
    EXPECT_FALSE(Compose(muted, {}).loudness.IsNeeded());
}

// The main sound is levelled in the joined graph, then set to "Ses Düzeyi":
// 50 % is the target -6 dB. Unjoined, the level follows each track's levelling.
TEST(JoinedSound, TheMainSoundIsLevelledThenSetToItsLevel)
{
    RenderSettings settings = Joined(SoundChoice::Copy);
    settings.cbLoudness = 2;
    settings.TrackBar1 = 50;
    const RenderCommand joined = Compose(settings);
    ASSERT_TRUE(joined.loudness.IsNeeded());
    EXPECT_TRUE(joined.loudness.inGraph);
    EXPECT_EQ(joined.loudness.tracks, 1);
    EXPECT_TRUE(OptionText(joined.loudness.arguments).contains("-map \"[m0]\" -f null"));
    EXPECT_TRUE(joined.arguments.join(u' ').contains(QLatin1String(levelMark)));
    const QString levelled = OptionText(LevelledArguments(joined.arguments, joined.loudness, {}));
    EXPECT_TRUE(levelled.contains(
        "[0:a:0] loudnorm=I=-16:TP=-1:LRA=20,aformat=sample_rates=48000,volume=0.5, asetpts=PTS-STARTPTS"))
        << levelled.toStdString();
    EXPECT_FALSE(levelled.contains(QLatin1String(levelMark)));
    EXPECT_FALSE(levelled.contains("-filter:a"));

    settings.cbIntro = 0;
    const RenderCommand plain = Compose(settings, {});
    EXPECT_FALSE(plain.loudness.inGraph);
    EXPECT_FALSE(plain.arguments.contains("-af"));
    EXPECT_EQ(LevelledSoundArguments(plain.loudness, {}).value(1),
              "loudnorm=I=-16:TP=-1:LRA=20,aformat=sample_rates=48000,volume=0.5");
}

// A sound-only output is a file of the container's sound kind: the codec
// chosen has to fit that kind, or the output is refused before the run.
TEST(JoinedSound, ASoundOnlyKindTakesOnlyItsOwnCodecs)
{
    struct Case
    {
        const char *container;
        SoundChoice choice;
        const char *problem;
    };
    const Case cases[] = {
        {"avi", SoundChoice::Aac, "AAC sesi mp3 kabına konamaz; mp3 şu sesleri taşır: MP3."},
        {"flv", SoundChoice::Mp3, ""},
        {"mp4", SoundChoice::Opus, "Opus sesi m4a kabına konamaz; m4a şu sesleri taşır: AAC."},
        {"mov", SoundChoice::Mp3, "MP3 sesi m4a kabına konamaz; m4a şu sesleri taşır: AAC."},
        {"mkv", SoundChoice::Mp3, ""},
        {"mkv", SoundChoice::Opus, ""},
        {"webm", SoundChoice::Opus, ""},
        {"mp4", SoundChoice::Copy, ""},
    };
    for (const Case &c : cases) {
        RenderSettings settings = Joined(c.choice, c.container);
        settings.cbEraseVideo = true;
        EXPECT_EQ(SoundProblemText(settings), QString::fromUtf8(c.problem)) << c.container;
    }
    // With the picture kept, the container's own table decides (avi takes AAC).
    EXPECT_EQ(SoundProblemText(Joined(SoundChoice::Aac, "avi")), "");
    EXPECT_NE(SoundProblemText(Joined(SoundChoice::Opus, "avi")), "");
}

// "Kaynakla Aynı" is the main source's box; the intro is fitted into it.
TEST(JoinedSound, TheSourcesOwnSizeIsTheBoxOfTheClips)
{
    RenderSettings settings = Joined(SoundChoice::Copy);
    settings.cbRenderScale = 10;
    const QString command = OptionText(Compose(settings).arguments);
    EXPECT_TRUE(command.contains("zscale=s=320x240:")) << command.toStdString();
    EXPECT_TRUE(command.contains("pad=320:240:")) << command.toStdString();
}
