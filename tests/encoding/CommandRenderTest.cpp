// The built commands run through the real ffmpeg on tiny generated clips: each
// combination of settings must render, and the output must have the render
// size and the length the settings ask for.
#include "encoding/CommandBuilder.h"
#include "tests/encoding/OptionText.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tools/LineList.h"
#include "tools/ToolRunner.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Length of the generated clips. The expected lengths in the tables and the seconds in Entry are
// written out as 2, so they have to change together with it.
constexpr double clipSeconds = 2;
const QString filterName = QStringLiteral("Eski Film");
const QString frameName = QStringLiteral("Altın Çerçeve");
const QString logoName = QStringLiteral("Marka Logo");

// One row of the table: change edits the small base settings, the last two fields say which source
// goes in and how long the result must be. The name also becomes part of the output file name and
// of the test name, so it has to be unique and hold only letters, digits and underscores.
struct RenderCase
{
    const char *name;
    std::function<void(RenderSettings &)> change;
    bool sourceHasAudio;
    double expectedSeconds;
};

// GoogleTest picks up this operator and prints the row's name in its messages instead of a dump of
// the object's bytes.
std::ostream &operator<<(std::ostream &out, const RenderCase &c)
{
    return out << c.name;
}

class CommandRenderTest : public ::testing::TestWithParam<RenderCase>
{
protected:
    // Runs once per suite, not per test, so the tests share these sources and must leave them
    // unchanged. GoogleTest counts the parameterised tests and the plain TEST_F as two suites:
    // setup and teardown run for each, and the static members are filled anew.
    static void SetUpTestSuite()
    {
        workspace = new TestWorkspace;
        const WorkFolders &folders = workspace->workspace.folders;
        // Blanks, quotes and "$" in the path: it must reach ffmpeg as one argument.
        const QString sources = workspace->path("kaynak klasör $HOME");
        QDir().mkpath(sources);
        withAudio = sources + "/klip \"sesli\" 'a'.mp4";
        withoutAudio = sources + "/klip sessiz.mp4";
        ASSERT_TRUE(TestMedia::MakeClip(withAudio, clipSeconds, true, "160x120"));
        ASSERT_TRUE(TestMedia::MakeClip(withoutAudio, clipSeconds, false, "160x120"));
        // The file names must match the texts set in SmallRender. None of the three pictures has
        // the render size of 426x240.
        ASSERT_TRUE(TestMedia::MakePng(folders.FilterDir + filterName + ".png", 64, 48));
        ASSERT_TRUE(TestMedia::MakePng(folders.FrameDir + frameName + ".png", 320, 240));
        ASSERT_TRUE(TestMedia::MakePng(folders.LogoDir + logoName + ".png", 32, 32));
    }
    static void TearDownTestSuite()
    {
        delete workspace;
        workspace = nullptr;
    }

    // The picture names are filled in for every test but show nothing by themselves: a case
    // switches a picture on with cbFilter, cbFrame or cbLogo.
    static RenderSettings SmallRender()
    {
        RenderSettings settings;
        settings.cbRenderScale = 6; // 240p
        settings.cbBitrate = "300";
        settings.cbFilterText = filterName;
        settings.cbFrameText = frameName;
        settings.cbLogoText = logoName;
        return settings;
    }

    // The entry is written by hand, not probed, so its audio list must agree with the file it
    // names: a command that maps sound from the silent clip would make ffmpeg fail.
    static VideoEntry Entry(bool sourceHasAudio)
    {
        VideoEntry entry;
        entry.Caption = sourceHasAudio ? withAudio : withoutAudio;
        entry.seconds = 2;
        entry.audioStreams = sourceHasAudio ? QList<AudioStream>{{"aac"}} : QList<AudioStream>{};
        return entry;
    }

    // Without a pipe program this is a single ffmpeg run. The preview test names a second program,
    // which reads ffmpeg's output from its standard input.
    static ToolRun RunFfmpeg(const QStringList &arguments, const QString &pipeProgram = {},
                             const QStringList &pipeArguments = {})
    {
        const Workspace &ws = workspace->workspace;
        return RunToolAndWait(
            ToolCommand{ws.ToolPath(ws.tools.FFMpeg), arguments, pipeProgram, pipeArguments},
            ws.folders.TempDir);
    }

    // One ffprobe run for size, streams and length: every process counts when
    // the table is long.
    static void ExpectMedia(const QString &path, const QString &size, double seconds, bool audio)
    {
        const QStringList lines =
            TestMedia::Probe(path, "stream=codec_type,width,height:format=duration").split('\n');
        EXPECT_EQ(ValueOf(lines, "width") + "x" + ValueOf(lines, "height"), size);
        // The tolerance grows with the length: 0.3 s at 2 s, 2.2 s at 40 s. A trim without effect
        // still fails, as 2 s is far outside 1 s ± 0.25 s.
        EXPECT_NEAR(ValueOf(lines, "duration").toDouble(), seconds, 0.2 + seconds * 0.05);
        // Works both ways: lost sound fails, and so does sound that should not be there.
        EXPECT_EQ(lines.contains("codec_type=audio"), audio);
    }

    static inline TestWorkspace *workspace = nullptr;
    static inline QString withAudio;
    static inline QString withoutAudio;
};

TEST_P(CommandRenderTest, FfmpegRendersTheCommand)
{
    const RenderCase &c = GetParam();
    RenderSettings settings = SmallRender();
    // Applied after the base settings, so a row can override any of them.
    c.change(settings);
    const VideoEntry entry = Entry(c.sourceHasAudio);
    const RenderCommand command = BuildRenderCommand(&entry, false, settings, workspace->workspace.folders);
    const QString output = workspace->workspace.folders.TempDir + "out_" + c.name + ".mp4";

    // The built arguments end before the output path, which is added here. "-y" lets ffmpeg
    // overwrite a file without asking.
    const ToolRun run = RunFfmpeg(QStringList{"-y"} + command.arguments + QStringList{output});
    // Fatal, because probing a file that was never written would only add misleading failures. The
    // end of the output is kept, where ffmpeg reports why it stopped.
    ASSERT_TRUE(run.succeeded()) << OptionText(command.arguments).toStdString() << "\n"
                                 << run.lines.join('\n').right(1500).toStdString();
    // One size fits the whole table, since no row touches the render scale: crop, zoom, frames and
    // speed must not change the output's size.
    ExpectMedia(output, "426x240", c.expectedSeconds, c.sourceHasAudio);
}

// The expected length is the clip's 2 s divided by the speed factor: 150 gives 2 / 1.5 = 1.33 s, 5
// gives 2 / 0.05 = 40 s. The trims leave 1 s.
const RenderCase renderCases[] = {
    // Plain commands and the audio of the source.
    {"defaults", [](RenderSettings &) {}, true, 2},
    {"silent_source", [](RenderSettings &) {}, false, 2},
    // Every colour effect, in two groups; flips, crop, zoom and colour correction.
    {"effects_first_half",
     [](RenderSettings &s) {
         // Switched on together, so the effects also have to work one after another in a single
         // chain.
         s.cbGreyscale = s.cbNegative = s.cbThermography = s.cbBadDream = s.cbLSD = true;
     },
     true, 2},
    {"effects_second_half",
     [](RenderSettings &s) { s.cbSepia = s.cbPosterize = s.cbVintage = s.cbVignette = true; }, true, 2},
    {"flip_crop_zoom_colour",
     [](RenderSettings &s) {
         s.cbFlipVideo = 3;
         s.edCropLeft = 20;
         s.edCropTop = 10;
         // The sliders count in tenths and the three colour gammas in hundredths: zoom 15 is a
         // factor of 1.5, red 80 is 0.8.
         s.tbZoom = 15;
         s.tbContrast = 15;
         s.tbBrightness = -2;
         s.tbSaturation = 20;
         s.tbGamma = 12;
         s.tbGammaRed = 80;
         s.tbGammaGreen = 90;
         s.tbGammaBlue = 70;
     },
     true, 2},
    // Built-in frames and frame pictures in both modes.
    {"builtin1_front", [](RenderSettings &s) { s.cbFrame = 1; }, true, 2},
    {"builtin2_front_flip", [](RenderSettings &s) { s.cbFrame = 2, s.cbFlipVideo = 1; }, true, 2},
    {"builtin3_front", [](RenderSettings &s) { s.cbFrame = 3; }, true, 2},
    {"builtin4_front", [](RenderSettings &s) { s.cbFrame = 4; }, true, 2},
    // Behind the video every built-in frame is the same plain source: one case serves.
    {"builtin3_behind", [](RenderSettings &s) { s.cbFrame = 3, s.cbVideoFront = 0; }, true, 2},
    {"picture_front", [](RenderSettings &s) { s.cbFrame = 5, s.cbVideoPosition = 9; }, true, 2},
    {"picture_behind", [](RenderSettings &s) { s.cbFrame = 5, s.cbVideoFront = 0, s.cbVideoPosition = 0; },
     true, 2},
    // Filter and logo at several positions, with and without a frame.
    {"filter_logo_coordinates",
     [](RenderSettings &s) {
         // Position 0 takes the coordinates as they are. At 30:-5 the top five rows of the logo
         // fall outside the picture, which ffmpeg must accept.
         s.cbFilter = 1, s.cbLogo = 1, s.cbLogoPosition = 0;
         s.edLogoPositionX = 30, s.edLogoPositionY = -5;
     },
     true, 2},
    {"filter_logo_bottom_right",
     [](RenderSettings &s) { s.cbFilter = 1, s.cbLogo = 1, s.cbLogoPosition = 9; }, true, 2},
    {"filter_frame_logo_speed",
     [](RenderSettings &s) {
         s.cbFilter = 1, s.cbFrame = 5, s.cbLogo = 1, s.cbLogoPosition = 5, s.cbLogoScale = "40x20";
         s.tbVideoSpeed = 150;
     },
     true, 2 / 1.5},
    // Speeds: the audio is re-timed with the video, or left out when there is none.
    {"speed_5", [](RenderSettings &s) { s.tbVideoSpeed = 5; }, true, 40},
    {"speed_75", [](RenderSettings &s) { s.tbVideoSpeed = 75; }, true, 2 / 0.75},
    {"speed_200", [](RenderSettings &s) { s.tbVideoSpeed = 200; }, true, 1},
    {"speed_75_silent_source", [](RenderSettings &s) { s.tbVideoSpeed = 75; }, false, 2 / 0.75},
    {"speed_5_builtin_frame", [](RenderSettings &s) { s.tbVideoSpeed = 5, s.cbFrame = 2; }, false, 40},
    // Trims.
    {"trim_start", [](RenderSettings &s) { s.edTimeStart = 1; }, true, 1},
    {"trim_end", [](RenderSettings &s) { s.edTimeEnd = 1; }, true, 1},
};

// The last argument names each test after its row instead of its index, so a single case can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Settings, CommandRenderTest, ::testing::ValuesIn(renderCases),
                         [](const ::testing::TestParamInfo<RenderCase> &info) { return info.param.name; });

// A preview's AVI stream goes to a stand-in player that stores it, so the
// stream itself can be checked: the preview size, and sound only when wanted.
TEST_F(CommandRenderTest, PreviewStreamsIntoThePlayer)
{
    const struct
    {
        const char *name;
        bool silent;
        int speed;
        bool expectAudio;
        double seconds;
    } cases[] = {
        {"preview_silent_logo", true, 100, false, 2},
        {"preview_sound_logo", false, 100, true, 2},
        {"preview_silent_speed", true, 75, false, 2 / 0.75},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RenderSettings settings = SmallRender();
        settings.cbPreviewScale = 6;
        // Differs from the preview scale on purpose of the check below: 426x240 can only come out
        // if the preview's own scale was used.
        settings.cbRenderScale = 3;
        settings.cbPreviewNoAudio = c.silent;
        settings.tbVideoSpeed = c.speed;
        settings.cbLogo = 1;
        settings.cbFrame = 1;
        // The source has sound in every case, so a silent stream is the work of cbPreviewNoAudio.
        const VideoEntry entry = Entry(true);
        const RenderCommand command =
            BuildRenderCommand(&entry, true, settings, workspace->workspace.folders);
        // The player must be told to read standard input. Its arguments are not used further, as
        // ffmpeg takes its place below.
        ASSERT_EQ(command.playerArguments.first(), "-");
        const QString stream = workspace->workspace.folders.TempDir + c.name + ".avi";
        const Workspace &ws = workspace->workspace;
        // The second ffmpeg stores the piped stream with "-c copy", without encoding it again, so
        // size and sound are measured as the player would receive them.
        const ToolRun run = RunFfmpeg(command.arguments, ws.ToolPath(ws.tools.FFMpeg),
                                      {"-y", "-i", "-", "-c", "copy", stream});
        ASSERT_TRUE(run.succeeded()) << OptionText(command.arguments).toStdString() << "\n"
                                     << run.lines.join('\n').right(1500).toStdString();
        ExpectMedia(stream, "426x240", c.seconds, c.expectAudio);
    }
}

} // namespace
