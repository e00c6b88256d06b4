#include "encoding/FilterGraph.h"

#include "encoding/ColourStep.h"
#include "encoding/NumberFormat.h"
#include "encoding/OverlayPosition.h"
#include "encoding/VideoCodec.h"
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

bool SeeksSource(const RenderSettings &settings, const SourceTraits &source)
{
    return settings.edTimeStart > 0 && !ShowsStill(source);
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
QString PictureScaling(const RenderSettings &settings, const RenderGeometry &geometry,
                       const ColourStep &sourceColour, const ColourGoal &goal, const QString &fromZero = {})
{
    const QString pngTail = PictureScaleTail(goal);
    const QString &outputSize = geometry.outputSizeText;
    QString text;
    int input = 1;
    if (FilterChosen(settings)) {
        // The filter picture lies exactly over the video, so it takes its size.
        const QString size = FrameChosen(settings) ? geometry.videoBox.text() : outputSize;
        text += QStringLiteral("; ") + InputVideo(input++) + QStringLiteral(" scale=") + size + pngTail +
                QStringLiteral(" [filter]");
    }
    if (BuiltInFrameChosen(settings)) {
        text += QStringLiteral("; ") + InputVideo(input++) + u' ' + fromZero +
                sourceColour.AroundScale(outputSize) + QStringLiteral(" [frame]");
    } else if (FrameChosen(settings)) {
        text += QStringLiteral("; ") + InputVideo(input++) + QStringLiteral(" scale=") + outputSize +
                pngTail + QStringLiteral(" [frame]");
    }
    if (LogoChosen(settings))
        text += QStringLiteral("; ") + InputVideo(input) + QStringLiteral(" scale=") +
                geometry.logoBox.text() + pngTail + QStringLiteral(" [logo]");
    return text;
}

// The canvas: the output's size at the source's rate. It has no end of its
// own, except beneath a still picture, which is shown for as long as the
// sound lasts.
QString Canvas(const RenderSettings &settings, const RenderGeometry &geometry, const SourceTraits &source)
{
    QString canvas = QStringLiteral("color=size=") + geometry.outputSizeText;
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
    // An HDR picture stays in 10 bits through the overlays (8 by default).
    explicit OverlayStack(const ColourGoal &goal)
        : m_format(goal.KeepsHdr() ? QStringLiteral(":format=yuv420p10") : QString())
    {
    }
    void Overlay(const QString &label, const QString &position, const QString &options = {})
    {
        m_text += QStringLiteral("; ") + Base(m_base) + label + QStringLiteral(" overlay=") + position +
                  options + m_format + u' ' + Base(m_base + 1);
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
    QString m_format;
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

// The filter picture and the logo, laid onto whatever [base b] holds.
void PictureOverlays(OverlayStack &stack, const RenderSettings &settings, const RenderGeometry &geometry,
                     const QString &videoPosition)
{
    if (FilterChosen(settings))
        stack.Overlay(QStringLiteral("[filter]"), videoPosition);
    if (LogoChosen(settings))
        stack.Overlay(
            QStringLiteral("[logo]"),
            OverlayPositionText(settings.cbLogoPosition, geometry.logoOffsetX, geometry.logoOffsetY));
}

OverlayStack CanvasOverlays(const RenderSettings &settings, const RenderGeometry &geometry,
                            const SourceTraits &source, const ColourGoal &goal)
{
    OverlayStack stack(goal);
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
    PictureOverlays(stack, settings, geometry, videoPosition);
    return stack;
}

// The canvas drove the output at its rate, showing at each of its moments
// the latest video frame: a sped-up video drops frames, a slowed one repeats
// them, a source of unsteady rate comes out steady. fps does the same. At
// the source's own pace each frame goes to its nearest moment: Matroska and
// WebM keep times in milliseconds, so at 30 fps every third frame lies just
// after its moment, and taking the latest frame would show its predecessor
// twice and drop it.
QString CanvasRate(const RenderSettings &settings, const SourceTraits &source)
{
    const QString rate = CanvasRateText(source.frameRate);
    return QStringLiteral("fps=") + (rate.isEmpty() ? QStringLiteral("25") : rate) +
           (settings.tbVideoSpeed != 100 ? QStringLiteral(":round=up, ") : QStringLiteral(", "));
}

// The rest of what the canvas did for a video that covers the whole output:
// a zoomed picture may come out a pixel short, which the canvas showed as a
// black edge at the right or the bottom, and it gave square pixels in 8-bit
// 4:2:0. None of these touches a pixel of a picture that is already so.
QStringList CanvasFinish(const RenderSettings &settings, const RenderGeometry &geometry,
                         const ColourGoal &goal)
{
    QStringList finish;
    if (settings.tbZoom > 10) {
        const PixelSize box = VideoBox(settings, geometry);
        finish << QStringLiteral("pad=") + WholeText(box.width) + u':' + WholeText(box.height) +
                      QStringLiteral(":0:0");
    }
    finish << QStringLiteral("format=") + goal.PixelFormat() << QStringLiteral("setsar=1");
    return finish;
}

// The rate is set before the chain, so the chain works only on the frames
// that show. Filters that look at time or at the neighbouring frames
// (deinterlacing, the hue of "LSD", the noise of "Karınca") would then see
// repeated or missing frames where the video is re-timed; those keep the
// canvas, which samples their output.
bool ChainLooksAtTime(const RenderSettings &settings, const SourceTraits &source)
{
    return settings.tbVideoSpeed != 100 && (source.interlaced || settings.cbLSD || settings.cbBadDream);
}

// Beneath a canvas ffmpeg hands the effects the picture with an alpha plane
// wherever an earlier effect made it convert the picture (grey, RGB), as the
// overlay takes it so; noise ("Karınca") and the vignette then change the
// alpha too, which the blend onto the black canvas shows as darker pixels.
// Such pictures keep their canvas, so they come out as they always did.
bool EffectsMayTouchAlpha(const RenderSettings &settings)
{
    return (settings.cbBadDream || settings.cbVignette) && EffectFilters(settings).size() >= 2;
}

// Whether anything can show beside or behind the video: a frame lies around
// it, and a still is shown on the canvas for the sound's length. Otherwise
// the video covers the output (the bars of "Sığdır" are padded black), so it
// is the first base itself and the canvas would only cost a blend per frame.
bool NeedsCanvas(const RenderSettings &settings, const SourceTraits &source)
{
    return FrameChosen(settings) || ShowsStill(source) || EffectsMayTouchAlpha(settings) ||
           ChainLooksAtTime(settings, source);
}

FilterGraph PlainGraph(const RenderSettings &settings, bool preview, const RenderGeometry &geometry,
                       const SourceTraits &source)
{
    const ChainHead head = BuildChainHead(settings, preview, source.hasAudio);
    const ColourGoal goal = CommandColourGoal(preview, geometry, KeepsHdr(settings), source.colour.colour);
    const ColourStep colour = PlanColourStep(source.colour, goal);
    const QStringList filters =
        VideoFilterList(settings, geometry, source, colour) + CanvasFinish(settings, geometry, goal);
    OverlayStack stack(goal);
    PictureOverlays(stack, settings, geometry, QStringLiteral("0:0"));

    FilterGraph graph;
    graph.text = head.text + CanvasRate(settings, source) + filters.join(QStringLiteral(", ")) + Base(1) +
                 PictureScaling(settings, geometry, colour, goal) + stack.text();
    graph.lastLabel = stack.base();
    graph.audioMapping = head.audioMapping;
    return graph;
}

// After a seek the video's first frame lies where it lay beside the sound,
// a little after 0; the canvas, starting at 0, would show its first frame
// without it. Seeking sources start their video (and the built-in frame,
// the source read again) at 0, within a frame of the sound.
QString FromZero(const RenderSettings &settings, const SourceTraits &source)
{
    return SeeksSource(settings, source) ? QStringLiteral("setpts=PTS-STARTPTS, ") : QString();
}

} // namespace

FilterGraph BuildFilterGraph(const RenderSettings &settings, bool preview, const RenderGeometry &geometry,
                             const SourceTraits &source)
{
    if (NeedsCanvas(settings, source))
        return BuildCanvasGraph(settings, preview, geometry, source);
    return PlainGraph(settings, preview, geometry, source);
}

FilterGraph BuildCanvasGraph(const RenderSettings &settings, bool preview, const RenderGeometry &geometry,
                             const SourceTraits &source)
{
    const QString fromZero = FromZero(settings, source);
    const ChainHead head = BuildChainHead(settings, preview, source.hasAudio, fromZero);
    const ColourGoal goal = CommandColourGoal(preview, geometry, KeepsHdr(settings), source.colour.colour);
    const ColourStep colour = PlanColourStep(source.colour, goal);
    const QString videoChain =
        head.text + VideoFilterList(settings, geometry, source, colour).join(QStringLiteral(", ")) +
        QStringLiteral("[video]");
    const OverlayStack overlays = CanvasOverlays(settings, geometry, source, goal);

    FilterGraph graph;
    graph.text = Canvas(settings, geometry, source) + QStringLiteral(" [base1]; ") + videoChain +
                 PictureScaling(settings, geometry, colour, goal, fromZero) + overlays.text();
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
