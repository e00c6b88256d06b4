/*
 * Checks how sound settings become ffmpeg arguments, how loudness is measured and corrected, and
 * how the output box follows the source's displayed size. ffmpeg itself is not run: argument text,
 * parsed reports and computed sizes are compared with expected values. Sound and Clip build the
 * settings and the probed entry, ComposeRenderCommand turns them into a command, and SoundText
 * cuts out the part about sound. Levelling takes two steps: the command carries a first pass in
 * its loudness member, ParseLoudnessMeasures reads the report of such a pass, and
 * LevelledSoundArguments turns the measures into filters for each track.
 */
#include "encoding/SoundChoice.h"
#include "encoding/CommandBuilder.h"
#include "encoding/LoudnessPass.h"
#include "encoding/RenderGeometry.h"
#include "encoding/SourceTraits.h"
#include "tests/encoding/OptionText.h"

#include <gtest/gtest.h>
#include <string>

using namespace std::string_literals;

namespace {

// Fields not set here keep the defaults of RenderSettings, and expected texts lean on them, such
// as the 160k audio bitrate. Loudness 0 asks for no levelling; speed is a percentage, so 150
// becomes atempo=1.5.
RenderSettings Sound(const char *container, SoundChoice choice, int loudness = 0, int speed = 100)
{
    RenderSettings settings;
    settings.cbExtension = QString::fromLatin1(container);
    // The choice is stored as a plain number, so the values of SoundChoice must stay in step with
    // the meaning cbAudio has for its readers.
    settings.cbAudio = static_cast<int>(choice);
    settings.cbLoudness = loudness;
    settings.tbVideoSpeed = speed;
    return settings;
}

// A probed 4-second clip with one track of the codec, or none.
VideoEntry Clip(const QStringList &codecs = {"aac"})
{
    VideoEntry entry;
    entry.Caption = "/in/a.mp4";
    // The first pass test derives its expected -t from this length, so changing it changes that
    // number too.
    entry.seconds = 4;
    entry.width = 320;
    entry.height = 240;
    // One stream is added per codec, so the list's length is the track count and an empty list
    // makes a source without sound.
    for (const QString &codec : codecs)
        entry.audioStreams << AudioStream{codec};
    return entry;
}

// The command's sound options: from the first audio -map (or -an) to the
// video bitrate, and the levelling after it.
QString SoundText(const RenderCommand &command)
{
    const QString text = OptionText(command.arguments);
    const qsizetype map = text.indexOf(QStringLiteral(" -map 0:a"));
    const qsizetype reTimed = text.indexOf(QStringLiteral(" -map \"[audio]\""));
    const qsizetype silent = text.indexOf(QStringLiteral(" -an"));
    // An absent option gives -1, so the maximum is the position of the one that is present, and it
    // stays negative when the command has none of them.
    const qsizetype from = std::max({map, reTimed, silent});
    // The + 1 steps over the leading space. Everything after that point is kept, so an unexpected
    // option behind the sound fails the comparison too. The removed text is the default video
    // bitrate; with another default it would stay in and break the cases.
    return from < 0 ? QString() : text.mid(from + 1).remove(QStringLiteral("-b:v 5000k")).simplified();
}

QString SoundText(const RenderSettings &settings, const VideoEntry &entry = Clip())
{
    return SoundText(ComposeRenderCommand(entry, false, settings, {}));
}

} // namespace

// The table the checks and the encoders read, for every container the
// program writes or will write.
TEST(SoundChoice, EachContainerHoldsItsOwnSounds)
{
    struct Case
    {
        const char *container;
        bool aac, opus, mp3;
        const char *natural;
    };
    // The upper-case MP4 row checks that the container name is matched without regard to case. The
    // avi row shows that the natural encoder is a choice of its own: AAC is allowed there, yet
    // libmp3lame is expected.
    const Case cases[] = {
        {"mp4", true, true, true, "aac"},         {"mkv", true, true, true, "aac"},
        {"avi", true, false, true, "libmp3lame"}, {"flv", true, false, true, "aac"},
        {"webm", false, true, false, "libopus"},  {"mov", true, false, true, "aac"},
        {"MP4", true, true, true, "aac"},
    };
    for (const Case &c : cases) {
        const QString container = QString::fromLatin1(c.container);
        EXPECT_EQ(ContainerTakesSound(container, SoundChoice::Aac), c.aac) << c.container;
        EXPECT_EQ(ContainerTakesSound(container, SoundChoice::Opus), c.opus) << c.container;
        EXPECT_EQ(ContainerTakesSound(container, SoundChoice::Mp3), c.mp3) << c.container;
        // Copy is accepted even where the source's codec does not fit, because the command then
        // encodes instead, as the pcm_s16le case of the next test shows.
        EXPECT_TRUE(ContainerTakesSound(container, SoundChoice::Copy)) << c.container;
        EXPECT_TRUE(ContainerTakesSound(container, SoundChoice::None)) << c.container;
        EXPECT_EQ(NaturalAudioEncoder(container), c.natural) << c.container;
    }
    // An empty text means the choice fits the container. Otherwise the message is compared word
    // for word, including the list of the sounds the container does take.
    EXPECT_EQ(SoundProblemText(Sound("webm", SoundChoice::Mp3)),
              QStringLiteral("MP3 sesi webm kabına konamaz; webm şu sesleri taşır: Opus."));
    EXPECT_EQ(SoundProblemText(Sound("webm", SoundChoice::Aac)),
              QStringLiteral("AAC sesi webm kabına konamaz; webm şu sesleri taşır: Opus."));
    EXPECT_EQ(SoundProblemText(Sound("mov", SoundChoice::Opus)),
              QStringLiteral("Opus sesi mov kabına konamaz; mov şu sesleri taşır: AAC, MP3."));
    EXPECT_TRUE(SoundProblemText(Sound("webm", SoundChoice::Opus)).isEmpty());
    EXPECT_TRUE(SoundProblemText(RenderSettings{}).isEmpty());
}

TEST(SoundChoice, TheSoundOptionsOfEachChoice)
{
    struct Case
    {
        const char *what;
        RenderSettings settings;
        QStringList codecs;
        const char *sound;
    };
    // Filtered sound cannot be stream-copied, so Copy at another speed has to encode: as MP3 where
    // the container takes it, as Opus in webm. These fallbacks carry no -b:a, while a chosen codec
    // or a levelled track gets the bitrate.
    const Case cases[] = {
        {"copy where the container takes it", Sound("mp4", SoundChoice::Copy), {"aac"}, "-map 0:a -c:a copy"},
        {"encoded where it does not", Sound("mp4", SoundChoice::Copy), {"pcm_s16le"}, "-map 0:a -c:a aac"},
        {"AAC at the bitrate", Sound("mkv", SoundChoice::Aac), {"aac"}, "-map 0:a -c:a aac -b:a 160k"},
        {"Opus", Sound("mkv", SoundChoice::Opus), {"aac", "mp3"}, "-map 0:a -c:a libopus -b:a 160k"},
        {"MP3", Sound("avi", SoundChoice::Mp3), {"aac"}, "-map 0:a -c:a libmp3lame -b:a 160k"},
        {"none", Sound("mp4", SoundChoice::None), {"aac"}, "-an"},
        {"re-timed as MP3",
         Sound("mp4", SoundChoice::Copy, 0, 150),
         {"aac"},
         "-map \"[audio]\" -c:a libmp3lame"},
        {"re-timed in the chosen codec",
         Sound("mp4", SoundChoice::Aac, 0, 150),
         {"aac"},
         "-map \"[audio]\" -c:a aac -b:a 160k"},
        {"re-timed in a container without MP3",
         Sound("webm", SoundChoice::Copy, 0, 150),
         {"opus"},
         "-map \"[audio]\" -c:a libopus"},
        {"levelled: encoded in the container's codec",
         Sound("avi", SoundChoice::Copy, 1),
         {"mp3"},
         "-map 0:a -c:a libmp3lame -b:a 160k"},
        {"levelled at another speed: the tempo leaves the graph",
         Sound("mp4", SoundChoice::Opus, 2, 150),
         {"aac"},
         "-map 0:a -c:a libopus -b:a 160k"},
        {"a source without sound", Sound("mp4", SoundChoice::Aac, 1), {}, ""},
    };
    for (const Case &c : cases) {
        const RenderCommand command = ComposeRenderCommand(Clip(c.codecs), false, c.settings, {});
        EXPECT_EQ(SoundText(command), QString::fromUtf8(c.sound)) << c.what;
        const bool levelled = c.settings.cbLoudness > 0 && !c.codecs.isEmpty();
        EXPECT_EQ(command.loudness.IsNeeded(), levelled) << c.what;
        // A levelled render leaves the tempo out of its own arguments because
        // LevelledSoundArguments puts it in each track's filter; in both places the speed would be
        // applied twice.
        EXPECT_EQ(command.arguments.join(u' ').contains("atempo"),
                  !levelled && c.settings.tbVideoSpeed != 100)
            << c.what;
    }
    RenderSettings lower = Sound("mp4", SoundChoice::Mp3);
    lower.cbAudioBitrate = "96";
    EXPECT_EQ(SoundText(lower), "-map 0:a -c:a libmp3lame -b:a 96k");
}

// The preview's AVI stream follows only "Yok"; it is never levelled.
TEST(SoundChoice, ThePreviewKeepsItsSoundUnlessThereIsNone)
{
    RenderSettings settings = Sound("webm", SoundChoice::Opus, 1);
    settings.cbPreviewNoAudio = false;
    RenderSettings plain;
    plain.cbPreviewNoAudio = false;
    const RenderCommand preview = ComposeRenderCommand(Clip({"opus"}), true, settings, {});
    // Container, codec and loudness all differ from the plain settings, so equal arguments prove
    // that none of the three reaches the preview.
    EXPECT_EQ(preview.arguments, ComposeRenderCommand(Clip({"opus"}), true, plain, {}).arguments);
    EXPECT_TRUE(preview.arguments.join(u' ').contains("-map 0:a -c:a libmp3lame"));
    EXPECT_FALSE(preview.loudness.IsNeeded());
    settings.cbAudio = static_cast<int>(SoundChoice::None);
    EXPECT_EQ(ComposeRenderCommand(Clip(), true, settings, {}).arguments.count("-an"), 1);
    settings.cbPreviewNoAudio = true;
    // Both settings now ask for silence, and -an must still appear just once.
    EXPECT_EQ(ComposeRenderCommand(Clip(), true, settings, {}).arguments.count("-an"), 1);
}

// The first pass reads what the render reads: the seek, the trims and the
// tempo; every track is measured.
TEST(LoudnessPass, TheFirstPassMeasuresTheSoundOfTheOutput)
{
    RenderSettings settings = Sound("mp4", SoundChoice::Copy, 1, 150);
    settings.edTimeStart = 1;
    settings.edTimeEnd = 1;
    // Trimming one second from each end of the 4-second clip leaves 2 seconds, which at speed 1.5
    // last 2 / 1.5 = 1.333 seconds, the -t expected below.
    const LoudnessPass pass = ComposeRenderCommand(Clip({"aac", "ac3"}), false, settings, {}).loudness;
    EXPECT_EQ(pass.target, -23);
    EXPECT_EQ(pass.tracks, 2);
    EXPECT_EQ(
        OptionText(pass.arguments).toStdString(),
        " -nostats -ss 1 -i \"/in/a.mp4\" -filter_complex \"[0:a:0] atempo=1.5,loudnorm=I=-23:TP=-1:LRA=20:"
        "print_format=json [m0]; [0:a:1] atempo=1.5,loudnorm=I=-23:TP=-1:LRA=20:print_format=json [m1]\""
        " -map \"[m0]\" -map \"[m1]\" -copypriorss 0 -t 1.33333333333333 -f null -"s);
    for (int loudness : {2, 3})
        EXPECT_EQ(
            ComposeRenderCommand(Clip(), false, Sound("mp4", SoundChoice::Aac, loudness), {}).loudness.target,
            loudness == 2 ? -16 : -14);
}

TEST(LoudnessPass, MeasuresAreReadByTheirInstanceNotTheirOrder)
{
    // ffmpeg numbers the filters of a graph in order, so with atempo before each loudnorm the two
    // tracks report as instances 1 and 3.
    const auto report = [](int instance, const char *integrated) {
        return QStringList{QStringLiteral("[Parsed_loudnorm_%1 @ 0x55aa] ").arg(instance),
                           "{",
                           QStringLiteral("\t\"input_i\" : \"%1\",").arg(QLatin1String(integrated)),
                           "\t\"input_tp\" : \"-0.69\",",
                           "\t\"input_lra\" : \"3.10\",",
                           "\t\"input_thresh\" : \"-17.84\",",
                           "\t\"output_i\" : \"-22.99\",",
                           "\t\"target_offset\" : \"-0.01\"",
                           "}"};
    };
    // The report of instance 3 comes first on purpose: the lower instance number must still become
    // track 0. The unrelated lines around the reports must be skipped.
    const QStringList lines = QStringList{"size=N/A time=00:00:04.00"} + report(3, "-7.84") +
                              report(1, "-51.85") + QStringList{"[out#0] done"};
    const std::optional<QList<LoudnessMeasure>> measures = ParseLoudnessMeasures(lines, 2);
    ASSERT_TRUE(measures);
    EXPECT_EQ(measures->at(0).integrated, "-51.85");
    EXPECT_EQ(measures->at(1).integrated, "-7.84");
    EXPECT_EQ(measures->at(1).range, "3.10");
    EXPECT_FALSE(ParseLoudnessMeasures(lines, 3)) << "a track without its report";
    // The first five lines stop after input_lra, so the threshold, the offset and the closing
    // brace are absent and no measures may be returned.
    EXPECT_FALSE(ParseLoudnessMeasures(report(1, "-9").mid(0, 5), 1)) << "a report cut short";

    LoudnessPass pass;
    pass.target = -16;
    pass.tempo = "atempo=0.5";
    pass.tracks = 2;
    QList<LoudnessMeasure> levels = *measures;
    levels[1].integrated = "-inf"; // a silent track: only re-timed
    EXPECT_EQ(
        LevelledSoundArguments(pass, levels),
        QStringList(
            {"-filter:a:0",
             "atempo=0.5,loudnorm=I=-16:TP=-1:LRA=20:measured_I=-51.85:measured_TP=-0.69:"
             "measured_LRA=3.10:measured_thresh=-17.84:offset=-0.01:linear=true,aformat=sample_rates=48000",
             "-filter:a:1", "atempo=0.5"}));
    // Shorter than loudnorm's window: the gain to the target, as far as the
    // true peak allows (-51.85 needs +35.85 dB, the peak of -0.69 allows -0.31).
    pass.seconds = 2.5;
    // The peak may rise to -1, which allows 39.5 dB here; the 35.85 dB needed for the target is
    // smaller and is used in full.
    levels[0].truePeak = "-40.5";
    EXPECT_EQ(LevelledSoundArguments(pass, levels),
              QStringList({"-filter:a:0", "atempo=0.5,volume=35.85dB", "-filter:a:1", "atempo=0.5"}));
    levels[0].truePeak = "-0.69";
    EXPECT_EQ(LevelledSoundArguments(pass, levels).value(1), "atempo=0.5,volume=-0.31dB");
    // Three seconds is the first length that goes back to loudnorm; 2.5 above still took the plain
    // gain.
    pass.seconds = 3;
    EXPECT_TRUE(LevelledSoundArguments(pass, levels).value(1).contains("linear=true"));
    pass.tempo.clear();
    // Without measures each track falls back to single-pass loudnorm, with no measured values and
    // no linear=true. The number of filters comes from pass.tracks, not from the empty list.
    EXPECT_EQ(LevelledSoundArguments(pass, {}),
              QStringList({"-filter:a:0", "loudnorm=I=-16:TP=-1:LRA=20,aformat=sample_rates=48000",
                           "-filter:a:1", "loudnorm=I=-16:TP=-1:LRA=20,aformat=sample_rates=48000"}));
}

// "Kaynakla Aynı": the box is the source as it is seen, in even numbers.
TEST(SourceSize, TheBoxIsTheSourcesDisplaySize)
{
    struct Case
    {
        const char *what;
        int width, height, rotation;
        Rational sampleAspect;
        const char *size;
    };
    // The width is multiplied by the pixel shape, as in 720 * 16 / 15 = 768, and a quarter turn
    // swaps the sides. An empty shape counts as square pixels.
    const Case cases[] = {
        {"portrait phone clip", 1080, 1920, 0, {}, "1080x1920"},
        {"PAL 4:3 with its pixel shape", 720, 576, 0, {16, 15}, "768x576"},
        {"PAL 16:9", 720, 576, 0, {64, 45}, "1024x576"},
        {"NTSC 4:3", 720, 480, 0, {8, 9}, "640x480"},
        {"a landscape recording turned upright", 1920, 1080, 90, {1, 1}, "1080x1920"},
        {"odd sides rounded to even ones", 853, 479, 0, {}, "854x480"},
        {"unknown", 0, 0, 0, {}, "0x0"},
    };
    for (const Case &c : cases) {
        VideoEntry entry;
        entry.width = c.width;
        entry.height = c.height;
        entry.rotation = c.rotation;
        entry.sampleAspect = c.sampleAspect;
        EXPECT_EQ(SourceDisplaySize(DescribeSource(entry)).text(), c.size) << c.what;
    }

    RenderSettings settings;
    settings.cbRenderScale = sourceSizeIndex;
    EXPECT_EQ(ComputeRenderGeometry(settings, false, {}, {768, 576}).outputSizeText, "768x576");
    EXPECT_EQ(ComputeRenderGeometry(settings, false).outputSizeText, "1280x720")
        << "never probed: the default";
    // The preview shows the source's shape at the preview size, or the
    // source's own size where that is chosen for the preview too.
    EXPECT_EQ(ComputeRenderGeometry(settings, true, {}, {1080, 1920}).outputSizeText, "202x360");
    settings.cbPreviewScale = sourceSizeIndex;
    EXPECT_EQ(ComputeRenderGeometry(settings, true, {}, {768, 576}).outputSizeText, "768x576");
    // Ties the constant to its row in the list of choices, so inserting an item before it is
    // noticed.
    EXPECT_EQ(RenderSettingsItems::RenderScale().value(sourceSizeIndex), QStringLiteral("Kaynakla Aynı"));

    VideoEntry pal = Clip();
    pal.width = 720;
    pal.height = 576;
    pal.sampleAspect = {16, 15};
    settings.cbRenderScale = sourceSizeIndex;
    const QString command = OptionText(ComposeRenderCommand(pal, false, settings, {}).arguments);
    EXPECT_TRUE(command.contains("zscale=s=768x576:")) << command.toStdString();
    // The box has the same shape as the displayed picture, so scaling alone fills it.
    EXPECT_FALSE(command.contains("pad=")) << "no bars: " << command.toStdString();
}
