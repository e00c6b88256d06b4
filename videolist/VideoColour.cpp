/*
 * Maps ffprobe's colour words to enum values through small name tables. ReadColour asks the lookup
 * for each key, trims the answer and passes it to one mapper per field. For matrix, primaries and
 * transfer, a word that says nothing becomes Unknown, while a name outside the table gets that
 * mapper's fallback.
 */
#include "videolist/VideoColour.h"

#include <array>
#include <utility>

namespace {

// Compares whole names in any letter case; the first match wins, and N is deduced from the table.
template <typename Kind, std::size_t N>
Kind Lookup(const std::array<std::pair<const char *, Kind>, N> &names, const QString &name, Kind fallback)
{
    for (const auto &[text, kind] : names)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return kind;
    return fallback;
}

bool IsUnknown(const QString &name)
{
    return name.isEmpty() || name == QLatin1String("unknown") || name == QLatin1String("unspecified") ||
           name == QLatin1String("reserved") || name == QLatin1String("N/A");
}

ColourMatrix Matrix(const QString &name)
{
    static const std::array<std::pair<const char *, ColourMatrix>, 8> names = {{
        {"bt709", ColourMatrix::Bt709},
        {"smpte170m", ColourMatrix::Bt601},
        {"bt470bg", ColourMatrix::Bt601},
        {"fcc", ColourMatrix::Fcc},
        {"smpte240m", ColourMatrix::Smpte240m},
        {"bt2020nc", ColourMatrix::Bt2020},
        {"bt2020c", ColourMatrix::Bt2020},
        {"gbr", ColourMatrix::Rgb},
    }};
    // IsUnknown is asked first because Lookup would turn an empty name into Other.
    return IsUnknown(name) ? ColourMatrix::Unknown : Lookup(names, name, ColourMatrix::Other);
}

ColourPrimaries Primaries(const QString &name)
{
    static const std::array<std::pair<const char *, ColourPrimaries>, 4> names = {{
        {"bt709", ColourPrimaries::Bt709},
        {"smpte170m", ColourPrimaries::Bt601},
        {"bt470bg", ColourPrimaries::Bt601},
        {"bt2020", ColourPrimaries::Bt2020},
    }};
    return IsUnknown(name) ? ColourPrimaries::Unknown : Lookup(names, name, ColourPrimaries::Other);
}

ColourTransfer Transfer(const QString &name)
{
    static const std::array<std::pair<const char *, ColourTransfer>, 2> names = {{
        {"smpte2084", ColourTransfer::Pq},
        {"arib-std-b67", ColourTransfer::Hlg},
    }};
    // Every other named transfer counts as Standard, so "bt709" needs no row and is not HDR.
    return IsUnknown(name) ? ColourTransfer::Unknown : Lookup(names, name, ColourTransfer::Standard);
}

// The order decides: an explicit "tv" wins over the format and codec, so "tv" with yuvj420p is
// Limited, while yuvj420p without a tag is Full.
ColourRange Range(const QString &name, const QString &pixelFormat, const QString &codec)
{
    if (name == QLatin1String("tv"))
        return ColourRange::Limited;
    if (name == QLatin1String("pc") || pixelFormat.startsWith(QLatin1String("yuvj")))
        return ColourRange::Full;
    // JPEG pictures are full range by their own standard, tagged or not.
    if (codec == QLatin1String("mjpeg"))
        return ColourRange::Full;
    return ColourRange::Unknown;
}

} // namespace

bool VideoColour::IsRgb() const
{
    static const std::array<const char *, 9> starts = {"rgb",  "bgr",  "gbr",  "argb", "abgr",
                                                       "0rgb", "0bgr", "pal8", "x2rgb"};
    // Prefixes cover whole families: "rgb" matches both rgb24 and rgb48le.
    for (const char *start : starts)
        if (pixelFormat.startsWith(QLatin1String(start)))
            return true;
    // Still finds RGB by its matrix when the pixel format is empty or not listed.
    return matrix == ColourMatrix::Rgb;
}

bool VideoColour::IsGrey() const
{
    // "ya" takes in grey with alpha, such as ya8, but not yuv420p, whose second letter differs.
    return pixelFormat.startsWith(QLatin1String("gray")) || pixelFormat.startsWith(QLatin1String("ya"));
}

VideoColour ReadColour(const StreamValueLookup &value)
{
    VideoColour colour;
    colour.pixelFormat = value(QStringLiteral("pix_fmt")).trimmed();
    if (IsUnknown(colour.pixelFormat))
        colour.pixelFormat.clear();
    colour.matrix = Matrix(value(QStringLiteral("color_space")).trimmed());
    colour.primaries = Primaries(value(QStringLiteral("color_primaries")).trimmed());
    colour.transfer = Transfer(value(QStringLiteral("color_transfer")).trimmed());
    // Needs colour.pixelFormat filled in above, since a yuvj format makes an untagged stream full
    // range.
    colour.range = Range(value(QStringLiteral("color_range")).trimmed(), colour.pixelFormat,
                         value(QStringLiteral("codec_name")).trimmed());
    // hdrMetadata keeps its empty defaults here.
    return colour;
}

QString HdrName(const VideoColour &colour)
{
    switch (colour.transfer) {
    case ColourTransfer::Pq:
        return QStringLiteral("HDR (PQ)");
    case ColourTransfer::Hlg:
        return QStringLiteral("HDR (HLG)");
    default:
        return {};
    }
}
