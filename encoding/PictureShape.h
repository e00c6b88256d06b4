#pragma once

#include "encoding/ColourStep.h"
#include "encoding/RenderGeometry.h"
#include "encoding/SourceTraits.h"

#include <QString>
#include <QStringList>

// The items of "Görüntü Oranı", by index.
enum class AspectMode {
    Fit = 0,          // "Sığdır": the whole picture in the box, bars in the canvas colour
    BlurredEdges = 1, // "Bulanık Kenar": as Fit, a blurred enlarged copy fills the bars
    Fill = 2,         // "Doldur": the box covered, the overflow cut off centred
    Stretch = 3,      // "Uzat": forced into the box whatever its shape
};

// Whether the source is simply scaled to the box: in "Uzat", for a picture of
// unknown shape, and for one whose shape is the box's within 1 % (which then
// keeps exactly the graph it always had). The shape is the picture's after
// the crop (AspectAfterCut): a cropped picture keeps its cropped shape. Any
// other index counts as "Sığdır".
bool ScalesPlainly(int mode, double pictureAspect, const PixelSize &box);

// The steps that bring a source of another shape to the box, in place of the
// plain scale step, and the steps after the effects that complete the box.
// Sizes come out even where the encoder needs it; the pixels come out square,
// so no player stretches them again. transparentBars leaves the bars of "Sığdır"
// see-through, for a frame to show behind the video. Every scale made here is
// the colour step's (ColourStep::ScaleByExpressions).
struct ShapeSteps
{
    QStringList scale;
    QStringList finish;
};
ShapeSteps ShapeToBox(int mode, const PixelSize &box, bool transparentBars, const ColourStep &colour = {});
