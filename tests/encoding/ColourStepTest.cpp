// What the colour step makes of each kind of source: nothing for a source
// already BT.709 limited or never probed; the matrix converted by zscale as
// it scales for BT.601 (tagged, or untagged below 720 lines); full range made
// limited by the scale; HDR tone-mapped before the scale; and the goal of an
// untagged preview read as a player reads it.
#include "encoding/ColourStep.h"
#include "encoding/CommandBuilder.h"
#include "encoding/FilterGraph.h"
#include "tests/encoding/OptionText.h"

#include <gtest/gtest.h>

namespace {

using M = ColourMatrix;
using T = ColourTransfer;
using R = ColourRange;

// These tails follow the size in an expected filter. In zscale, min and rin name the matrix and
// range coming in, m and r those going out; 170m is its name for the BT.601 matrix.
const QString bt601To709 = ":f=bicubic:min=170m:m=709:rin=limited:r=limited";
// Full-range sources can arrive as yuvj420p or gray, so the expected text ends by fixing the
// output to yuv420p.
const QString fullBt601To709 = ":f=bicubic:min=170m:m=709:rin=full:r=limited, format=yuv420p";
const QString fullToLimited = ":in_range=pc:out_range=tv, format=yuv420p";
// The order matters: the light is made linear first, in floating point, because the tonemap filter
// works on linear values. The primaries change next, then the highlights are compressed, and the
// last zscale returns to BT.709 transfer, matrix and limited range.
const QString pqToneMapping =
    "zscale=tin=smpte2084:min=2020_ncl:pin=2020:rin=limited:t=linear:npl=100, format=gbrpf32le, "
    "zscale=p=709, tonemap=tonemap=hable:desat=0, zscale=t=709:m=709:r=limited, format=yuv420p";

// Builds a source with unknown primaries. The line count decides the matrix when the tag says
// nothing usable.
SourceColour Colour(M matrix, R range, int lines, T transfer = T::Unknown, const QString &format = "yuv420p")
{
    return {{matrix, ColourPrimaries::Unknown, transfer, range, format}, lines};
}

TEST(ColourStep, EachSourceIsBroughtToBt709Limited)
{
    const struct
    {
        const char *name;
        SourceColour source;
        bool toneMapped;
        // Written with the short marks %601, %full601 and %full, which the loop below replaces by
        // the long tails.
        const char *scale; // the scale to 1280x720
    } cases[] = {
        {"never probed", {}, false, "scale=1280x720"},
        {"BT.709 limited", Colour(M::Bt709, R::Limited, 1080), false, "scale=1280x720"},
        {"untagged HD", Colour(M::Unknown, R::Unknown, 720), false, "scale=1280x720"},
        {"untagged SD", Colour(M::Unknown, R::Unknown, 480), false, "zscale=s=1280x720%601"},
        {"tagged BT.601 HD", Colour(M::Bt601, R::Limited, 1080), false, "zscale=s=1280x720%601"},
        {"unknown tag SD", Colour(M::Other, R::Limited, 576), false, "zscale=s=1280x720%601"},
        {"full-range BT.709", Colour(M::Bt709, R::Full, 1080), false, "scale=1280x720%full"},
        {"MJPEG", Colour(M::Bt601, R::Full, 480, T::Unknown, "yuvj420p"), false, "zscale=s=1280x720%full601"},
        {"grey full range", Colour(M::Unknown, R::Full, 480, T::Unknown, "gray"), false,
         "scale=1280x720%full"},
        {"PQ", Colour(M::Bt2020, R::Limited, 2160, T::Pq, "yuv420p10le"), true, "scale=1280x720"},
        {"RGB", Colour(M::Rgb, R::Unknown, 480, T::Unknown, "gbrp"), false,
         "scale=1280x720:out_color_matrix=bt709:out_range=tv, format=yuv420p"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ColourStep step = PlanColourStep(c.source, RenderColourGoal());
        // Without tone mapping the list is empty and joins to an empty string, which equals
        // QString().
        EXPECT_EQ(step.beforeScale.join(", "), c.toneMapped ? pqToneMapping : QString());
        // %full601 has to be replaced before %full, which is its beginning. In the other order the
        // mark would turn into the plain range tail followed by a stray "601".
        const QString scale = QString(c.scale)
                                  .replace("%full601", fullBt601To709)
                                  .replace("%601", bt601To709)
                                  .replace("%full", fullToLimited);
        EXPECT_EQ(step.ScaleToSize("1280x720"), scale);
        // A plain scale alone does not make the step empty: the PQ source scales plainly, yet has
        // its tone mapping in front.
        EXPECT_EQ(step.IsEmpty(), !c.toneMapped && scale == "scale=1280x720");
    }
    // Expressions keep their names in either filter.
    EXPECT_EQ(
        PlanColourStep(Colour(M::Bt601, R::Limited, 480), RenderColourGoal()).ScaleByExpressions("w=2:h=2"),
        "zscale=w=2:h=2" + bt601To709);
}

TEST(ColourStep, HlgAndFullRangeHdrAreNamedToTheToneMapping)
{
    const ColourStep hlg = PlanColourStep(Colour(M::Bt2020, R::Full, 1080, T::Hlg), RenderColourGoal());
    // arib-std-b67 is the filter's name for HLG. The source's full range is declared here, in the
    // first filter, so the later scale has no range left to convert.
    EXPECT_EQ(hlg.beforeScale.value(0),
              "zscale=tin=arib-std-b67:min=2020_ncl:pin=2020:rin=full:t=linear:npl=100");
    EXPECT_EQ(hlg.ScaleToSize("1280x720"), "scale=1280x720") << "the tone mapping already ends limited";
}

TEST(ColourStep, ThePreviewIsReadByItsHeight)
{
    // The preview's AVI carries no tags: at 360 lines the player reads BT.601.
    const ColourGoal small = PreviewColourGoal(360);
    // 360 lines are below 720, so an untagged picture of that height counts as BT.601.
    EXPECT_EQ(small.matrix, M::Bt601);
    EXPECT_FALSE(small.tagged);
    // The source already has the matrix and range this goal asks for, so no conversion is left.
    EXPECT_TRUE(PlanColourStep(Colour(M::Bt601, R::Limited, 480), small).IsEmpty());
    // The same conversion as for a render but the other way round: 709 comes in and 170m goes out.
    EXPECT_EQ(PlanColourStep(Colour(M::Bt709, R::Limited, 1080), small).ScaleToSize("640x360"),
              "zscale=s=640x360:f=bicubic:min=709:m=170m:rin=limited:r=limited");
    EXPECT_EQ(PreviewColourGoal(720).matrix, M::Bt709);
    // An untagged goal yields no options at all, while the render goal names matrix, primaries,
    // transfer and range.
    EXPECT_TRUE(OutputColourTags(small).isEmpty());
    EXPECT_EQ(OutputColourTags(RenderColourGoal()),
              QStringList({"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
                           "-color_range", "tv"}));
    // Pins both sides of the limit: 719 lines are still BT.601, and 720 are the first to be
    // BT.709.
    EXPECT_EQ(UntaggedMatrix(719), M::Bt601);
    EXPECT_EQ(UntaggedMatrix(720), M::Bt709);
}

TEST(ColourStep, PicturesAndBuiltInFramesShareTheOutputsColour)
{
    // yuva420p keeps the picture's transparency, which yuv420p would drop.
    EXPECT_EQ(PictureScaleTail(RenderColourGoal()), ":out_color_matrix=bt709:out_range=tv, format=yuva420p");
    EXPECT_EQ(PictureScaleTail(PreviewColourGoal(360)), "") << "ffmpeg's own conversion is BT.601 already";
    // A built-in frame is the source again: it goes through the same step.
    RenderSettings settings;
    // With these two settings the graph contains a [frame] chain fed by [1:v], the second input.
    settings.cbFrame = 1;
    settings.cbVideoFront = 1;
    SourceTraits source;
    // Needs both the matrix and the range converted, so a frame chain that leaves out either one
    // fails.
    source.colour = Colour(M::Bt601, R::Full, 480);
    const RenderGeometry geometry = ComputeRenderGeometry(settings, false);
    const QString graph = BuildFilterGraph(settings, false, geometry, source).text;
    EXPECT_TRUE(graph.contains("[1:v] zscale=s=1280x720" + fullBt601To709 + " [frame]"))
        << graph.toStdString();
}

} // namespace

namespace {

// Follows one source through the complete command for both goals. Its colours already suit the
// render but not the preview, so the same clip shows a plain scale in one and a conversion in the
// other.
TEST(ColourStep, TheRenderIsTaggedAndThePreviewMadeForItsPlayer)
{
    VideoEntry entry;
    entry.Caption = "/v/hd.mp4";
    entry.width = 1920;
    entry.height = 1080;
    // Tagged BT.709 and limited, the case in which the render's colour step is empty.
    entry.colour = {M::Bt709, ColourPrimaries::Bt709, T::Standard, R::Limited, "yuv420p"};
    RenderSettings settings;
    const RenderCommand render = ComposeRenderCommand(entry, false, settings, {});
    // The scale ends directly at the comma, with no colour options behind the size.
    EXPECT_TRUE(OptionText(render.arguments).contains("[0:v] fps=25, scale=1280x720, "))
        << OptionText(render.arguments).toStdString();
    // The tags are written even though nothing was converted, so that players need not guess from
    // the height.
    EXPECT_TRUE(render.arguments.contains("-color_range"));
    // The default preview, 360 lines of untagged AVI, which the player reads as BT.601.
    const RenderCommand preview = ComposeRenderCommand(entry, true, settings, {});
    EXPECT_TRUE(OptionText(preview.arguments)
                    .contains("fps=25, zscale=s=640x360:f=bicubic:min=709:m=170m:rin=limited:r=limited"))
        << OptionText(preview.arguments).toStdString();
    // The preview stays untagged, in keeping with the BT.601 reading its conversion was chosen
    // for.
    EXPECT_FALSE(preview.arguments.contains("-color_range"));
    EXPECT_FALSE(preview.arguments.contains("-map_metadata"));
}

} // namespace
