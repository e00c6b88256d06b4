#include "encoding/SourceTraits.h"

#include "encoding/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double aspectTolerance = 0.01;
// Rates beyond this come from time bases, not from frames (a stream reporting
// 90000/1); a canvas that fast would only burn time.
constexpr double highestRate = 300;
constexpr qint64 defaultCanvasRate = 25;

} // namespace

SourceTraits DescribeSource(const VideoEntry &entry)
{
    SourceTraits traits;
    traits.hasAudio = entry.HasAudio();
    traits.frameRate = entry.frameRate;
    traits.interlaced = entry.IsInterlaced();
    traits.colour = {entry.colour, entry.height};
    traits.still = entry.attachedPicture;
    traits.seconds = entry.seconds;
    traits.uprightWidth = entry.DisplayWidth();
    traits.uprightHeight = entry.DisplayHeight();
    if (entry.width > 0 && entry.height > 0) {
        // ffmpeg turns a rotated source upright before the graph sees it, and
        // a quarter turn turns the pixel shape with it.
        const double pixelShape = entry.sampleAspect.IsKnown() ? entry.sampleAspect.Value() : 1.0;
        const double stored = double(entry.width) * pixelShape / entry.height;
        traits.displayAspect = entry.rotation % 180 == 0 ? stored : 1.0 / stored;
    }
    return traits;
}

double AspectAfterCut(const SourceTraits &source, int cutWidth, int cutHeight)
{
    if ((cutWidth <= 0 && cutHeight <= 0) || source.uprightWidth <= 0 || source.uprightHeight <= 0)
        return source.displayAspect;
    const int width = source.uprightWidth - std::max(cutWidth, 0);
    const int height = source.uprightHeight - std::max(cutHeight, 0);
    if (width <= 0 || height <= 0 || source.displayAspect <= 0)
        return 0;
    // The pixel shape of the upright picture: its whole aspect over its pixel counts.
    const double pixelShape = source.displayAspect * source.uprightHeight / source.uprightWidth;
    return pixelShape * width / height;
}

QString CanvasRateText(const Rational &rate)
{
    if (!rate.IsKnown() || rate.Value() > highestRate)
        return {};
    const qint64 divisor = std::gcd(rate.num, rate.den);
    const qint64 num = rate.num / divisor;
    const qint64 den = rate.den / divisor;
    if (den == 1 && num == defaultCanvasRate)
        return {};
    return den == 1 ? WholeText(num) : WholeText(num) + u'/' + WholeText(den);
}

double OutputFrameSeconds(const Rational &rate)
{
    if (!rate.IsKnown() || rate.Value() > highestRate)
        return 1.0 / defaultCanvasRate;
    return double(rate.den) / double(rate.num);
}

bool SameAspect(double first, double second)
{
    if (first <= 0 || second <= 0)
        return false;
    return std::abs(first / second - 1.0) <= aspectTolerance;
}
