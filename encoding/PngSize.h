#pragma once

#include "encoding/RenderGeometry.h"

#include <QString>

// The width and height written in a PNG file's header; 0x0 when the file is
// missing or no PNG. Reads 24 bytes, so a command can be built without
// decoding the picture.
PixelSize PngSize(const QString &path);

// The largest size of the picture's shape inside the box ("100x100" holds a
// 200x100 picture as 100x50). A picture of unknown size, or of the box's own
// shape, gets the box unchanged.
PixelSize FitInside(const PixelSize &box, const PixelSize &picture);
