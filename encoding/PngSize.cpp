/*
 * Takes a picture's pixel size from the fixed start of a PNG file and fits one size inside
 * another. The 0x0 that PngSize returns on failure is what FitInside treats as unknown, so the two
 * can be chained without a check in between.
 */
#include "encoding/PngSize.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";
constexpr int signatureLength = 8;
constexpr int headerEnd = 24; // signature, chunk length, "IHDR", width, height

} // namespace

PixelSize PngSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(headerEnd);
    // The length test comes first, so the fixed offsets 12, 16 and 20 stay inside the buffer.
    if (head.size() < headerEnd || !head.startsWith(QByteArray(signature, signatureLength)) ||
        head.mid(12, 4) != "IHDR")
        return {};
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    const quint32 width = qFromBigEndian<quint32>(bytes + 16);
    const quint32 height = qFromBigEndian<quint32>(bytes + 20);
    // Above INT_MAX the casts below would give negative sides.
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
        return {};
    return {int(width), int(height)};
}

PixelSize FitInside(const PixelSize &box, const PixelSize &picture)
{
    if (box.width <= 0 || box.height <= 0 || picture.width <= 0 || picture.height <= 0)
        return box;
    // Whole-number products: a picture of the box's shape keeps the box exactly.
    const long long pictureWide = static_cast<long long>(picture.width) * box.height;
    const long long boxWide = static_cast<long long>(box.width) * picture.height;
    if (pictureWide == boxWide)
        return box;
    // At least 1 pixel: a 1000x1 picture in a 250x250 box works out to a height of 0.25, which
    // rounds to 0.
    if (pictureWide > boxWide) // wider than the box: full width
        return {box.width, std::max(1, int(std::lround(double(box.width) * picture.height / picture.width)))};
    return {std::max(1, int(std::lround(double(box.height) * picture.width / picture.height))), box.height};
}
