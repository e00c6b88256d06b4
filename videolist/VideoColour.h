#pragma once

#include <QString>
#include <functional>

// How a source's picture values are to be read: the colour facts ffprobe
// reports for its first video stream, as typed values.

// One value of one stream by ffprobe's key ("color_space", "pix_fmt",
// "codec_name"); empty when the stream has none. The probe's reader hands
// one of these over each stream, whatever form ffprobe printed it in.
using StreamValueLookup = std::function<QString(const QString &key)>;

// The YCbCr matrix (ffprobe's color_space). BT.601 stands for both its
// flavours (smpte170m, bt470bg), whose matrices are the same.
enum class ColourMatrix { Unknown, Bt601, Bt709, Fcc, Smpte240m, Bt2020, Rgb, Other };

// The primaries (color_primaries): only what the tone mapping reads.
enum class ColourPrimaries { Unknown, Bt601, Bt709, Bt2020, Other };

// The transfer (color_transfer): PQ and HLG are the two HDR kinds.
enum class ColourTransfer { Unknown, Standard, Pq, Hlg };

enum class ColourRange { Unknown, Limited, Full };

// HDR10's static metadata as ffprobe reports it in side data: the mastering
// display (chromaticities x, y of red, green, blue and the white point, and
// its luminance in cd/m²) and the content light levels (cd/m²).
struct HdrMetadata
{
    bool mastering = false; // the display's values below are known
    double redX = 0, redY = 0, greenX = 0, greenY = 0, blueX = 0, blueY = 0, whiteX = 0, whiteY = 0;
    double maxLuminance = 0, minLuminance = 0;
    int maxContent = 0; // MaxCLL; 0 unknown
    int maxAverage = 0; // MaxFALL; 0 unknown

    bool HasLightLevel() const { return maxContent > 0 || maxAverage > 0; }
    bool IsEmpty() const { return !mastering && !HasLightLevel(); }
    bool operator==(const HdrMetadata &) const = default;
};

struct VideoColour
{
    ColourMatrix matrix = ColourMatrix::Unknown;
    ColourPrimaries primaries = ColourPrimaries::Unknown;
    ColourTransfer transfer = ColourTransfer::Unknown;
    ColourRange range = ColourRange::Unknown; // full also for yuvj* formats and MJPEG
    QString pixelFormat;                      // ffprobe's pix_fmt, e.g. "yuv420p10le"; empty unknown
    HdrMetadata hdrMetadata;                  // from the stream's side data, else its first frame's

    bool IsHdr() const { return transfer == ColourTransfer::Pq || transfer == ColourTransfer::Hlg; }
    // Pictures stored as RGB (or grey) carry no YCbCr matrix of their own.
    bool IsRgb() const;
    bool IsGrey() const;
    bool operator==(const VideoColour &) const = default;
};

// The colour of one video stream from its values: color_space,
// color_primaries, color_transfer, color_range, pix_fmt and codec_name
// (MJPEG is full range unless it says otherwise). Unknown and unspecified
// values stay Unknown.
VideoColour ReadColour(const StreamValueLookup &value);

// "HDR (PQ)", "HDR (HLG)" for an HDR source; empty for any other.
QString HdrName(const VideoColour &colour);
