#include "encoding/FilterGraph.h"

#include "encoding/ColourStep.h"
#include "encoding/NumberFormat.h"
#include "encoding/OverlayPosition.h"
#include "encoding/SizePlaceholders.h"
#include "encoding/VideoFilterChain.h"

#include <array>

bool FilterChosen(const RenderSettings &settings)
{
    return settings.cbFilter > 0;
}

bool FrameChosen(const RenderSettings &settings)
{
    return settings.cbFrame > 0;
}

bool BuiltInFrameChosen(const RenderSettings &settings)
{
    return settings.cbFrame >= 1 && settings.cbFrame <= 4;
}

bool FramePictureChosen(const RenderSettings &settings)
{
    return settings.cbFrame >= 5;
}

bool LogoChosen(const RenderSettings &settings)
{
    return settings.cbLogo > 0;
}

bool ShowsStill(const SourceTraits &source)
{
    return source.still && source.seconds > 0;
}

namespace {

constexpr int videoBehindFrame = 0;
constexpr int videoInFrontOfFrame = 1;

QString Base(int number)
{
    return QStringLiteral("[base") + WholeText(number) + u']';
}

QString InputVideo(int input)
{
    return u'[' + WholeText(input) + QStringLiteral(":v]");
}

// The scaled copies of the chosen pictures, each under its own label. The
// PNGs are turned into the output's values as they are scaled; a built-in
// frame is the source again and goes through the source's colour step.
QString PictureScaling(const RenderSettings &settings, const ColourStep &sourceColour, const ColourGoal &goal)
{
    const QString pngTail = PictureScaleTail(goal);
    QString text;
    int input = 1;
    if (FilterChosen(settings)) {
        // The filter picture lies exactly over the video, so it takes its size.
        const QString &size = FrameChosen(settings) ? VideoScalePlaceholder : OutScalePlaceholder;
        text += QStringLiteral("; ") + InputVideo(input++) + QStringLiteral(" scale=") + size + pngTail +
                QStringLiteral(" [filter]");
    }
    if (BuiltInFrameChosen(settings)) {
        text += QStringLiteral("; ") + InputVideo(input++) + u' ' +
                sourceColour.AroundScale(OutScalePlaceholder) + QStringLiteral(" [frame]");
    } else if (FrameChosen(settings)) {
        text += QStringLiteral("; ") + InputVideo(input++) + QStringLiteral(" scale=") + OutScalePlaceholder +
                pngTail + QStringLiteral(" [frame]");
    }
    if (LogoChosen(settings))
        text += QStringLiteral("; ") + InputVideo(input) + QStringLiteral(" scale=") + LogoScalePlaceholder +
                pngTail + QStringLiteral(" [logo]");
    return text;
}

// The canvas: the output's size at the source's rate. It has no end of its
// own, except beneath a still picture, which is shown for as long as the
// sound lasts.
QString Canvas(const RenderSettings &settings, const SourceTraits &source)
{
    QString canvas = QStringLiteral("color=size=") + OutScalePlaceholder;
    if (const QString rate = CanvasRateText(source.frameRate); !rate.isEmpty())
        canvas += QStringLiteral(":rate=") + rate;
    if (ShowsStill(source)) {
        const long double speed = settings.tbVideoSpeed > 0 ? settings.tbVideoSpeed : 100;
        canvas +=
            QStringLiteral(":d=") + FractionText(static_cast<long double>(source.seconds) * 100 / speed);
    }
    return canvas;
}

// The tint at the end of a built-in frame's blurred background.
QString BuiltInFrameTail(int frameIndex)
{
    static const std::array<const char *, 4> tails = {
        " [base",
        ", format=pix_fmts=gray [base",
        ", colorchannelmixer=.393:.769:.189:0:.349:.686:.168:0:.272:.534:.131 [base",
        ", noise=alls=20:allf=t+u, curves=master='0.0627/0 0.1/0.15 0.9215/1' [base",
    };
    return QLatin1String(tails[frameIndex - 1]);
}

// In front mode a built-in frame is the source itself at full size, re-timed
// and flipped like the video, blurred and tinted, as the video's background.
QString BuiltInFrameBackground(const RenderSettings &settings)
{
    QString text = QStringLiteral("; [base1][frame] overlay=0:0,setpts=(1/") +
                   SpeedText(settings.tbVideoSpeed) + QStringLiteral(")*PTS, boxblur=15:1");
    if (FlipsHorizontally(settings))
        text += QStringLiteral(", hflip");
    if (FlipsVertically(settings))
        text += QStringLiteral(", vflip");
    return text + BuiltInFrameTail(settings.cbFrame) + QStringLiteral("2]");
}

// Appends the overlays onto the canvas, each reading [base b] and writing
// [base b+1].
class OverlayStack
{
public:
    void Overlay(const QString &label, const QString &position, const QString &options = {})
    {
        m_text += QStringLiteral("; ") + Base(m_base) + label + QStringLiteral(" overlay=") + position +
                  options + u' ' + Base(m_base + 1);
        ++m_base;
    }
    void Append(const QString &text, int newBase)
    {
        m_text += text;
        m_base = newBase;
    }
    const QString &text() const { return m_text; }
    int base() const { return m_base; }

private:
    QString m_text;
    int m_base = 1;
};

QString VideoPosition(const RenderSettings &settings, const RenderGeometry &geometry)
{
    if (!FrameChosen(settings))
        return QStringLiteral("0:0");
    const QString position =
        OverlayPositionText(settings.cbVideoPosition, geometry.videoOffsetX, geometry.videoOffsetY);
    return position.isEmpty() ? QStringLiteral("0:0") : position;
}

OverlayStack Overlays(const RenderSettings &settings, const RenderGeometry &geometry,
                      const SourceTraits &source)
{
    OverlayStack stack;
    const QString videoPosition = VideoPosition(settings, geometry);
    if (FrameChosen(settings) && settings.cbVideoFront == videoInFrontOfFrame) {
        if (BuiltInFrameChosen(settings))
            stack.Append(BuiltInFrameBackground(settings), 2);
        else
            stack.Overlay(QStringLiteral("[frame]"), QStringLiteral("0:0"));
    }
    // The canvas has no end; the video decides when the output ends. A still
    // has one frame only: the overlay repeats it until the canvas ends.
    stack.Overlay(QStringLiteral("[video]"), videoPosition,
                  ShowsStill(source) ? QString() : QStringLiteral(":shortest=1"));
    if (FrameChosen(settings) && settings.cbVideoFront == videoBehindFrame)
        stack.Overlay(QStringLiteral("[frame]"), QStringLiteral("0:0"));
    if (FilterChosen(settings))
        stack.Overlay(QStringLiteral("[filter]"), videoPosition);
    if (LogoChosen(settings))
        stack.Overlay(
            QStringLiteral("[logo]"),
            OverlayPositionText(settings.cbLogoPosition, geometry.logoOffsetX, geometry.logoOffsetY));
    return stack;
}

} // namespace

FilterGraph BuildFilterGraph(const RenderSettings &settings, bool preview, const RenderGeometry &geometry,
                             const SourceTraits &source)
{
    const ChainHead head = BuildChainHead(settings, preview, source.hasAudio);
    const ColourGoal goal = CommandColourGoal(preview, geometry);
    const ColourStep colour = PlanColourStep(source.colour, goal);
    const QString videoChain =
        head.text + VideoFilterList(settings, geometry, source, colour).join(QStringLiteral(", ")) +
        QStringLiteral("[video]");
    const OverlayStack overlays = Overlays(settings, geometry, source);

    FilterGraph graph;
    graph.text = Canvas(settings, source) + QStringLiteral(" [base1]; ") + videoChain +
                 PictureScaling(settings, colour, goal) + overlays.text();
    graph.lastLabel = overlays.base();
    graph.audioMapping = head.audioMapping;
    return graph;
}

FilterGraph BuildFilterGraph(const RenderSettings &settings, bool preview, const RenderGeometry &geometry,
                             bool sourceHasAudio)
{
    SourceTraits source;
    source.hasAudio = sourceHasAudio;
    return BuildFilterGraph(settings, preview, geometry, source);
}
