// The graph and the audio mapping follow the source: its frame rate, its shape
// by "Görüntü Oranı", its scan type and each of its audio codecs; sources of
// the box's shape at 25 fps, and entries of unknown shape and rate, are
// simply scaled.
#include "encoding/AudioCopy.h"
#include "encoding/CommandBuilder.h"
#include "encoding/FilterGraph.h"
#include "encoding/PngSize.h"
#include "encoding/SourceTraits.h"
#include "tests/encoding/OptionText.h"
#include "tests/support/MediaCheck.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sources tagged BT.709 limited, so that only their shape and rate decide.
VideoEntry Source(int width, int height, Rational rate = {25, 1})
{
    VideoEntry entry;
    entry.colour.matrix = ColourMatrix::Bt709;
    entry.colour.range = ColourRange::Limited;
    entry.Caption = "/v/a.mp4";
    entry.seconds = 10;
    entry.width = width;
    entry.height = height;
    entry.frameRate = rate;
    return entry;
}

QString Graph(const VideoEntry &entry, const RenderSettings &settings = {}, bool preview = false)
{
    const RenderGeometry geometry = ComputeRenderGeometry(settings, preview);
    return BuildFilterGraph(settings, preview, geometry, DescribeSource(entry)).text;
}

QString CanvasGraph(const VideoEntry &entry, const RenderSettings &settings = {})
{
    const RenderGeometry geometry = ComputeRenderGeometry(settings, false);
    return BuildCanvasGraph(settings, false, geometry, DescribeSource(entry)).text;
}

// Without a frame the video covers the output and is the first base itself.
QString PlainChain(const QString &chain, const QString &rate = "25")
{
    return "[0:v] fps=" + rate + ", " + chain + ", format=yuv420p, setsar=1[base1]";
}

const QString plainScale = PlainChain("scale=1280x720");
// A PNG is turned into the output's BT.709 values as it is scaled.
const QString pngTail = ":out_color_matrix=bt709:out_range=tv, format=yuva420p";
const QString fit720 = "scale=w='trunc(min(1280,720*dar)/2)*2':h='trunc(min(720,1280/dar)/2)*2', setsar=1";

} // namespace

TEST(SourceShapeGraph, SourcesOfTheBoxShapeAt25FpsAndUnknownSourcesAreSimplyScaled)
{
    // 854x480 is within 1 % of 16:9; 50/2 is 25; 90000/1 is a time base, not a rate.
    const VideoEntry sources[] = {
        Source(1920, 1080), Source(1280, 720),           Source(854, 480),
        Source(0, 0, {}),   Source(1920, 1080, {50, 2}), Source(1920, 1080, {90000, 1})};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Graph(sources[i]), plainScale) << i;
    for (int mode = 0; mode < 4; ++mode) {
        RenderSettings settings;
        settings.cbAspectMode = mode;
        EXPECT_EQ(Graph(Source(1920, 1080), settings), plainScale) << mode;
        EXPECT_EQ(Graph(Source(0, 0), settings), plainScale) << mode;
    }
}

TEST(SourceShapeGraph, TheOutputRunsAtTheSourceRate)
{
    const struct
    {
        Rational rate;
        const char *text;
    } cases[] = {
        {{30000, 1001}, "30000/1001"},
        {{30, 1}, "30"},
        {{60, 2}, "30"},
        {{1, 1}, "1"},
        {{120, 1}, "120"},
        {{25, 1}, ""},
        {{50, 2}, ""},
        {{0, 0}, ""},
        {{24, 0}, ""},
        {{90000, 1}, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CanvasRateText(c.rate), c.text) << c.rate.num << "/" << c.rate.den;
        const QString canvas = QString(c.text).isEmpty()
                                   ? "color=size=1280x720 [base1]; "
                                   : "color=size=1280x720:rate=" + QString(c.text) + " [base1]; ";
        EXPECT_TRUE(CanvasGraph(Source(1280, 720, c.rate)).startsWith(canvas))
            << CanvasGraph(Source(1280, 720, c.rate)).toStdString();
        // Without the canvas, fps keeps its rate; 25 is the canvas's own.
        const QString rate = QString(c.text).isEmpty() ? "25" : c.text;
        EXPECT_EQ(Graph(Source(1280, 720, c.rate)), PlainChain("scale=1280x720", rate));
    }
}

TEST(SourceShapeGraph, EachModeShapesASourceOfAnotherShape)
{
    const QString cover = "scale=w='ceil(max(1280,720*dar)/2)*2':h='ceil(max(720,1280/dar)/2)*2'";
    const struct
    {
        int mode;
        const char *chain;
    } cases[] = {
        {0, "scale=w='trunc(min(1280,720*dar)/2)*2':h='trunc(min(720,1280/dar)/2)*2', setsar=1, "
            "pad=1280:720:(ow-iw)/2:(oh-ih)/2"},
        {1, "split [fit][fill]; [fill] scale=w='ceil(max(1280,720*dar)/2)*2':"
            "h='ceil(max(720,1280/dar)/2)*2', crop=1280:720, setsar=1, "
            "boxblur=lr='min(w,h)/20':lp=2:cr='min(cw,ch)/20':cp=2 [blurred]; [fit] "
            "scale=w='trunc(min(1280,720*dar)/2)*2':h='trunc(min(720,1280/dar)/2)*2', setsar=1 [fitted]; "
            "[blurred][fitted] overlay=(W-w)/2:(H-h)/2"},
        {2, "scale=w='ceil(max(1280,720*dar)/2)*2':h='ceil(max(720,1280/dar)/2)*2', crop=1280:720, "
            "setsar=1"},
        {3, "scale=1280x720"},
        {7, "scale=w='trunc(min(1280,720*dar)/2)*2':h='trunc(min(720,1280/dar)/2)*2', setsar=1, "
            "pad=1280:720:(ow-iw)/2:(oh-ih)/2"}, // no such item: as "Sığdır"
    };
    VideoEntry rotated = Source(1920, 1080);
    rotated.rotation = 90;
    VideoEntry anamorphic = Source(720, 576);
    anamorphic.sampleAspect = {16, 15};
    for (const auto &c : cases) {
        RenderSettings settings;
        settings.cbAspectMode = c.mode;
        for (const VideoEntry &source : {Source(1080, 1920), rotated, Source(640, 480), anamorphic}) {
            const QString graph = Graph(source, settings);
            EXPECT_EQ(graph, PlainChain(c.chain)) << c.mode;
            EXPECT_TRUE(CanvasGraph(source, settings)
                            .contains("[0:v] " + QString(c.chain) +
                                      "[video]; [base1][video] overlay=0:0:shortest=1 [base2]"))
                << c.mode;
        }
    }
}

TEST(SourceShapeGraph, ShapeWorksWithFramesCropFlipsZoomEffectsAndInterlacing)
{
    RenderSettings settings;
    settings.cbFrame = 7; // a frame picture: the box is the video box, the bars let the frame show
    settings.edCropLeft = 40;
    settings.cbFlipVideo = 1;
    settings.tbZoom = 15;
    settings.cbSepia = true;
    VideoEntry source = Source(1080, 1920, {30, 1});
    source.fieldOrder = "bb";
    EXPECT_EQ(Graph(source, settings).section("; [1:v]", 0, 0),
              "color=size=1280x720:rate=30 [base1]; [0:v] yadif=mode=send_frame:deint=interlaced, "
              "crop=in_w-40:in_h, scale=w='trunc(min(896,504*dar)/2)*2':h='trunc(min(504,896/dar)/2)*2', "
              "setsar=1, hflip, colorchannelmixer=.393:.769:.189:0:.349:.686:.168:0:.272:.534:.131, "
              "scale=1.5*iw:-1, crop=trunc(iw/1.5):trunc(ih/1.5), format=yuva420p, "
              "pad=896:504:(ow-iw)/2:(oh-ih)/2:color=black@0[video]");
    source.fieldOrder = "progressive";
    EXPECT_FALSE(Graph(source, settings).contains("yadif"));
    source.fieldOrder = "unknown";
    EXPECT_FALSE(Graph(source, settings).contains("yadif"));
}

TEST(SourceShapeGraph, PortraitAndSquareOutputsPlacePicturesInTheirBox)
{
    RenderSettings settings;
    settings.cbRenderScale = 7; // "1080p Dikey"
    settings.cbFilter = settings.cbFrame = settings.cbLogo = 5;
    const QString graph = Graph(Source(1080, 1920), settings);
    EXPECT_TRUE(graph.startsWith("color=size=1080x1920 [base1]; [0:v] scale=756x1344[video]; "
                                 "[1:v] scale=756x1344" +
                                 pngTail + " [filter]; [2:v] scale=1080x1920" + pngTail +
                                 " [frame]; [3:v] scale=50x50" + pngTail + " [logo]"))
        << graph.toStdString();
    settings.cbRenderScale = 9; // "Kare 1080": a landscape source is fitted into the square
    settings.cbFrame = settings.cbFilter = 0;
    EXPECT_TRUE(Graph(Source(1920, 1080), settings)
                    .contains("scale=w='trunc(min(1080,1080*dar)/2)*2':h='trunc(min(1080,1080/dar)/2)*2'"));
}

TEST(SourceShapeGraph, PreviewOfAnotherShapeShowsTheRendersShape)
{
    const struct
    {
        int render, preview;
        const char *size;
    } cases[] = {
        {3, 5, "640x360"},  // landscape pairs keep the chosen size
        {3, 4, "854x480"},  // within 1 %: exactly as chosen
        {7, 5, "202x360"},  // a portrait render at "360p"
        {9, 5, "360x360"},  // a square render at "360p"
        {3, 8, "720x404"},  // a landscape render at "720p Dikey"
        {7, 8, "720x1280"}, // both portrait
    };
    for (const auto &c : cases) {
        RenderSettings settings;
        settings.cbRenderScale = c.render;
        settings.cbPreviewScale = c.preview;
        EXPECT_EQ(ComputeRenderGeometry(settings, true).outputSizeText, c.size)
            << c.render << "/" << c.preview;
    }
}

TEST(SourceShapeGraph, LogoKeepsItsShapeInsideItsBox)
{
    const struct
    {
        PixelSize box, picture, fitted;
    } cases[] = {
        {{100, 100}, {200, 100}, {100, 50}}, {{100, 100}, {100, 200}, {50, 100}},
        {{50, 50}, {64, 64}, {50, 50}},      {{50, 50}, {64, 48}, {50, 38}},
        {{120, 80}, {0, 0}, {120, 80}},      {{0, 120}, {200, 100}, {0, 120}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitInside(c.box, c.picture).text(), c.fitted.text()) << c.box.text().toStdString();

    QTemporaryDir dir;
    const QString wide = dir.filePath("wide.png");
    ASSERT_TRUE(MediaCheck::RunFfmpeg({"-f", "lavfi", "-i", "color=s=200x100", "-frames:v", "1", wide}));
    EXPECT_EQ(PngSize(wide).text(), "200x100");
    EXPECT_EQ(PngSize(dir.filePath("missing.png")).text(), "0x0");
    RenderSettings settings;
    settings.cbLogo = 1;
    settings.cbLogoScale = "100x100";
    settings.cbPreviewScale = 5;
    const OverlayPicturePaths pictures{{}, {}, wide};
    const WorkFolders folders;
    EXPECT_TRUE(OptionText(ComposeRenderCommand(Source(1280, 720), false, settings, pictures).arguments)
                    .contains("[1:v] scale=100x50" + pngTail + " [logo]"));
    // The preview shrinks the fitted logo like every other pixel value; its
    // BT.601 values are what ffmpeg makes of a PNG unasked.
    EXPECT_TRUE(OptionText(ComposeRenderCommand(Source(1280, 720), true, settings, pictures).arguments)
                    .contains("[1:v] scale=50x25 [logo]"));
}

TEST(SourceShapeGraph, EveryAudioTrackIsCopiedOrEncodedByItsOwnCodec)
{
    const struct
    {
        const char *container;
        QStringList codecs;
        const char *mapping;
    } cases[] = {
        {"mp4", {"aac"}, " -map 0:a -c:a copy"},
        {"mp4", {"aac", "mp3"}, " -map 0:a -c:a copy"},
        {"mp4", {"pcm_s24le"}, " -map 0:a -c:a aac"},
        {"mp4", {"wmav2", "pcm_s16be"}, " -map 0:a -c:a aac"},
        {"mp4", {"aac", "pcm_s24le"}, " -map 0:a -c:a:0 copy -c:a:1 aac"},
        {"mp4", {"truehd", "ac3", "flac"}, " -map 0:a -c:a:0 aac -c:a:1 copy -c:a:2 aac"},
        {"avi", {"opus", "mp3"}, " -map 0:a -c:a:0 libmp3lame -c:a:1 copy"},
        {"mkv", {"wmav2", "pcm_s24le"}, " -map 0:a -c:a copy"},
        {"flv", {"somethingnew"}, " -map 0:a -c:a aac"},
        {"mp4", {}, " -map 0:a -c:a copy"}, // never probed: copied as always
    };
    for (const auto &c : cases) {
        const QStringList mapping = AudioTrackMapping(c.container, c.codecs);
        EXPECT_EQ(OptionText(mapping), c.mapping) << c.container << " " << c.codecs.join(',').toStdString();
        EXPECT_EQ(mapping.join(' '), QString(c.mapping).trimmed());
    }
    VideoEntry entry = Source(1280, 720);
    entry.audioStreams = {{"aac"}, {"pcm_s24le"}};
    RenderSettings settings;
    EXPECT_TRUE(OptionText(ComposeRenderCommand(entry, false, settings, {}).arguments)
                    .contains("\"[base1]\" -map 0:a -c:a:0 copy -c:a:1 aac -b:v 5000k"));
    settings.tbVideoSpeed = 150; // another speed keeps the tempo path
    EXPECT_TRUE(OptionText(ComposeRenderCommand(entry, false, settings, {}).arguments)
                    .contains(" -map \"[audio]\" -c:a libmp3lame"));
}

// The shape is judged after the crop: 400 pixels off a 1920x1080 width leave
// 1520x1080, which "Sığdır" fits with bars instead of stretching it back to
// 16:9; a crop that leaves the box's shape, and no crop at all, scale plainly.
TEST(SourceShapeGraph, TheCroppedPictureKeepsItsCroppedShape)
{
    const struct
    {
        int cropLeft, cropTop, mode;
        int width, height;
        QString chain;
    } cases[] = {
        {0, 0, 0, 1920, 1080, "scale=1280x720, format"},
        {400, 0, 0, 1920, 1080, "crop=in_w-400:in_h, " + fit720 + ", pad="},
        {400, 0, 3, 1920, 1080, "crop=in_w-400:in_h, scale=1280x720, format"},
        {0, 270, 1, 1440, 1080, "crop=in_w:in_h-270, scale=1280x720, format"}, // 4:3 cut to 16:9
        {400, 0, 2, 1920, 1080, "crop=in_w-400:in_h, scale=w='ceil("},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chain.toStdString());
        RenderSettings settings;
        settings.edCropLeft = c.cropLeft;
        settings.edCropTop = c.cropTop;
        settings.cbAspectMode = c.mode;
        const QString graph = Graph(Source(c.width, c.height), settings);
        EXPECT_TRUE(graph.contains("[0:v] fps=25, " + c.chain)) << graph.toStdString();
    }
    // A quarter-turned source is cropped upright: 1080x1920 less 80 in width.
    VideoEntry rotated = Source(1920, 1080);
    rotated.rotation = 90;
    const SourceTraits traits = DescribeSource(rotated);
    EXPECT_NEAR(AspectAfterCut(traits, 80, 0), 1000.0 / 1920, 1e-9);
    EXPECT_EQ(AspectAfterCut(traits, 0, 0), traits.displayAspect);
    EXPECT_EQ(AspectAfterCut(traits, 1080, 0), 0) << "nothing left";
}

// An audio file whose only picture is its cover art: the still is shown for
// the whole length of the sound, not for one frame.
TEST(SourceShapeGraph, ACoverPictureLastsAsLongAsItsSound)
{
    VideoEntry song = Source(500, 500, {90000, 1});
    song.attachedPicture = true;
    song.seconds = 3.5;
    const QString graph = Graph(song);
    EXPECT_TRUE(graph.startsWith("color=size=1280x720:d=3.5 [base1]; [0:v] ")) << graph.toStdString();
    EXPECT_TRUE(graph.endsWith("[base1][video] overlay=0:0 [base2]")) << graph.toStdString();
    RenderSettings faster;
    faster.tbVideoSpeed = 200;
    EXPECT_TRUE(Graph(song, faster).startsWith("color=size=1280x720:d=1.75 [base1]; "));
    song.seconds = 0; // length unknown: as any video
    EXPECT_TRUE(Graph(song).endsWith(", format=yuv420p, setsar=1[base1]"));
}
