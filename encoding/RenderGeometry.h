#pragma once

#include "encoding/RenderSettings.h"

#include <QString>

// A width and a height in pixels, written "WxH" on ffmpeg's command line.
struct PixelSize
{
    int width = 0;
    int height = 0;
    QString text() const;
};

struct SourceTraits;

// "3840x2160" … "426x240" for the items of the render and preview size lists;
// an empty text for any other index and for "Kaynakla Aynı", whose size is
// the source's.
QString ScaleSizeText(int index);

// The index of "Kaynakla Aynı" in the size lists.
inline constexpr int sourceSizeIndex = 10;

// The size "Kaynakla Aynı" gives: the source as a viewer sees it (turned
// upright, its pixels made square by widening or narrowing, as ffmpeg reads
// the pixel shape), each side rounded to an even number for the encoders;
// 0x0 when the source's size is not known.
PixelSize SourceDisplaySize(const SourceTraits &source);

// Splits at the first "x": the width before it, the height after it; without
// an "x" the width is 0 and the whole text is the height. Parts that are not
// whole numbers count as 0.
PixelSize SplitSizeText(const QString &text);

// The sizes, offsets and crop amounts one command is built from. For a
// preview every pixel value shrinks by the preview's ratio to the render size.
struct RenderGeometry
{
    QString outputSizeText;
    PixelSize videoBox; // the video inside a frame
    PixelSize logoBox;
    int videoOffsetX = 0;
    int videoOffsetY = 0;
    int logoOffsetX = 0;
    int logoOffsetY = 0;
    int cropWidth = 0;
    int cropHeight = 0;
};

// logoPicture is the chosen logo's own size: the logo is fitted inside the
// logo box keeping its shape (unknown: the box as it is). source is the
// source's display size, which "Kaynakla Aynı" renders at; where it is not
// known (an entry never probed) that size is the list's default. A preview whose size
// has another shape than the render (a portrait render shown at "360p") shows
// the render's shape, as large as the preview size holds.
RenderGeometry ComputeRenderGeometry(const RenderSettings &settings, bool preview,
                                     const PixelSize &logoPicture = {}, const PixelSize &source = {});
