#include "encoding/RenderGeometry.h"

#include "encoding/NumberFormat.h"
#include "encoding/PngSize.h"
#include "encoding/SourceTraits.h"

#include <algorithm>
#include <array>
#include <cmath>

QString PixelSize::text() const
{
    return WholeText(width) + u'x' + WholeText(height);
}

QString ScaleSizeText(int index)
{
    static const std::array<const char *, 10> sizes = {"3840x2160", "2560x1440", "1920x1080", "1280x720",
                                                       "854x480",   "640x360",   "426x240",   "1080x1920",
                                                       "720x1280",  "1080x1080"};
    if (index < 0 || index >= static_cast<int>(sizes.size()))
        return {};
    return QString::fromLatin1(sizes[index]);
}

PixelSize SourceDisplaySize(const SourceTraits &source)
{
    if (source.uprightHeight <= 0 || source.displayAspect <= 0)
        return {};
    const auto even = [](double side) { return std::max(2, int(std::lround(side / 2)) * 2); };
    return {even(source.uprightHeight * source.displayAspect), even(source.uprightHeight)};
}

PixelSize SplitSizeText(const QString &text)
{
    const qsizetype at = text.indexOf(u'x');
    const QString widthText = at < 0 ? QString() : text.left(at);
    return {WholeNumberOr(widthText, 0), WholeNumberOr(text.mid(at + 1), 0)};
}

namespace {

struct Ratios
{
    long double horizontal = 1;
    long double vertical = 1;
};

Ratios PreviewRatios(const PixelSize &render, const PixelSize &preview)
{
    return {static_cast<long double>(preview.width) / render.width,
            static_cast<long double>(preview.height) / render.height};
}

// The frame takes its share of the output; the video keeps the rest. The
// product is whole, the division and subtraction are not.
int VideoBoxSide(int side, int frameShare)
{
    const long long product = static_cast<long long>(side) * frameShare;
    return TruncToInt(side - static_cast<long double>(product) / 100);
}

int Scaled(int value, long double ratio)
{
    return TruncToInt(value * ratio);
}

// The preview size as the preview shows it: the chosen size when it has the
// render's shape (every landscape pair of the size list does, within 1 %), else
// the render's shape fitted inside it, even-sized for the encoder.
QString PreviewSizeText(const PixelSize &render, const QString &chosenText)
{
    const PixelSize chosen = SplitSizeText(chosenText);
    if (render.width <= 0 || render.height <= 0 || chosen.width <= 0 || chosen.height <= 0 ||
        SameAspect(double(render.width) / render.height, double(chosen.width) / chosen.height))
        return chosenText;
    const PixelSize fitted = FitInside(chosen, render);
    return PixelSize{fitted.width / 2 * 2, fitted.height / 2 * 2}.text();
}

// The size of a list's item: "Kaynakla Aynı" the source's, or the list's
// default (fallback) where that is not known.
QString SizeText(int index, const PixelSize &source, int fallback)
{
    if (index != sourceSizeIndex)
        return ScaleSizeText(index);
    return source.width > 0 && source.height > 0 ? source.text() : ScaleSizeText(fallback);
}

} // namespace

RenderGeometry ComputeRenderGeometry(const RenderSettings &settings, bool preview,
                                     const PixelSize &logoPicture, const PixelSize &source)
{
    static const RenderSettings defaults;
    const QString renderText = SizeText(settings.cbRenderScale, source, defaults.cbRenderScale);
    const PixelSize render = SplitSizeText(renderText);
    const QString previewText =
        PreviewSizeText(render, SizeText(settings.cbPreviewScale, source, defaults.cbPreviewScale));
    const Ratios ratios = preview ? PreviewRatios(render, SplitSizeText(previewText)) : Ratios{};

    QString shareText = settings.cbVideoScale;
    if (const qsizetype percent = shareText.indexOf(u'%'); percent >= 0)
        shareText.remove(percent, 1);
    const int frameShare = WholeNumberOr(shareText, 100);
    const PixelSize videoBox{VideoBoxSide(render.width, frameShare), VideoBoxSide(render.height, frameShare)};
    const PixelSize logoBox = FitInside(SplitSizeText(settings.cbLogoScale), logoPicture);

    // The order of these steps is the order the values were always worked out in.
    RenderGeometry geometry;
    geometry.videoOffsetX = Scaled(settings.edVideoPositionX, ratios.horizontal);
    geometry.videoOffsetY = Scaled(settings.edVideoPositionY, ratios.vertical);
    geometry.videoBox = {Scaled(videoBox.width, ratios.horizontal), Scaled(videoBox.height, ratios.vertical)};
    geometry.logoOffsetX = Scaled(settings.edLogoPositionX, ratios.horizontal);
    geometry.logoOffsetY = Scaled(settings.edLogoPositionY, ratios.vertical);
    geometry.logoBox = {Scaled(logoBox.width, ratios.horizontal), Scaled(logoBox.height, ratios.vertical)};
    geometry.cropWidth = Scaled(settings.edCropLeft, ratios.horizontal);
    geometry.cropHeight = Scaled(settings.edCropTop, ratios.vertical);
    geometry.outputSizeText = preview ? previewText : renderText;
    return geometry;
}
