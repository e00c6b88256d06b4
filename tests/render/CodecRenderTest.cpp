// Each video codec renders in each container that holds it, through
// `kalvesta-cli render` and through the render window, and the output
// decodes cleanly with the codec, tag and sound the container needs.
#include "encoding/RenderSettingsText.h"
#include "tests/render/RenderCliFixture.h"
#include "tests/render/WindowRun.h"
#include "tests/support/MediaCheck.h"
#include "videolist/MediaProbe.h"

namespace {

struct CodecCase
{
    const char *codec;     // "Video Kodeği"
    const char *container; // "container"
    const char *mode;      // "Kalite Ayarı"
    const char *probed;    // ffprobe's codec_name of the output's video
};

// Every codec in every container that takes it. H.264 at a bitrate is what
// every other test renders; here it is asked for by its quality, so that
// avi and flv are given libx264 by name.
const CodecCase cases[] = {
    {"H.264", "mp4", "Kalite", "h264"},  {"H.264", "mkv", "Kalite", "h264"},
    {"H.264", "mov", "Bitrate", "h264"}, {"H.264", "avi", "Kalite", "h264"},
    {"H.264", "flv", "Kalite", "h264"},  {"H.265", "mp4", "Kalite", "hevc"},
    {"H.265", "mkv", "Bitrate", "hevc"}, {"H.265", "mov", "Kalite", "hevc"},
    {"AV1", "mp4", "Bitrate", "av1"},    {"AV1", "mkv", "Kalite", "av1"},
    {"AV1", "webm", "Kalite", "av1"},    {"VP9", "webm", "Kalite", "vp9"},
};

QStringList Options(const CodecCase &c)
{
    return {"--set", QStringLiteral("video-codec=") + QLatin1String(c.codec),
            "--set", QStringLiteral("container=") + QLatin1String(c.container),
            "--set", QStringLiteral("quality-mode=") + QLatin1String(c.mode)};
}

// What each output must be, whichever path made it.
void CheckOutput(const QString &path, const CodecCase &c)
{
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(MediaCheck::StreamValue(path, "v:0", "codec_name"), QLatin1String(c.probed));
    EXPECT_EQ(MediaCheck::DecodeErrors(path), QString());
    // The container's length, sound included (avi pads its sound by a frame or two).
    EXPECT_NEAR(MediaCheck::FileSeconds(path), 1.0, 0.15);
    const QString container = QLatin1String(c.container);
    const bool apple = container == "mp4" || container == "mov";
    if (QLatin1String(c.probed) == QLatin1String("hevc"))
        EXPECT_EQ(MediaCheck::StreamValue(path, "v:0", "codec_tag_string"), apple ? "hvc1" : "[0][0][0][0]");
    // WebM holds Opus or Vorbis only: the source's AAC is encoded to Opus.
    if (container == "webm")
        EXPECT_EQ(MediaCheck::StreamValue(path, "a:0", "codec_name"), "opus");
    else
        EXPECT_EQ(MediaCheck::StreamCount(path, "audio"), 1);
}

class CodecRender : public RenderCli
{
};

TEST_F(CodecRender, EachCodecRendersInEachContainerThatHoldsIt)
{
    const QString source = clip("clip.mp4", 1);
    for (const CodecCase &c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " in " + c.container + ", " + c.mode);
        const QString output = outputFolder + QStringLiteral("/clip.") + QLatin1String(c.container);
        const CliResult result =
            render({source}, Options(c) + QStringList{"--print-commands", "--set", "speed-preset=En Hızlı"});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // Constant quality is asked for by its value alone, never by a bitrate.
        const bool quality = QLatin1String(c.mode) == QLatin1String("Kalite");
        EXPECT_EQ(result.out.contains(" -b:v 500k "), !quality) << result.out.toStdString();
        EXPECT_EQ(result.out.contains(" -crf "), quality) << result.out.toStdString();
        CheckOutput(output, c);
        QFile::remove(output);
    }
}

// The window's path runs the same job runner on the same commands: one codec
// the window has never written before is enough to show it.
TEST_F(CodecRender, TheRenderWindowWritesTheChosenCodec)
{
    const QString source = clip("window.mp4", 1);
    const CodecCase c{"AV1", "webm", "Kalite", "av1"};
    const RenderSettings settings = ReadRenderSettings(
        {"size=240p", "video-codec=AV1", "container=webm", "quality-mode=Kalite"}, PictureItems{});
    ASSERT_EQ(RenderInWindow(tw, {ProbeVideoFile(tw.workspace, source)}, settings, outputFolder), 1);
    CheckOutput(outputFolder + "/window.webm", c);
}

// An intro is joined in the chosen encoder, with the container's own sound:
// H.265 tagged for Apple in mp4, VP9 with Opus in webm (from AAC parts).
TEST_F(CodecRender, AnIntroIsJoinedInTheChosenCodec)
{
    const QString intro = tw.workspace.folders.IntroDir + "opening.mp4";
    QDir().mkpath(QFileInfo(intro).path());
    ASSERT_TRUE(TestMedia::MakeClip(intro, 0.6, true, "160x120"));
    const QString source = clip("shop.mp4", 1);
    for (const CodecCase &c :
         {CodecCase{"H.265", "mp4", "Kalite", "hevc"}, CodecCase{"VP9", "webm", "Bitrate", "vp9"}}) {
        SCOPED_TRACE(std::string(c.codec) + " in " + c.container);
        const CliResult result = render(
            {source}, Options(c) + QStringList{"--set", "intro=opening", "--set", "speed-preset=En Hızlı"});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QString output = outputFolder + QStringLiteral("/shop.") + QLatin1String(c.container);
        EXPECT_EQ(MediaCheck::StreamValue(output, "v:0", "codec_name"), QLatin1String(c.probed));
        EXPECT_EQ(MediaCheck::DecodeErrors(output), QString());
        EXPECT_NEAR(MediaCheck::VideoSeconds(output), 1.6, 0.1);
        EXPECT_EQ(MediaCheck::StreamValue(output, "v:0", "color_transfer"), "bt709");
        if (QLatin1String(c.probed) == QLatin1String("hevc"))
            EXPECT_EQ(MediaCheck::StreamValue(output, "v:0", "codec_tag_string"), "hvc1");
        EXPECT_EQ(MediaCheck::StreamValue(output, "a:0", "codec_name"),
                  QLatin1String(c.container) == QLatin1String("webm") ? "opus" : "aac");
    }
}

} // namespace
