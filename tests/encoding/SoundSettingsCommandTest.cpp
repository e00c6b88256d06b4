// What "Sesi Sil", "Ses Düzeyi", "Görüntüyü Sil" and the intro and outro do
// to the command; at their defaults the command is the one it always was
// (CommandBuilderTest pins it).
#include "encoding/CommandBuilder.h"
#include "encoding/SoundOnly.h"
#include "tests/encoding/OptionText.h"

#include <gtest/gtest.h>

namespace {

// Builds render commands from hand-filled entries and compares their text with the expected
// options. Each test sets a few fields of RenderSettings; Command() hands them, with Source() and
// optional clips, to ComposeRenderCommand and flattens the arguments into one string. Source()
// carries no size or frame rate, so the main picture is plainly scaled at 25 fps, and its 60
// seconds are what the trim lengths are worked out from.
VideoEntry Source()
{
    VideoEntry entry;
    entry.Caption = "a.mp4";
    entry.seconds = 60;
    entry.audioStreams = {{"aac"}};
    return entry;
}

// 320x240 is 4:3, so beside the 1280x720 output a joined clip needs bars. With withSound false,
// audioStreams stays empty, which marks a clip that has no sound of its own.
VideoEntry Clip(const QString &path, bool withSound)
{
    VideoEntry clip;
    clip.Caption = path;
    clip.seconds = 2;
    clip.width = 320;
    clip.height = 240;
    clip.frameRate = {25, 1};
    if (withSound)
        clip.audioStreams = {{"aac"}};
    return clip;
}

// The clips go in playing order, intro first and outro second; the default joins neither.
QString Command(const RenderSettings &settings, const JoinClips &clips = {})
{
    return OptionText(ComposeRenderCommand(Source(), false, settings, {}, clips).arguments);
}

const QString plainGraph = "[0:v] fps=25, scale=1280x720, format=yuv420p, setsar=1[base1]";

TEST(SoundSettingsCommand, MuteAndVolumeChangeOnlyTheSound)
{
    struct Case
    {
        const char *name;
        bool mute;
        int volume;
        int speed;
        QString expectedSound; // what follows -map "[base1]", or is in the graph
    };
    // Volume and speed are percentages: 50 gives volume=0.5 and 150 gives atempo=1.5. Level 0
    // differs from muting, as the track is still mapped and encoded. At speed 100 the level is an
    // -af option; at another speed it follows atempo inside the graph.
    const Case cases[] = {
        {"muted", true, 100, 100, " -b:v 5000k"},
        {"half", false, 50, 100, " -map 0:a -c:a aac -af volume=0.5 -b:v 5000k"},
        {"silent level", false, 0, 100, " -map 0:a -c:a aac -af volume=0 -b:v 5000k"},
        {"half and faster", false, 50, 150, "[0:a]atempo=1.5,volume=0.5 [audio]; "},
        {"muted and faster", true, 100, 150, "\" -map \"[base1]\" -b:v 5000k"},
    };
    for (const Case &c : cases) {
        RenderSettings settings;
        settings.cbEraseAudio = c.mute;
        settings.TrackBar1 = c.volume;
        settings.tbVideoSpeed = c.speed;
        const QString command = Command(settings);
        EXPECT_TRUE(command.contains(c.expectedSound)) << c.name << ": " << command.toStdString();
        // The bracketed [0:a] is sound read by the filter graph; a plain -map 0:a has no brackets
        // and does not match.
        EXPECT_EQ(command.contains("[0:a]"), !c.mute && c.speed != 100) << c.name;
        if (c.speed == 100)
            EXPECT_TRUE(command.contains(plainGraph)) << c.name;
    }
}

TEST(SoundSettingsCommand, AnIntroIsJoinedAndTheTrimsCutOnlyTheMainPart)
{
    RenderSettings settings;
    // Seconds cut off the end: 60 - 10 leaves the 50 of both trim filters below.
    settings.edTimeEnd = 10;
    settings.TrackBar1 = 50;
    const QString command = Command(settings, {Clip("in.mp4", true), std::nullopt});
    // The output's own -t would cut the joined whole.
    EXPECT_FALSE(command.contains(" -t ")) << command.toStdString();
    // The main file stays input 0 although the intro plays first, so input numbers and part
    // numbers differ: the picture of input 1 becomes part0v.
    EXPECT_TRUE(command.contains(" -i a.mp4 -i in.mp4 ")) << command.toStdString();
    EXPECT_TRUE(command.contains("[base1] trim=duration=50, setpts=PTS-STARTPTS, fps=25"));
    EXPECT_TRUE(
        command.contains("[0:a:0] volume=0.5, atrim=duration=50, asetpts=PTS-STARTPTS, aresample=48000"));
    // No volume filter here: the level applies to the main part's sound, not to the clip's.
    EXPECT_TRUE(command.contains("[1:a:0] asetpts=PTS-STARTPTS, aresample=48000"));
    // The 4:3 clip is fitted into the 16:9 box.
    EXPECT_TRUE(command.contains("pad=1280:720:(ow-iw)/2:(oh-ih)/2, fps=25, format=yuv420p, setsar=1, "
                                 "tpad=stop_mode=clone:stop_duration=2, trim=duration=2 [part0v]"))
        << command.toStdString();
    // concat reads its inputs part by part, picture before sound, so this order decides what plays
    // first.
    EXPECT_TRUE(command.contains("[part0v][part0a][part1v][part1a] concat=n=2:v=1:a=1 [joinedv][joineda]\""));
    EXPECT_TRUE(command.endsWith(" -map \"[joinedv]\" -map \"[joineda]\" -c:a aac -b:v 5000k"))
        << command.toStdString();
    EXPECT_TRUE(command.contains(" -map_chapters -1 "));
}

TEST(SoundSettingsCommand, AnOutroWithoutSoundGetsSilenceOfItsLength)
{
    const QString command = Command(RenderSettings{}, {std::nullopt, Clip("out.mkv", false)});
    // concat with a=1 needs a sound input from every part, so silence fills in for the clip's 2
    // seconds.
    EXPECT_TRUE(command.contains("anullsrc=r=48000:cl=stereo, atrim=duration=2, aresample=48000"))
        << command.toStdString();
    EXPECT_TRUE(command.contains("[part0v][part0a][part1v][part1a] concat=n=2:v=1:a=1"));
}

TEST(SoundSettingsCommand, NoVideoWritesTheSoundAlone)
{
    RenderSettings settings;
    settings.cbEraseVideo = true;
    settings.cbExtension = "avi";
    const QString command = Command(settings);
    // Comparing the whole text also shows that no video option such as -b:v is left. A single part
    // needs no concat, so [part0a] is mapped directly.
    EXPECT_EQ(command, " -i a.mp4 -map_metadata 0 -map_chapters -1 -filter_complex \"[0:a:0] "
                       "asetpts=PTS-STARTPTS, aresample=48000, "
                       "aformat=sample_fmts=fltp:sample_rates=48000:channel_layouts=stereo [part0a]\" -map "
                       "\"[part0a]\" -c:a libmp3lame");
    EXPECT_EQ(OutputExtension(settings), "mp3");
}

TEST(SoundSettingsCommand, EachContainerHasItsSoundOnlyKind)
{
    struct Case
    {
        const char *container, *extension, *encoder;
    };
    for (const Case &c : {Case{"mp4", "m4a", "aac"}, Case{"mov", "m4a", "aac"}, Case{"mkv", "mka", "aac"},
                          Case{"webm", "webm", "libopus"}, Case{"avi", "mp3", "libmp3lame"},
                          Case{"flv", "mp3", "libmp3lame"}}) {
        EXPECT_EQ(SoundOnlyExtension(c.container), c.extension);
        EXPECT_EQ(SoundOnlyEncoder(c.container), c.encoder);
    }
    RenderSettings settings;
    // While the picture is kept, the extension is the container's own.
    EXPECT_EQ(OutputExtension(settings), "mp4");
}

} // namespace
