/*
 * Compares the filter graph text, the label count and the audio mapping built from settings with
 * the exact ffmpeg text expected, without running ffmpeg. Tests of the whole graph go through a
 * helper that computes the geometry first and hands it to the builder; tests of single steps call
 * the filter list, colour correction or overlay position directly. Within a graph the inputs are
 * prepared first, then each overlay takes the latest [baseN] and produces the next, so lastLabel
 * is the number of the finished picture. As whole strings are compared, even a changed blank or
 * order of steps fails here.
 */
#include "encoding/FilterGraph.h"
#include "encoding/OverlayPosition.h"
#include "encoding/RenderGeometry.h"
#include "encoding/VideoFilterChain.h"
#include "tests/encoding/OptionText.h"

#include <gtest/gtest.h>

namespace {

// A PNG is turned into the output's BT.709 values as it is scaled.
const QString pngTail = ":out_color_matrix=bt709:out_range=tv, format=yuva420p";

// The geometry and the graph get the same preview flag, because the graph's sizes and crop amounts
// depend on it. A source with sound is the default; silent ones must be asked for.
FilterGraph Graph(const RenderSettings &settings, bool preview = false, bool hasAudio = true)
{
    return BuildFilterGraph(settings, preview, ComputeRenderGeometry(settings, preview), hasAudio);
}

// Frame 0 is no frame, 1 to 4 are the built-in ones and 5 is a picture. With videoFront 1 the
// video lies over the frame, with 0 under it.
RenderSettings WithFilterFrameLogo(int frame, int videoFront)
{
    RenderSettings settings;
    settings.cbFilter = 1;
    settings.cbFrame = frame;
    settings.cbVideoFront = videoFront;
    settings.cbLogo = 1;
    return settings;
}

} // namespace

TEST(FilterGraph, NothingChosenIsThePlainChainAndTheCanvasGraphOneOverlay)
{
    const FilterGraph graph = Graph(RenderSettings{});
    // The video itself is [base1] here: with nothing to lay over it, no canvas is needed.
    EXPECT_EQ(graph.text, "[0:v] fps=25, scale=1280x720, format=yuv420p, setsar=1[base1]");
    EXPECT_EQ(graph.lastLabel, 1);
    // The canvas graph draws the same video on a colour source. That source never ends, so the
    // overlay needs shortest=1 to stop with the video.
    const FilterGraph canvas =
        BuildCanvasGraph(RenderSettings{}, false, ComputeRenderGeometry(RenderSettings{}, false), {});
    EXPECT_EQ(canvas.text, "color=size=1280x720 [base1]; [0:v] scale=1280x720[video]; "
                           "[base1][video] overlay=0:0:shortest=1 [base2]");
    EXPECT_EQ(canvas.lastLabel, 2);
    // The sound must not depend on which of the two graphs is used.
    EXPECT_EQ(canvas.audioMapping, graph.audioMapping);
    EXPECT_EQ(graph.audioMapping, QStringList({"-map", "0:a", "-c:a", "copy"}));
}

TEST(FilterGraph, FullExampleWithFilterFrameLogoAndSpeed)
{
    RenderSettings settings = WithFilterFrameLogo(5, 1);
    // 150 is a factor of 1.5: setpts divides the video's timestamps by it and atempo plays the
    // sound 1.5 times as fast, so both keep the same length.
    settings.tbVideoSpeed = 150;
    const FilterGraph graph = Graph(settings);
    // With a frame the video and the filter shrink to 70 % of the output, 1280x720 to 896x504,
    // while the frame fills it. The overlays go from back to front: frame, video, filter, logo.
    // The video's overlay carries shortest=1, which ends the endless canvas.
    EXPECT_EQ(
        Graph(settings).text,
        "color=size=1280x720 [base1]; [0:a]atempo=1.5 [audio]; [0:v] setpts=(1/1.5)*PTS, "
        "scale=896x504[video]; [1:v] scale=896x504" +
            pngTail + " [filter]; [2:v] scale=1280x720" + pngTail + " [frame]; [3:v] scale=50x50" + pngTail +
            " [logo]; [base1][frame] overlay=0:0 [base2]; [base2][video] "
            "overlay=0+trunc((main_w-overlay_w)/2):trunc((main_h-overlay_h)/2)+0:shortest=1 [base3]; "
            "[base3][filter] overlay=0+trunc((main_w-overlay_w)/2):trunc((main_h-overlay_h)/2)+0 [base4]; "
            "[base4][logo] overlay=0+10:10+0 [base5]");
    // The canvas is label 1 and four overlays follow.
    EXPECT_EQ(graph.lastLabel, 5);
    // Sound that went through a filter cannot be copied, so it is encoded and taken from the
    // graph's [audio] label.
    EXPECT_EQ(graph.audioMapping, QStringList({"-map", "[audio]", "-c:a", "libmp3lame"}));
}

// The source is read a second time as [1:v], enlarged to the full output and blurred. Each row
// pairs a frame with another flip (0 none, 1 horizontal, 2 vertical, 3 both), as the background
// has to be turned like the video. The frame's own effect comes after the flip.
TEST(FilterGraph, BuiltInFramesBlurTheSourceBehindTheVideo)
{
    const struct
    {
        int frame;
        int flip;
        const char *background;
    } cases[] = {
        {1, 0, "; [base1][frame] overlay=0:0,setpts=(1/1)*PTS, boxblur=15:1 [base2]"},
        {2, 1,
         "; [base1][frame] overlay=0:0,setpts=(1/1)*PTS, boxblur=15:1, hflip, format=pix_fmts=gray [base2]"},
        {3, 2,
         "; [base1][frame] overlay=0:0,setpts=(1/1)*PTS, boxblur=15:1, vflip, "
         "colorchannelmixer=.393:.769:.189:0:.349:.686:.168:0:.272:.534:.131 [base2]"},
        {4, 3,
         "; [base1][frame] overlay=0:0,setpts=(1/1)*PTS, boxblur=15:1, hflip, vflip, "
         "noise=alls=20:allf=t+u, curves=master='0.0627/0 0.1/0.15 0.9215/1' [base2]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame);
        RenderSettings settings;
        settings.cbFrame = c.frame;
        settings.cbFlipVideo = c.flip;
        const FilterGraph graph = Graph(settings);
        // The scaling and the background are checked as one piece. The scale step has no PNG
        // conversion, because this input is the video and not a picture.
        EXPECT_TRUE(graph.text.contains("; [1:v] scale=1280x720 [frame]" + QString::fromUtf8(c.background) +
                                        "; [base2][video] overlay="));
        // A built-in frame uses up one extra input and no more.
        EXPECT_FALSE(graph.text.contains("[2:v]"));
        EXPECT_EQ(graph.lastLabel, 3);
    }
}

// The background is the source once more, so it needs the video's factor: 75 gives 1/0.75.
// Otherwise picture and background would run at different speeds.
TEST(FilterGraph, BuiltInFrameIsRetimedLikeTheVideo)
{
    RenderSettings settings;
    settings.cbFrame = 1;
    settings.tbVideoSpeed = 75;
    EXPECT_TRUE(Graph(settings).text.contains(
        "[base1][frame] overlay=0:0,setpts=(1/0.75)*PTS, boxblur=15:1 [base2]"));
}

TEST(FilterGraph, OverlayOrderFollowsFrameModeAndChoices)
{
    // Centred in both directions with zero offsets; shortest=1 belongs to the video's overlay
    // alone.
    const QString video =
        "[video] overlay=0+trunc((main_w-overlay_w)/2):trunc((main_h-overlay_h)/2)+0:shortest=1";
    const QString filter = "[filter] overlay=0+trunc((main_w-overlay_w)/2):trunc((main_h-overlay_h)/2)+0";
    const struct
    {
        RenderSettings settings;
        QString overlays;
        int lastLabel;
    } cases[] = {
        {WithFilterFrameLogo(5, 0),
         "[base1]" + video + " [base2]; [base2][frame] overlay=0:0 [base3]; [base3]" + filter +
             " [base4]; [base4][logo] overlay=0+10:10+0 [base5]",
         5},
        // Without a frame the pictures lie on the video itself.
        {WithFilterFrameLogo(0, 1),
         "setsar=1[base1]; [1:v] scale=1280x720" + pngTail + " [filter]; [2:v] scale=50x50" + pngTail +
             " [logo]; [base1][filter] overlay=0:0 [base2]; [base2][logo] overlay=0+10:10+0 [base3]",
         3},
        {[] {
             // Frame 6 is laid over the video at 0:0 just as frame 5 is. The lambda is called on
             // the spot to give the row its settings.
             RenderSettings s;
             s.cbFrame = 6;
             s.cbVideoFront = 0;
             return s;
         }(),
         "[base1]" + video + " [base2]; [base2][frame] overlay=0:0 [base3]", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.overlays.toStdString());
        const FilterGraph graph = Graph(c.settings);
        // Checks the end of the text, so an extra overlay after the expected ones fails too.
        EXPECT_TRUE(graph.text.endsWith(c.overlays));
        EXPECT_EQ(graph.lastLabel, c.lastLabel);
    }
}

// The order is filter, frame, logo, and only chosen pictures get a number: without a filter the
// frame moves up to [1:v] and the logo to [2:v]. The command's inputs must follow the same order,
// or a picture lands in another's place. The filter has the video's size, 896x504 with a frame and
// 1280x720 without.
TEST(FilterGraph, PicturesAreNumberedInInputOrder)
{
    // "%" stands for the PNG's colour conversion; a built-in frame is the
    // source again and takes the source's colour step (none for an entry
    // never probed).
    const struct
    {
        int filter, frame, logo;
        const char *scaling;
    } cases[] = {
        {1, 5, 1,
         "; [1:v] scale=896x504% [filter]; [2:v] scale=1280x720% [frame]; [3:v] "
         "scale=50x50% [logo]"},
        {0, 5, 1, "; [1:v] scale=1280x720% [frame]; [2:v] scale=50x50% [logo]"},
        {1, 0, 1, "; [1:v] scale=1280x720% [filter]; [2:v] scale=50x50% [logo]"},
        {0, 2, 0, "; [1:v] scale=1280x720 [frame]"},
        {0, 0, 3, "; [1:v] scale=50x50% [logo]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scaling);
        RenderSettings settings;
        settings.cbFilter = c.filter;
        settings.cbFrame = c.frame;
        settings.cbLogo = c.logo;
        // The "; [base1]" at the end makes sure that no further input is prepared after the listed
        // ones.
        EXPECT_TRUE(
            Graph(settings).text.contains(QString::fromUtf8(c.scaling).replace("%", pngTail) + "; [base1]"));
    }
}

// The speed is a percentage. At 100 the sound is copied; at other speeds it passes through atempo
// and is encoded, unless the source has none or a silent preview is built. Factors below 0.5 are
// split into steps whose product is the speed: 49 gives 0.5 × 0.98, and 5 gives 0.5 four times
// (0.0625) × 0.8 = 0.05.
TEST(FilterGraph, SpeedDecidesHeadAndAudioMapping)
{
    const struct
    {
        int speed;
        // silentPreview matters for a preview only: the full renders at 75 and 200 keep their
        // sound although it is set.
        bool preview, silentPreview, hasAudio;
        const char *head;
        const char *mapping;
    } cases[] = {
        {100, false, true, true, "[0:v] scale", " -map 0:a -c:a copy"},
        {100, true, true, true, "[0:v] scale", " -map 0:a -c:a copy"},
        {75, true, true, true, "[0:v] setpts=(1/0.75)*PTS, scale", ""},
        {75, true, false, true, "[0:a]atempo=0.75 [audio]; [0:v] setpts=(1/0.75)*PTS, scale",
         " -map \"[audio]\" -c:a libmp3lame"},
        {75, false, true, true, "[0:a]atempo=0.75 [audio]; [0:v] setpts=(1/0.75)*PTS, scale",
         " -map \"[audio]\" -c:a libmp3lame"},
        {200, false, true, true, "[0:a]atempo=2 [audio]; [0:v] setpts=(1/2)*PTS, scale",
         " -map \"[audio]\" -c:a libmp3lame"},
        {50, false, true, true, "[0:a]atempo=0.5 [audio]; [0:v] setpts=(1/0.5)*PTS, scale",
         " -map \"[audio]\" -c:a libmp3lame"},
        {49, false, true, true, "[0:a]atempo=0.5,atempo=0.98 [audio]; [0:v] setpts=(1/0.49)*PTS, scale",
         " -map \"[audio]\" -c:a libmp3lame"},
        {5, false, true, true,
         "[0:a]atempo=0.5,atempo=0.5,atempo=0.5,atempo=0.5,atempo=0.8 [audio]; [0:v] setpts=(1/0.05)*PTS, "
         "scale",
         " -map \"[audio]\" -c:a libmp3lame"},
        // A source without audio: nothing may refer to its audio.
        {100, false, true, false, "[0:v] scale", ""},
        {75, false, true, false, "[0:v] setpts=(1/0.75)*PTS, scale", ""},
        {5, true, false, false, "[0:v] setpts=(1/0.05)*PTS, scale", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.head);
        RenderSettings settings;
        settings.tbVideoSpeed = c.speed;
        settings.cbPreviewNoAudio = c.silentPreview;
        const FilterGraph graph = Graph(settings, c.preview, c.hasAudio);
        // A re-timed video shows at each moment its latest frame, as the
        // canvas did; at its own pace each frame its nearest moment.
        const QString rate = c.speed != 100 ? "fps=25:round=up, scale" : "fps=25, scale";
        // The rows leave out the frame rate step, which is put in before "scale" here. It thus
        // follows setpts and counts the frames of the re-timed video.
        EXPECT_TRUE(graph.text.startsWith(QString::fromUtf8(c.head).replace("scale", rate)));
        EXPECT_EQ(OptionText(graph.audioMapping), QString::fromUtf8(c.mapping));
        EXPECT_EQ(graph.audioMapping.isEmpty(), QString::fromUtf8(c.mapping).isEmpty());
    }
}

// The half-size preview halves the amounts, 100 and 50 becoming 50 and 25, so that the same part
// of the picture is cut. Zero and negative amounts cut nothing, and a side without a crop keeps
// its full in_w or in_h.
TEST(FilterGraph, CropUsesScaledAmountsAndUnscaledDecision)
{
    const struct
    {
        int left, top;
        bool preview;
        const char *chain;
    } cases[] = {
        {100, 0, false, "[0:v] crop=in_w-100:in_h, scale="},
        {0, 50, false, "[0:v] crop=in_w:in_h-50, scale="},
        {100, 50, false, "[0:v] crop=in_w-100:in_h-50, scale="},
        {0, 0, false, "[0:v] scale="},
        {-20, -5, false, "[0:v] scale="},
        {1, 40, true, "[0:v] crop=in_w-0:in_h, scale="}, // half-size preview: 0 and 20
        {100, 50, true, "[0:v] crop=in_w-50:in_h-25, scale="},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chain);
        RenderSettings settings;
        settings.edCropLeft = c.left;
        settings.edCropTop = c.top;
        // The frame rate step comes before the crop in the graph and is added to the expected text
        // here. The rows stop at "scale=", as the size differs between preview and render.
        EXPECT_TRUE(Graph(settings, c.preview)
                        .text.contains(QString::fromUtf8(c.chain).replace("[0:v] ", "[0:v] fps=25, ")));
    }
}

// Everything is switched on at once to pin the order. Cropping comes before scaling, so its
// amounts apply to the source's size, and the colour correction comes last, so it works on the
// picture with all effects. VideoFilterList holds neither the speed nor the frame rate step; the
// graph adds those.
TEST(FilterGraph, ChainOrderIsCropScaleFlipsEffectsZoomColour)
{
    RenderSettings settings;
    settings.edCropLeft = 10;
    settings.edCropTop = 20;
    settings.cbFrame = 1;
    settings.cbFlipVideo = 3;
    settings.cbGreyscale = settings.cbSepia = settings.cbNegative = settings.cbThermography = true;
    settings.cbBadDream = settings.cbPosterize = settings.cbLSD = settings.cbVintage = settings.cbVignette =
        true;
    settings.tbZoom = 15;
    settings.tbContrast = 15;
    settings.tbBrightness = -3;
    settings.tbSaturation = 0;
    settings.tbGamma = 100;
    settings.tbGammaRed = 7;
    settings.tbGammaGreen = 50;
    settings.tbGammaBlue = 1;
    // The frame makes the scale 896x504. Most sliders are divided by 10 (zoom 15 is 1.5,
    // brightness -3 is -0.3), the colour gammas by 100 (7 is 0.07).
    EXPECT_EQ(VideoFilterList(settings, ComputeRenderGeometry(settings, false)).join(", "),
              "crop=in_w-10:in_h-20, scale=896x504, hflip, vflip, format=pix_fmts=gray, "
              "colorchannelmixer=.393:.769:.189:0:.349:.686:.168:0:.272:.534:.131, curves=negative, "
              "curves=r='0.4/0 0.6/1':g='0.25/1 0.75/0.5 0.9/0 1/1':b='0/1 0.25/0 0.75/0 1/1', "
              "noise=alls=20:allf=t+u, curves=master='0.0627/0 0.1/0.15 0.9215/1', elbg=l=25: nb_steps=1, "
              "hue='H=2*PI*t: s=sin(2*PI*t)+1', "
              "curves=r='0/0.11 .42/.51 1/0.95':g='0.50/0.48':b='0/0.22 .49/.44 1/0.8', vignette=PI/0.1, "
              "scale=1.5*iw:-1, crop=trunc(iw/1.5):trunc(ih/1.5), "
              "eq=gamma=10:contrast=1.5:brightness=-0.3:saturation=0:gamma_r=0.07:gamma_g=0.5:gamma_b=0.01");
}

// Neutral is 10 for contrast, saturation and gamma, 0 for brightness and 100 for each colour
// gamma. At neutral no filter is written; once one value leaves it, all seven are written out. A
// negative contrast passes through unclamped: -20 becomes -2.
TEST(FilterGraph, ColourCorrectionOnlyWhenAValueLeavesNeutral)
{
    const struct
    {
        int RenderSettings::*member;
        int value;
        const char *filter;
    } cases[] = {
        {&RenderSettings::tbContrast, 15,
         "eq=gamma=1:contrast=1.5:brightness=0:saturation=1:gamma_r=1:gamma_g=1:gamma_b=1"},
        {&RenderSettings::tbContrast, 10, ""},
        {&RenderSettings::tbBrightness, 10,
         "eq=gamma=1:contrast=1:brightness=1:saturation=1:gamma_r=1:gamma_g=1:gamma_b=1"},
        {&RenderSettings::tbSaturation, 30,
         "eq=gamma=1:contrast=1:brightness=0:saturation=3:gamma_r=1:gamma_g=1:gamma_b=1"},
        {&RenderSettings::tbGamma, 1,
         "eq=gamma=0.1:contrast=1:brightness=0:saturation=1:gamma_r=1:gamma_g=1:gamma_b=1"},
        {&RenderSettings::tbGammaGreen, 99,
         "eq=gamma=1:contrast=1:brightness=0:saturation=1:gamma_r=1:gamma_g=0.99:gamma_b=1"},
        {&RenderSettings::tbContrast, -20,
         "eq=gamma=1:contrast=-2:brightness=0:saturation=1:gamma_r=1:gamma_g=1:gamma_b=1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        RenderSettings settings;
        // The row points to the member it changes, so the other sliders stay at their defaults and
        // one is tested at a time.
        settings.*c.member = c.value;
        EXPECT_EQ(ColourCorrectionFilter(settings), QString::fromUtf8(c.filter));
    }
}

// The zoom counts in tenths. At 15 a width of 1280 grows to 1920 and is cut back to 1920/1.5 =
// 1280, so the size stays. The -1 keeps the proportions, and crop without a position takes the
// middle.
TEST(FilterGraph, ZoomAboveOneEnlargesAndCutsTheMiddle)
{
    const struct
    {
        int zoom;
        const char *filter;
    } cases[] = {
        {15, "scale=1.5*iw:-1, crop=trunc(iw/1.5):trunc(ih/1.5)"},
        {100, "scale=10*iw:-1, crop=trunc(iw/10):trunc(ih/10)"},
        {10, nullptr},
    };
    for (const auto &c : cases) {
        RenderSettings settings;
        settings.tbZoom = c.zoom;
        const QStringList filters = VideoFilterList(settings, ComputeRenderGeometry(settings, false));
        // Enlarging and cutting are one entry of the list, so last() returns both. At the neutral
        // 10 only the scale step may remain.
        if (c.filter)
            EXPECT_EQ(filters.last(), c.filter);
        else
            EXPECT_EQ(filters, QStringList{"scale=1280x720"});
    }
}

// 1 to 9 run row by row from top left to bottom right, with a margin of 10 at the edges and none
// in the middle; 0 is the bare coordinates. For index 3 with x -5, a logo 50 wide on 1280 lands at
// -5 + 1280 - 50 - 10 = 1215. Offsets are added as text, hence "10+-3". An index outside 0 to 10
// exclusive gives an empty text.
TEST(OverlayPosition, AnchorsKeepAMarginAndAddOffsets)
{
    const struct
    {
        int index, x, y;
        const char *text;
    } cases[] = {
        {0, 12, -4, "12:-4"},
        {1, 0, 0, "0+10:10+0"},
        {2, 3, -3, "3+trunc((main_w-overlay_w)/2):10+-3"},
        {3, -5, 2, "-5+main_w-overlay_w-10:10+2"},
        {4, 0, 0, "0+10:trunc((main_h-overlay_h)/2)+0"},
        {5, 0, 0, "0+trunc((main_w-overlay_w)/2):trunc((main_h-overlay_h)/2)+0"},
        {6, 0, 0, "0+main_w-overlay_w-10:trunc((main_h-overlay_h)/2)+0"},
        {7, 0, 0, "0+10:main_h-overlay_h-10+0"},
        {8, 0, 0, "0+trunc((main_w-overlay_w)/2):main_h-overlay_h-10+0"},
        {9, 1, 1, "1+main_w-overlay_w-10:main_h-overlay_h-10+1"},
        {10, 0, 0, ""},
        {-1, 0, 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OverlayPositionText(c.index, c.x, c.y), QString::fromUtf8(c.text)) << c.index;
}

// OverlayPositionText has no text for either index, and the two overlays treat that differently:
// the video falls back to 0:0, the logo's position stays empty.
TEST(FilterGraph, PositionOutsideTheListKeepsVideoAtOriginAndLeavesLogoEmpty)
{
    RenderSettings settings;
    settings.cbFrame = 5;
    settings.cbVideoPosition = -1;
    settings.cbLogo = 1;
    settings.cbLogoPosition = 12;
    const QString graph = Graph(settings).text;
    EXPECT_TRUE(graph.contains("[base2][video] overlay=0:0:shortest=1 [base3]"));
    EXPECT_TRUE(graph.endsWith("[base3][logo] overlay= [base4]"));
}

TEST(FilterGraph, BehindTheVideoEveryBuiltInFrameIsThePlainSource)
{
    RenderSettings settings;
    settings.cbVideoFront = 0;
    settings.cbFrame = 1;
    const QString first = Graph(settings).text;
    // The overlay is the last step, with no blur or effect after it.
    EXPECT_TRUE(first.endsWith("; [base2][frame] overlay=0:0 [base3]"));
    for (int frame = 2; frame <= 4; ++frame) {
        settings.cbFrame = frame;
        // Frame 1 serves as the reference; the loop changes nothing but the frame number, so any
        // difference comes from it.
        EXPECT_EQ(Graph(settings).text, first);
    }
}
