/*
 * Pins the ffmpeg arguments composed from one source entry and a set of render settings, mostly by
 * comparing their text form or pieces of it. A test changes the fixture's entry or its own
 * settings first, then builds; the build helper also reads the text back into arguments, so a
 * check on the text holds for the list too. Picture copies carry a number that is known only after
 * the build, so expected texts naming them are put together from the finished command. The tests
 * outside the fixture cover the trim rule and the picture copies on disk, each with its own
 * temporary folders where it needs any.
 */
#include "encoding/CommandBuilder.h"
#include "encoding/OverlayPictures.h"
#include "encoding/TrimRule.h"
#include "tests/encoding/OptionText.h"
#include "tests/encoding/OptionTextSplit.h"
#include "videolist/MediaProbe.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every render says its values are BT.709 limited range, and keeps the
// source's metadata as phones write it.
const QString outputTags = " -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv"
                           " -map_metadata 0 -movflags +use_metadata_tags";
// The same options as outputTags, one element per argument. DefaultsRender compares both forms, so
// a change to one needs the same change in the other.
const QStringList outputTagArguments{"-colorspace",   "bt709", "-color_primaries", "bt709",
                                     "-color_trc",    "bt709", "-color_range",     "tv",
                                     "-map_metadata", "0",     "-movflags",        "+use_metadata_tags"};
// The PNGs are made BT.709 values as they are scaled.
const QString pngTail = ":out_color_matrix=bt709:out_range=tv, format=yuva420p";

// Nothing lies beside or on the video: it is the output itself, scaled, at
// the canvas's default rate of 25 (the entry was never probed).
const QString defaultGraph = "[0:v] fps=25, scale=1280x720, format=yuv420p, setsar=1[base1]";

// The text form puts a space before every argument, hence the leading one.
// SourceWithoutAudioIsNeverAskedForIt cuts the audio mapping out of this text, so its wording
// matters there too.
const QString defaultRenderText = " -i \"C:\\v\\a.mp4\" -preset ultrafast" + outputTags +
                                  " -filter_complex \"" + defaultGraph +
                                  "\" -map \"[base1]\" -map 0:a -c:a "
                                  "copy"
                                  " -b:v 5000k";

// The folder must exist and end in a separator, because the name is appended directly. The content
// need not be an image: tests only compare the bytes. The file closes on return, so the next
// statement can read it.
bool PutPicture(const QString &folder, const QString &name, const QByteArray &content)
{
    QFile file(folder + name + ".png");
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The named pictures of the libraries, each chosen when its index is above 0.
RenderSettings WithPictures(int filter, int frame, int logo)
{
    // The texts are filled in even for an index of 0, so such a call also shows that a text alone
    // chooses nothing. They match the names under which tests put pictures into the libraries.
    RenderSettings settings;
    settings.cbFilter = filter;
    settings.cbFilterText = "Eski Film";
    settings.cbFrame = frame;
    settings.cbFrameText = "Altın";
    settings.cbLogo = logo;
    settings.cbLogoText = "Marka";
    return settings;
}

// Each test runs on a new fixture object, so changes to the entry and files left in the temporary
// folders do not reach the next test.
class CommandBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folders = WorkFolders::Below(dir.path());
        folders.CreateFolders();
        QDir().mkpath(folders.BinDir);
        // This path is what follows -i in the command. No such file is needed, as the expected
        // commands rest on the fields set here.
        entry.Caption = QStringLiteral("C:\\v\\a.mp4");
        // The length that end cuts are subtracted from: an end cut of 10 leaves 50 seconds.
        entry.seconds = 60;
        // AAC can be copied into the default container, which is why the default command has "-c:a
        // copy".
        entry.audioStreams = {{"aac"}};
    }

    // Builds the command and checks that its text reads back as its arguments.
    RenderCommand Build(const RenderSettings &settings, bool preview = false)
    {
        // The command names the temporary pictures even when the library holds none, so tests of
        // the text alone need not write any.
        const RenderCommand command = BuildRenderCommand(&entry, preview, settings, folders);
        // An EXPECT, because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_EQ(SplitOptionText(OptionText(command.arguments)), command.arguments)
            << OptionText(command.arguments).toStdString();
        return command;
    }

    // Takes the digits of the first "_<digits>.png" in the command. One match is enough because
    // all pictures of a command share one number; without pictures the result is empty.
    static QString TickOf(const RenderCommand &command)
    {
        const auto match =
            QRegularExpression(QStringLiteral("_(\\d+)\\.png")).match(OptionText(command.arguments));
        return match.hasMatch() ? match.captured(1) : QString();
    }

    // Removes the whole tree when the fixture is destroyed, so tests need not clean up their
    // copies.
    QTemporaryDir dir;
    WorkFolders folders;
    VideoEntry entry;
};

// A file that cannot be opened reads as empty, so a missing copy fails a comparison with real
// content but looks the same as an empty file.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(CommandBuilderTest, DefaultsRender)
{
    const RenderCommand command = Build(RenderSettings{});
    EXPECT_EQ(OptionText(command.arguments), defaultRenderText);
    // The quotation marks of the text form are no part of the values: the graph and "[base1]" are
    // single elements without them.
    const QStringList expected = QStringList{"-i", "C:\\v\\a.mp4", "-preset", "ultrafast"} +
                                 outputTagArguments + QStringList{"-filter_complex",
                                                                  defaultGraph,
                                                                  "-map",
                                                                  "[base1]",
                                                                  "-map",
                                                                  "0:a",
                                                                  "-c:a",
                                                                  "copy",
                                                                  "-b:v",
                                                                  "5000k"};
    EXPECT_EQ(command.arguments, expected);
    EXPECT_TRUE(command.playerArguments.isEmpty());
    EXPECT_FALSE(command.isEmpty());
}

TEST_F(CommandBuilderTest, SilentPreviewAt360pPipesIntoThePlayer)
{
    // The preview halves 1280x720 to 640x360 and leaves out the colour and metadata options. Its
    // last argument "-" is standard output, and the player's first "-" is standard input, so the
    // two commands meet in a pipe.
    const RenderCommand command = Build(RenderSettings{}, true);
    EXPECT_EQ(OptionText(command.arguments),
              " -i \"C:\\v\\a.mp4\" -an -preset ultrafast -filter_complex \""
              "[0:v] fps=25, scale=640x360, format=yuv420p, setsar=1[base1]\" -map \"[base1]\" -map "
              "0:a -c:a copy -b:v 5000k -f avi -");
    EXPECT_EQ(command.arguments.mid(command.arguments.size() - 3), QStringList({"-f", "avi", "-"}));
    EXPECT_EQ(command.playerArguments,
              QStringList({"-", "-window_title", "Kalvesta: Önizleme", "-autoexit", "-framedrop"}));
    EXPECT_EQ(PreviewPlayerPath(folders), folders.BinDir + "ffplay");
}

TEST_F(CommandBuilderTest, PreviewWithSoundHasNoSilenceOption)
{
    RenderSettings settings;
    // Silence is the default for previews, as the test above shows, so it has to be switched off
    // here.
    settings.cbPreviewNoAudio = false;
    EXPECT_FALSE(Build(settings, true).arguments.contains("-an"));
}

TEST_F(CommandBuilderTest, PreviewOfRenderSettingsShrinksSizesAndOffsets)
{
    RenderSettings settings = WithPictures(0, 5, 1);
    // Odd offsets of both signs show how halving rounds: 3.5 becomes 3 and -3.5 becomes -3, toward
    // zero. Rounding down would give -4. The 50x50 logo shrinks to 25x25 in the same way.
    settings.edLogoPositionX = 7;
    settings.edLogoPositionY = -7;
    const RenderCommand command = Build(settings, true);
    const QString tick = TickOf(command);
    const QString temp = folders.TempDir;
    EXPECT_EQ(
        OptionText(command.arguments),
        " -i \"C:\\v\\a.mp4\" -i \"" + temp + "frame_" + tick + ".png\" -i \"" + temp + "logo_" + tick +
            ".png\" -an -preset ultrafast -filter_complex \"color=size=640x360 [base1]; [0:v] "
            "scale=448x252[video]; [1:v] scale=640x360 [frame]; [2:v] scale=25x25 [logo]; [base1][frame] "
            "overlay=0:0 [base2]; [base2][video] "
            "overlay=0+trunc((main_w-overlay_w)/2):trunc((main_h-overlay_h)/2)+0:shortest=1 [base3]; "
            "[base3][logo] overlay=3+10:10+-3 [base4]\" -map \"[base4]\" -map 0:a -c:a copy -b:v 5000k -f "
            "avi -");
    EXPECT_EQ(command.playerArguments,
              QStringList({"-", "-window_title", "Kalvesta: Önizleme", "-autoexit", "-framedrop"}));
}

TEST_F(CommandBuilderTest, FullExampleWithFilterFrameLogoAndSpeed)
{
    RenderSettings settings = WithPictures(1, 5, 1);
    // 150 means 1.5 times as fast: atempo=1.5 and setpts=(1/1.5)*PTS both turn 60 seconds into 40,
    // so sound and picture stay together. Filtered sound cannot be copied, so "[audio]" is mapped
    // and encoded with libmp3lame.
    settings.tbVideoSpeed = 150;
    const RenderCommand command = Build(settings);
    const QString tick = TickOf(command);
    // The expected names below are built from this number, so without it the comparison would say
    // nothing useful.
    ASSERT_FALSE(tick.isEmpty());
    const QString temp = folders.TempDir;
    // Input order is not stacking order: the inputs are filter, frame, logo, but the layers go
    // frame, video, filter, logo, each overlay making the next base label. With a frame the video
    // takes 70% of the canvas (1280 to 896, 720 to 504), and the filter has the same size to cover
    // it exactly. The colour canvas has no end of its own, so shortest=1 on the video's overlay
    // ends the output.
    EXPECT_EQ(
        OptionText(command.arguments),
        " -i \"C:\\v\\a.mp4\" -i \"" + temp + "filter_" + tick + ".png\" -i \"" + temp + "frame_" + tick +
            ".png\" -i \"" + temp + "logo_" + tick + ".png\" -preset ultrafast" + outputTags +
            " -filter_complex \"color=size=1280x720 [base1]; [0:a]atempo=1.5 "
            "[audio]; "
            "[0:v] setpts=(1/1.5)*PTS, scale=896x504[video]; [1:v] scale=896x504" +
            pngTail + " [filter]; [2:v] scale=1280x720" + pngTail + " [frame]; [3:v] scale=50x50" + pngTail +
            " [logo]; [base1][frame] overlay=0:0 [base2]; "
            "[base2][video] overlay=0+trunc((main_w-overlay_w)/2):trunc((main_h-overlay_h)/2)+0:shortest=1 "
            "[base3]; [base3][filter] overlay=0+trunc((main_w-overlay_w)/2):trunc((main_h-overlay_h)/2)+0 "
            "[base4]; [base4][logo] overlay=0+10:10+0 [base5]\" -map \"[base5]\" -map \"[audio]\" -c:a "
            "libmp3lame -b:v 5000k");
}

TEST_F(CommandBuilderTest, InputsComeInTheOrderSourceFilterFrameLogo)
{
    const struct
    {
        // Frames 1 and 4 are built in and take the source as a second input, while 5 is a library
        // picture with a copy of its own. A built-in frame still keeps its place between filter
        // and logo.
        int filter, frame, logo;
        QStringList inputs; // "src" for the source, else the temporary name's kind
    } cases[] = {
        {0, 0, 0, {"src"}},
        {0, 5, 1, {"src", "frame", "logo"}},
        {1, 5, 1, {"src", "filter", "frame", "logo"}},
        {1, 0, 1, {"src", "filter", "logo"}},
        {0, 1, 0, {"src", "src"}},
        {1, 4, 1, {"src", "filter", "src", "logo"}},
    };
    for (const auto &c : cases) {
        RenderSettings settings;
        settings.cbFilter = c.filter;
        settings.cbFrame = c.frame;
        settings.cbLogo = c.logo;
        const RenderCommand command = Build(settings);
        const QString tick = TickOf(command);
        QStringList inputs;
        for (qsizetype i = 0; i + 1 < command.arguments.size(); ++i) {
            if (command.arguments[i] != "-i")
                continue;
            const QString input = command.arguments[i + 1];
            // Cuts off the folder and keeps what stands before the first underscore, so
            // "frame_12.png" becomes "frame".
            inputs << (input == entry.Caption ? QString("src")
                                              : input.mid(folders.TempDir.size()).section('_', 0, 0));
            if (input != entry.Caption) {
                EXPECT_TRUE(input.endsWith("_" + tick + ".png")) << input.toStdString();
            }
        }
        EXPECT_EQ(inputs, c.inputs);
    }
}

// A job that shares the cores with others names its share for every
// decoder (before each input), for the encoder (after the inputs) and for the
// filter graph; a job with the machine to itself, or "Tam CPU" off, names no
// thread count at all and leaves it to ffmpeg.
TEST_F(CommandBuilderTest, SharedCoresGiveEveryStageTheJobsThreads)
{
    const struct
    {
        // Off wins over a thread count: {false, 3} expects no thread option at all.
        bool fullCpu;
        int threads;
        int frame;        // 1: a built-in frame, which reads the source a second time
        QStringList head; // the arguments up to "-preset"
    } cases[] = {
        {true, 0, 0, {"-i", "C:\\v\\a.mp4"}},
        {false, 3, 0, {"-i", "C:\\v\\a.mp4"}},
        {true,
         3,
         0,
         {"-threads", "3", "-i", "C:\\v\\a.mp4", "-threads", "3", "-filter_complex_threads", "3"}},
        {true,
         1,
         1,
         {"-threads", "1", "-i", "C:\\v\\a.mp4", "-threads", "1", "-i", "C:\\v\\a.mp4", "-threads", "1",
          "-filter_complex_threads", "1"}},
    };
    for (const auto &c : cases) {
        RenderSettings settings;
        settings.btnFullCPU = c.fullCpu;
        settings.threadsPerJob = c.threads;
        settings.cbFrame = c.frame;
        const QStringList arguments = Build(settings).arguments;
        EXPECT_EQ(arguments.mid(0, arguments.indexOf("-preset")), c.head) << c.threads;
    }
    RenderSettings withLogo;
    withLogo.threadsPerJob = 2;
    withLogo.cbLogo = 1;
    withLogo.cbLogoText = "Marka";
    const QStringList arguments = Build(withLogo).arguments;
    // Each -i must have its own "-threads 2" directly before it, since ffmpeg applies an option to
    // the next file named after it.
    for (qsizetype i = 0; i < arguments.size(); ++i)
        if (arguments[i] == "-i")
            EXPECT_EQ(arguments.mid(i - 2, 2), QStringList({"-threads", "2"}))
                << arguments[i + 1].toStdString();
    // Source, logo and encoder make three. The count compares whole elements, so
    // -filter_complex_threads is not among them.
    EXPECT_EQ(arguments.count("-threads"), 3);
}

// The output options of a trim: after a seek the copied streams drop what
// lies before the start; then the length.
QString OutputTrim(const QString &seek, const char *trim)
{
    // Only whether the seek is empty counts, not its value, so other tests pass a plain " -ss".
    return (seek.isEmpty() ? QString() : QStringLiteral(" -copypriorss 0")) + QString::fromUtf8(trim);
}

// The start cut seeks the source (-ss before its -i); the length is cut
// from the output.
TEST_F(CommandBuilderTest, TrimsCutStartAndEnd)
{
    const struct
    {
        // The length is source minus both cuts: 60 - 5 - 10 gives 45. A negative start cuts
        // nothing and is not added back, so -3 and 10 give 50. Without an end cut there is no -t,
        // even after a seek. The sum is written out even below zero, as 60 - 30 - 40 gives -10;
        // telling such cuts apart is the job of TrimLeavesNothing.
        int start, end;
        const char *duration;
        const char *seek;
        const char *trim;
    } cases[] = {
        {5, 10, "00:01:00", " -ss 5", " -t 45"},
        {0, 10, "00:01:00", "", " -t 50"},
        {5, 0, "00:01:00", " -ss 5", ""},
        {-3, 10, "00:01:00", "", " -t 50"},
        {30, 40, "00:01:00", " -ss 30", " -t -10"},
        {0, 5, "01:02:03", "", " -t 3718"},
        {0, 0, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trim);
        RenderSettings settings;
        settings.edTimeStart = c.start;
        settings.edTimeEnd = c.end;
        entry.seconds = DurationToSeconds(QString::fromLatin1(c.duration));
        const RenderCommand command = Build(settings);
        // The seek has to come before the source's -i: behind it, ffmpeg would take it as an
        // option of a later file.
        EXPECT_TRUE(
            OptionText(command.arguments).startsWith(QString::fromUtf8(c.seek) + " -i \"C:\\v\\a.mp4\""));
        EXPECT_TRUE(
            OptionText(command.arguments).endsWith("copy" + OutputTrim(c.seek, c.trim) + " -b:v 5000k"));
    }
}

TEST_F(CommandBuilderTest, TrimsAreSourceSecondsAtAnySpeed)
{
    // The seek is in the source's seconds; -t acts on the re-timed output:
    // source seconds x 100 / speed.
    const struct
    {
        // Worked through: (10 - 2) x 100 / 50 is 16, (10 - 2 - 2) x 100 / 200 is 3, and (60 - 5 -
        // 10) x 100 / 150 is 30. The start is never scaled, so a cut of 2 stays "-ss 2" at double
        // speed.
        int start, end, speed;
        const char *duration;
        const char *seek;
        const char *trim;
    } cases[] = {
        {0, 2, 50, "00:00:10", "", " -t 16"},
        {2, 0, 200, "00:00:10", " -ss 2", ""},
        {2, 2, 200, "00:00:10", " -ss 2", " -t 3"},
        {5, 10, 150, "00:01:00", " -ss 5", " -t 30"},
        {1, 0, 7, "00:01:00", " -ss 1", ""},
        {3, 0, 5, "00:01:00", " -ss 3", ""},
        {0, 70, 50, "00:01:00", "", " -t -20"},
        {5, 10, 100, "00:01:00", " -ss 5", " -t 45"},
        // The largest spin values do not overflow.
        {2147483647, 2147483647, 5, "00:01:00", " -ss 2147483647", " -t -85899344680"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trim);
        RenderSettings settings;
        settings.edTimeStart = c.start;
        settings.edTimeEnd = c.end;
        // In the last row the two cuts add up to 4294967294, beyond a 32-bit int. 60 minus that is
        // -4294967234, and x 100 / 5 makes it -85899344680, so the sum needs a wider type from its
        // first step.
        settings.tbVideoSpeed = c.speed;
        entry.seconds = DurationToSeconds(QString::fromLatin1(c.duration));
        const RenderCommand command = Build(settings);
        EXPECT_TRUE(OptionText(command.arguments).startsWith(QString::fromUtf8(c.seek) + " -i "));
        // The spaces around -ss keep "-copypriorss" from being counted as a second seek.
        EXPECT_EQ(OptionText(command.arguments).count(" -ss "), QString(c.seek).isEmpty() ? 0 : 1);
        EXPECT_TRUE(OptionText(command.arguments)
                        .endsWith(OutputTrim(c.start > 0 ? " -ss" : "", c.trim) + " -b:v 5000k"))
            << OptionText(command.arguments).toStdString();
    }
}

// The end cut counts the probe's exact length to the millisecond; a whole
// length gives the very text it always gave.
TEST_F(CommandBuilderTest, EndTrimCountsTheExactLength)
{
    const struct
    {
        // The remainder keeps its fraction: 4.6 - 1 is 3.6, and 4.4004 - 1 - 1 is 2.4004, written
        // as 2.4. Whole results carry no decimal point: (7.5 - 2) x 100 / 50 is "11".
        double seconds;
        int start, end, speed;
        const char *trim;
    } cases[] = {
        {4.6, 0, 1, 100, " -t 3.6"}, {4.4, 0, 1, 100, " -t 3.4"},  {4.4004, 1, 1, 100, " -t 2.4"},
        {10.0, 2, 2, 200, " -t 3"},  {60.0, 5, 10, 150, " -t 30"}, {7.5, 0, 2, 50, " -t 11"},
        {4.6, 2, 0, 100, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trim);
        RenderSettings settings;
        settings.edTimeStart = c.start;
        settings.edTimeEnd = c.end;
        settings.tbVideoSpeed = c.speed;
        entry.seconds = c.seconds;
        const RenderCommand command = Build(settings);
        // Exactly one of the two may be true: either the command has a seek or the start is 0.
        EXPECT_FALSE(OptionText(command.arguments).contains(" -ss ") == (c.start == 0));
        EXPECT_TRUE(OptionText(command.arguments)
                        .endsWith(OutputTrim(c.start > 0 ? " -ss" : "", c.trim) + " -b:v 5000k"))
            << OptionText(command.arguments).toStdString();
    }
}

TEST(TrimRule, CutsThatLeaveNothingOfTheSource)
{
    const struct
    {
        // With a known length, something stays only if the length minus both cuts is above 0. The
        // exact length decides: an end cut of 4 empties a source of 4.0 seconds but not one of
        // 4.6.
        double seconds;
        int start, end;
        bool nothing;
    } cases[] = {
        {4.0, 0, 4, true},                                            // -t 0
        {4.0, 4, 0, true},                                            // start at the end
        {4.0, 9, 0, true},                                            // start past the end
        {4.0, 1, 3, true},                                            // start and end meet
        {4.0, 2, 3, true},                                            // and overlap
        {4.6, 0, 4, false},                                           // 0.6 s stay
        {4.6, 2, 2, false}, {4.0, 0, 0, false}, {4.0, -5, -5, false}, // negative cuts cut nothing
        {0.0, 3, 0, false}, // unknown length: a start cut is ffmpeg's to judge
        {0.0, 0, 1, true},  // but an end cut needs the length
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " " << c.start << " " << c.end);
        EXPECT_EQ(TrimLeavesNothing(c.seconds, c.start, c.end), c.nothing);
        // The message is empty exactly when something stays, so the text and the yes-or-no answer
        // cannot disagree.
        EXPECT_EQ(TrimProblemText(c.seconds, c.start, c.end).isEmpty(), !c.nothing);
    }
}

TEST_F(CommandBuilderTest, AudioIsCopiedUnlessTheContainerCannotTakeIt)
{
    const struct
    {
        // The choice depends on the pair: opus is copied into mp4, becomes MP3 in avi and AAC in
        // flv. An unknown codec, given as an empty name, is copied.
        const char *codec;
        const char *container;
        const char *mapping;
    } cases[] = {
        {"aac", "mp4", " -map 0:a -c:a copy"},        {"pcm_s16le", "mp4", " -map 0:a -c:a aac"},
        {"flac", "mp4", " -map 0:a -c:a aac"},        {"opus", "mp4", " -map 0:a -c:a copy"},
        {"pcm_s16le", "mkv", " -map 0:a -c:a copy"},  {"flac", "mkv", " -map 0:a -c:a copy"},
        {"opus", "avi", " -map 0:a -c:a libmp3lame"}, {"vorbis", "avi", " -map 0:a -c:a copy"},
        {"ac3", "avi", " -map 0:a -c:a copy"},        {"opus", "flv", " -map 0:a -c:a aac"},
        {"vorbis", "flv", " -map 0:a -c:a aac"},      {"ac3", "flv", " -map 0:a -c:a aac"},
        {"flac", "flv", " -map 0:a -c:a aac"},        {"mp3", "flv", " -map 0:a -c:a copy"},
        {"pcm_s16le", "flv", " -map 0:a -c:a aac"},   {"", "flv", " -map 0:a -c:a copy"},
        {"dts", "mp4", " -map 0:a -c:a copy"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " in " + c.container);
        RenderSettings settings;
        settings.cbExtension = c.container;
        entry.audioStreams = {{c.codec}};
        // The label's closing bracket and quotation mark in front and -b:v behind pin the whole
        // audio part, so an additional option between them would fail the test.
        EXPECT_TRUE(OptionText(Build(settings).arguments).contains(QString("]\"") + c.mapping + " -b:v"));
    }
    // The preview's stream is AVI; another speed re-encodes anyway.
    entry.audioStreams = {{"opus"}};
    // The output container is left at its default, where opus would be copied; the preview still
    // encodes it, because it is always piped as AVI.
    RenderSettings settings;
    EXPECT_TRUE(OptionText(Build(settings, true).arguments).contains(" -map 0:a -c:a libmp3lame"));
    settings.tbVideoSpeed = 150;
    // At normal speed opus in flv becomes AAC, but the sound of a re-timed video goes to
    // libmp3lame whatever the container.
    settings.cbExtension = "flv";
    EXPECT_TRUE(OptionText(Build(settings).arguments).contains(" -map \"[audio]\" -c:a libmp3lame"));
}

TEST_F(CommandBuilderTest, ComposingTouchesNoFile)
{
    const RenderSettings settings = WithPictures(1, 5, 1);
    // The picture is really there to be copied; otherwise the empty temporary folder at the end
    // would prove nothing.
    ASSERT_TRUE(PutPicture(folders.FilterDir, "Eski Film", "filter"));
    const OverlayPicturePaths paths{"/run/f.png", "/run/fr.png", "/run/l.png"};
    const RenderCommand command = ComposeRenderCommand(entry, false, settings, paths);
    EXPECT_TRUE(
        OptionText(command.arguments).contains("-i \"/run/f.png\" -i \"/run/fr.png\" -i \"/run/l.png\""));
    EXPECT_TRUE(QDir(folders.TempDir).isEmpty());
}

TEST(OverlayCopies, OneFolderPerRunRemovedWithItAndLeftOnesSwept)
{
    QTemporaryDir dir;
    WorkFolders folders = WorkFolders::Below(dir.path());
    folders.CreateFolders();
    ASSERT_TRUE(PutPicture(folders.LogoDir, "Marka", "logo"));
    const RenderSettings settings = WithPictures(0, 0, 1);
    {
        // This object owns the copies and their folder. The inner block ends its life, so the
        // check after the block sees what its destructor leaves behind.
        const OverlayCopies copies(settings, folders);
        EXPECT_TRUE(copies.Paths().filter.isEmpty());
        EXPECT_EQ(ReadAll(copies.Paths().logo), "logo");
        EXPECT_TRUE(copies.Paths().logo.startsWith(copies.Folder()));
        // A live run's copies survive a sweep.
        RemoveLeftOverlayCopies(folders);
        EXPECT_EQ(ReadAll(copies.Paths().logo), "logo");
    }
    EXPECT_TRUE(QDir(folders.TempDir).isEmpty());
    // A run without pictures makes no folder at all.
    {
        const OverlayCopies none(RenderSettings{}, folders);
        EXPECT_TRUE(QDir(folders.TempDir).isEmpty());
    }
    // What a killed program left: a folder whose lock nobody holds.
    QDir().mkpath(folders.TempDir + "pictures-999999-1-1");
    ASSERT_TRUE(PutPicture(folders.TempDir + "pictures-999999-1-1/", "logo_1", "old"));
    // This one lies directly in the temporary folder, not in a run's own "pictures-" folder, and
    // the sweep must leave it alone.
    ASSERT_TRUE(PutPicture(folders.TempDir, "logo_5", "kept by kalvesta-cli command"));
    RemoveLeftOverlayCopies(folders);
    // Hidden entries are listed too, because QDir::isEmpty by default would pass over a hidden
    // file left behind.
    EXPECT_EQ(QDir(folders.TempDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"logo_5.png"});
}

TEST_F(CommandBuilderTest, LogoSizeTextIsSplitAtTheFirstSmallX)
{
    const struct
    {
        // Without a small x the whole text counts as the height and the width is 0, so "120" gives
        // 0x120. "120X80" has no small x either and is not a number, so both sides are 0.
        const char *scale;
        const char *box;
    } cases[] = {{"120x80", "120x80"}, {"120", "0x120"}, {"120X80", "0x0"}, {"25x25", "25x25"}};
    for (const auto &c : cases) {
        RenderSettings settings;
        settings.cbLogo = 1;
        settings.cbLogoScale = c.scale;
        EXPECT_TRUE(OptionText(Build(settings).arguments)
                        .contains("[1:v] scale=" + QString::fromUtf8(c.box) + pngTail + " [logo]"))
            << c.scale;
    }
}

TEST_F(CommandBuilderTest, PresetAndBitrateAreTakenAsSet)
{
    // The position in this list is the setting's index. Index 5 gives ultrafast again, the same as
    // 0.
    const char *presets[] = {"ultrafast", "veryfast", "medium", "slower", "veryslow", "ultrafast"};
    for (int index = 0; index < 6; ++index) {
        RenderSettings settings;
        settings.cbPreset = index;
        settings.cbBitrate = "1 500$`\"";
        // Called directly, without the read-back check of Build: the bitrate holds a quotation
        // mark, the very sign the text form puts around arguments. In the list it must arrive
        // unchanged as one argument, with only the k added.
        const RenderCommand command = BuildRenderCommand(&entry, false, settings, folders);
        EXPECT_TRUE(OptionText(command.arguments)
                        .contains(QString(" -preset ") + presets[index] + outputTags + " -filter_complex"));
        EXPECT_EQ(command.arguments.mid(command.arguments.size() - 2), QStringList({"-b:v", "1 500$`\"k"}));
    }
}

TEST_F(CommandBuilderTest, SourceWithoutAudioIsNeverAskedForIt)
{
    entry.audioStreams.clear();
    RenderSettings settings;
    // The replacement does nothing if the fragment is not found, so it has to match the audio part
    // of defaultRenderText exactly.
    EXPECT_EQ(OptionText(Build(settings).arguments),
              QString(defaultRenderText).replace(" -map 0:a -c:a copy ", " "));
    settings.tbVideoSpeed = 75;
    const RenderCommand slower = Build(settings);
    EXPECT_FALSE(OptionText(slower.arguments).contains("0:a"));
    EXPECT_FALSE(OptionText(slower.arguments).contains("[audio]"));
    // The frame rate is set after the re-timing, which spreads the frames: 25 a second at speed 75
    // become 18.75, and fps fills them up to 25 again.
    EXPECT_TRUE(OptionText(slower.arguments)
                    .contains("[0:v] setpts=(1/0.75)*PTS, fps=25:round=up, scale=1280x720, "));
}

TEST_F(CommandBuilderTest, SilencedPreviewWithLogoSilencesTheOutputNotTheLogo)
{
    RenderSettings settings;
    // A built-in frame reads the source again, so the inputs are source, source, logo.
    settings.cbFrame = 2;
    settings.cbLogo = 1;
    const QStringList arguments = Build(settings, true).arguments;
    const qsizetype silence = arguments.indexOf("-an");
    ASSERT_GT(silence, 0);
    // -an must follow the last input's path. Placed before an -i, it would silence that input
    // instead of the output.
    EXPECT_EQ(arguments.lastIndexOf("-i"), silence - 2);
    EXPECT_TRUE(arguments[silence - 1].startsWith(folders.TempDir + "logo_"));
}

TEST_F(CommandBuilderTest, FractionsKeepAPointUnderATurkishLocale)
{
    // The default locale belongs to the whole process, so it is kept here and put back for the
    // other tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    RenderSettings settings;
    // Contrast and zoom count in tenths, 15 being 1.5, while speed counts in hundredths, 75 being
    // 0.75. Turkish writes fractions with a comma, which in a filter graph separates filters, so
    // "contrast=1,5" would break the chain apart.
    settings.tbContrast = 15;
    settings.tbZoom = 15;
    settings.tbVideoSpeed = 75;
    // The command has to be built while the Turkish locale is in force; the checks below only read
    // the finished text.
    const QString text = OptionText(Build(settings).arguments);
    QLocale::setDefault(previous);
    EXPECT_TRUE(text.contains("scale=1.5*iw:-1, crop=trunc(iw/1.5):trunc(ih/1.5), "
                              "eq=gamma=1:contrast=1.5:brightness=0:saturation=1:gamma_r=1:gamma_g=1:gamma_b="
                              "1, pad=1280:720:0:0, "));
    EXPECT_TRUE(text.contains("[0:a]atempo=0.75 [audio]; [0:v] setpts=(1/0.75)*PTS, "));
}

TEST_F(CommandBuilderTest, NoEntryGivesNothingAndCopiesNothing)
{
    const RenderSettings settings = WithPictures(1, 0, 0);
    // With the chosen filter present in the library, the empty temporary folder shows that a null
    // entry ends the build before any copying.
    ASSERT_TRUE(PutPicture(folders.FilterDir, "Eski Film", "filter"));
    const RenderCommand command = BuildRenderCommand(nullptr, false, settings, folders);
    EXPECT_TRUE(command.isEmpty());
    EXPECT_TRUE(OptionText(command.arguments).isEmpty());
    EXPECT_TRUE(QDir(folders.TempDir).isEmpty());
}

TEST_F(CommandBuilderTest, ChosenPicturesAreCopiedUnderOneTick)
{
    ASSERT_TRUE(PutPicture(folders.FilterDir, "Eski Film", "filter"));
    ASSERT_TRUE(PutPicture(folders.FrameDir, "Altın", "frame"));
    ASSERT_TRUE(PutPicture(folders.LogoDir, "Marka", "logo"));
    RenderSettings settings = WithPictures(1, 5, 1);
    const QString tick = TickOf(Build(settings));
    ASSERT_FALSE(tick.isEmpty());
    // The number read from the command must also be the one on disk, or ffmpeg would be pointed at
    // files that do not exist.
    EXPECT_EQ(ReadAll(folders.TempDir + "filter_" + tick + ".png"), "filter");
    EXPECT_EQ(ReadAll(folders.TempDir + "frame_" + tick + ".png"), "frame");
    EXPECT_EQ(ReadAll(folders.TempDir + "logo_" + tick + ".png"), "logo");
    EXPECT_EQ(QDir(folders.TempDir).entryList(QDir::Files).size() % 3, 0);
}

TEST_F(CommandBuilderTest, BuiltInFrameCopiesNoPicture)
{
    // A library picture with the built-in frame's very name: it must stay uncopied, because the
    // index decides and not the text.
    ASSERT_TRUE(PutPicture(folders.FrameDir, "Kalvesta Özel 3", "not a built-in frame"));
    RenderSettings settings;
    settings.cbFrame = 3;
    settings.cbFrameText = "Kalvesta Özel 3";
    Build(settings);
    EXPECT_TRUE(QDir(folders.TempDir).isEmpty());
}

TEST(OverlayPictures, CopyReplacesAnOlderCopyAndAFailedCopyKeepsIt)
{
    QTemporaryDir dir;
    WorkFolders folders = WorkFolders::Below(dir.path());
    folders.CreateFolders();
    const RenderSettings settings = WithPictures(0, 0, 1);
    // The tick is handed in, so every round writes to the same path. QFile::copy by itself refuses
    // an existing target, so the second round shows that the older copy is replaced.
    const QString copy = folders.TempDir + TempPictureName("logo", "77");
    EXPECT_EQ(copy, folders.TempDir + "logo_77.png");
    for (const QByteArray &content : {QByteArray("first"), QByteArray("second")}) {
        ASSERT_TRUE(PutPicture(folders.LogoDir, "Marka", content));
        CopyOverlayPictures(settings, folders, "77");
        EXPECT_EQ(ReadAll(copy), content);
    }
    // With its source gone the copy cannot be made, and the earlier one must still be there: it
    // may not be given up before a new one is possible.
    QFile::remove(folders.LogoDir + "Marka.png");
    CopyOverlayPictures(settings, folders, "77");
    EXPECT_EQ(ReadAll(copy), "second");
}

TEST(OverlayPictures, TicksNeverGoBack)
{
    const qint64 first = TickText().toLongLong();
    const qint64 second = TickText().toLongLong();
    // A text that is not a number converts to 0, so this also checks the format. Two calls may
    // give the same tick, hence no strict increase below.
    EXPECT_GT(first, 0);
    EXPECT_GE(second, first);
}
