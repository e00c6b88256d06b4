#include "encoding/PictureShape.h"

#include "encoding/NumberFormat.h"

namespace {

// Expressions of ffmpeg's scale filter: "dar" is the picture's display aspect
// after the crop (pixel shape included, the rotation already applied by
// ffmpeg), so the result is right even where the probe was not.
QString FitScale(const PixelSize &box, const ColourStep &colour)
{
    const QString w = WholeText(box.width);
    const QString h = WholeText(box.height);
    return colour.ScaleByExpressions(
        QStringLiteral("w='trunc(min(%1,%2*dar)/2)*2':h='trunc(min(%2,%1/dar)/2)*2'").arg(w, h));
}

// Rounded up, so the crop that follows always finds the whole box.
QString CoverScale(const PixelSize &box, const ColourStep &colour)
{
    const QString w = WholeText(box.width);
    const QString h = WholeText(box.height);
    return colour.ScaleByExpressions(
        QStringLiteral("w='ceil(max(%1,%2*dar)/2)*2':h='ceil(max(%2,%1/dar)/2)*2'").arg(w, h));
}

QString BoxCrop(const PixelSize &box)
{
    return QStringLiteral("crop=") + WholeText(box.width) + u':' + WholeText(box.height);
}

QString CentredPad(const PixelSize &box, bool transparent)
{
    const QString pad = QStringLiteral("pad=") + WholeText(box.width) + u':' + WholeText(box.height) +
                        QStringLiteral(":(ow-iw)/2:(oh-ih)/2");
    return transparent ? pad + QStringLiteral(":color=black@0") : pad;
}

const QString squarePixels = QStringLiteral("setsar=1");

// The video split in two: a copy covering the box, blurred (the radius grows
// with the box, within what boxblur takes), and the fitted picture centred on it.
QString BlurredEdges(const PixelSize &box, const ColourStep &colour)
{
    return QStringLiteral("split [fit][fill]; [fill] ") + CoverScale(box, colour) + QStringLiteral(", ") +
           BoxCrop(box) + QStringLiteral(", ") + squarePixels +
           QStringLiteral(", boxblur=lr='min(w,h)/20':lp=2:cr='min(cw,ch)/20':cp=2 [blurred]; [fit] ") +
           FitScale(box, colour) + QStringLiteral(", ") + squarePixels +
           QStringLiteral(" [fitted]; [blurred][fitted] overlay=(W-w)/2:(H-h)/2");
}

} // namespace

bool ScalesPlainly(int mode, double pictureAspect, const PixelSize &box)
{
    if (mode == static_cast<int>(AspectMode::Stretch) || pictureAspect <= 0 || box.width <= 0 ||
        box.height <= 0)
        return true;
    return SameAspect(pictureAspect, double(box.width) / box.height);
}

ShapeSteps ShapeToBox(int mode, const PixelSize &box, bool transparentBars, const ColourStep &colour)
{
    switch (static_cast<AspectMode>(mode)) {
    case AspectMode::BlurredEdges:
        return {{BlurredEdges(box, colour)}, {}};
    case AspectMode::Fill:
        return {{CoverScale(box, colour), BoxCrop(box), squarePixels}, {}};
    default:
        break;
    }
    // The bars are added last, so that flips, effects and zoom touch only the
    // picture; with a frame they are see-through, the frame lying behind.
    QStringList finish;
    if (transparentBars)
        finish << QStringLiteral("format=yuva420p");
    finish << CentredPad(box, transparentBars);
    return {{FitScale(box, colour), squarePixels}, finish};
}
