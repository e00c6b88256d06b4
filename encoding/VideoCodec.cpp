#include "encoding/VideoCodec.h"

#include "encoding/NumberFormat.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
namespace Caption {
const QString containerRefuses =
    QStringLiteral("%1 dosyası %2 videosu taşıyamıyor; bu kapsayıcı için Video Kodeği olarak %3 seçin.");
const QString hdrWithH264 =
    QStringLiteral("HDR Olarak Koru H.264 ile yapılamıyor (HDR 10 bit ister); Video Kodeği olarak %1 seçin "
                   "ya da HDR ayarını SDR'ye Dönüştür yapın.");
const QString either = QStringLiteral(" ya da ");
const QString comma = QStringLiteral(", ");
} // namespace Caption

// "Kalite" is x264's crf scale; each codec's own value is offset + slope × it,
// rounded and held to the codec's range. The factors were measured on a
// detailed, moving 1080p picture (a Mandelbrot zoom, as bench/codec-quality.sh
// makes it) at each encoder's middle speed: at x264's crf 18, 23, 28 and 33
// each codec's value gives the same SSIM within 0.001. x265 lands there one
// below x264 (the usual "x264 + 4" holds for the eye, not for SSIM); SVT-AV1
// and libvpx-vp9 spread their 0..63 twice as wide.
struct QualityScale
{
    double offset;
    double slope;
    int highest;
};

// How an encoder takes HDR10's static metadata (the mastering display and the
// light levels), beyond the colour tags every encoder writes.
enum class HdrParams { None, X265, SvtAv1 };

struct CodecFacts
{
    const char *item;
    const char *encoder;
    // "Render Hızı", fastest first: each encoder's own scale.
    using Speeds = std::array<std::initializer_list<const char *>, 5>;
    Speeds speeds;
    // The scale for "Kalite", where it differs: there the size follows from
    // the quality, and a preset without the encoder's main tools makes the
    // same picture a file two or three times as large.
    // Empty: the same as speeds.
    Speeds qualitySpeeds;
    QualityScale quality;
    // What else constant quality needs: libvpx is constrained by a bitrate
    // unless it is told there is none.
    std::initializer_list<const char *> qualityExtra;
    std::initializer_list<const char *> containers;
    bool keepsHdr; // writes 10 bits with the source's transfer
    HdrParams hdrParams;
    // libvpx takes -b:v as a mere average to aim at and overshoots it by a
    // fifth to a third on detailed pictures; held to it as its lowest and
    // highest rate, it writes the bitrate asked for, as the other encoders do.
    bool bitrateAsBounds = false;
};

// The order is the item order of "Video Kodeği".
const std::array<CodecFacts, 4> codecs = {{
    {"H.264",
     "libx264",
     {{{"-preset", "ultrafast"},
       {"-preset", "veryfast"},
       {"-preset", "medium"},
       {"-preset", "slower"},
       {"-preset", "veryslow"}}},
     // x264's ultrafast has no CABAC, no B-frames and no psychovisual tuning.
     {{{"-preset", "veryfast"},
       {"-preset", "faster"},
       {"-preset", "medium"},
       {"-preset", "slower"},
       {"-preset", "veryslow"}}},
     {0, 1, 51},
     {},
     {"mp4", "mkv", "mov", "avi", "flv"},
     false,
     HdrParams::None},
    {"H.265",
     "libx265",
     {{{"-preset", "ultrafast"},
       {"-preset", "veryfast"},
       {"-preset", "medium"},
       {"-preset", "slower"},
       {"-preset", "veryslow"}}},
     {},
     {-1, 1, 51},
     {},
     {"mp4", "mkv", "mov"},
     true,
     HdrParams::X265},
    // SVT-AV1 1.4 runs from preset 13 (fastest) to 0.
    {"AV1",
     "libsvtav1",
     {{{"-preset", "12"}, {"-preset", "10"}, {"-preset", "8"}, {"-preset", "6"}, {"-preset", "4"}}},
     {},
     {-16, 2.2, 63},
     {},
     // ffmpeg 5.1 writes AV1 into mp4 but not into mov ("av1 only supported
     // in MP4 and AVIF"), and SVT-AV1 then never lets ffmpeg end.
     {"mp4", "mkv", "webm"},
     true,
     HdrParams::SvtAv1},
    // libvpx: real-time at its fastest, else "good" from cpu-used 5 down to
    // 0; row-mt lets it use the cores of one job.
    {"VP9",
     "libvpx-vp9",
     {{{"-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1"},
       {"-deadline", "good", "-cpu-used", "5", "-row-mt", "1"},
       {"-deadline", "good", "-cpu-used", "3", "-row-mt", "1"},
       {"-deadline", "good", "-cpu-used", "1", "-row-mt", "1"},
       {"-deadline", "good", "-cpu-used", "0", "-row-mt", "1"}}},
     {},
     {-12, 2, 63},
     {"-b:v", "0"},
     {"webm"},
     true,
     // libvpx takes no mastering display: only the colour tags go out.
     HdrParams::None,
     true},
}};

const CodecFacts &FactsOf(int index)
{
    return codecs[index >= 0 && index < static_cast<int>(codecs.size()) ? index : 0];
}

const CodecFacts &FactsOf(const RenderSettings &settings)
{
    return FactsOf(settings.cbVideoCodec);
}

QStringList Texts(std::initializer_list<const char *> words)
{
    QStringList texts;
    for (const char *word : words)
        texts << QString::fromUtf8(word);
    return texts;
}

bool Same(const QString &text, const char *name)
{
    return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool Holds(const CodecFacts &facts, const QString &container)
{
    return std::any_of(facts.containers.begin(), facts.containers.end(),
                       [&container](const char *name) { return Same(container, name); });
}

bool Quality(const RenderSettings &settings)
{
    return settings.cbQualityMode == static_cast<int>(QualityMode::Quality);
}

// The codecs that pass a test, as a reason names them: "H.265, AV1 ya da VP9".
template <typename Test> QString CodecNames(Test passes)
{
    QStringList names;
    for (const CodecFacts &facts : codecs)
        if (passes(facts))
            names << QString::fromUtf8(facts.item);
    const QString last = names.isEmpty() ? QString() : names.takeLast();
    return names.isEmpty() ? last : names.join(Caption::comma) + Caption::either + last;
}

} // namespace

const QStringList &VideoCodecItems()
{
    static const QStringList items = [] {
        QStringList list;
        for (const CodecFacts &facts : codecs)
            list << QString::fromUtf8(facts.item);
        return list;
    }();
    return items;
}

QStringList VideoEncoderOptions(const RenderSettings &settings)
{
    const CodecFacts &facts = FactsOf(settings);
    const int speed = settings.cbPreset >= 0 && settings.cbPreset < static_cast<int>(facts.speeds.size())
                          ? settings.cbPreset
                          : 0;
    const bool quality = Quality(settings);
    QStringList options;
    // H.264 at a bitrate is the command every earlier version made.
    if (&facts != &codecs[0] || quality)
        options << QStringLiteral("-c:v") << QString::fromUtf8(facts.encoder);
    const bool ownScale = quality && facts.qualitySpeeds[0].size() > 0;
    options += Texts((ownScale ? facts.qualitySpeeds : facts.speeds)[speed]);
    if (quality) {
        const auto codec = static_cast<VideoCodec>(&facts - codecs.data());
        options << QStringLiteral("-crf") << WholeText(CodecQualityValue(codec, settings.tbQuality));
        options += Texts(facts.qualityExtra);
    }
    return options;
}

int CodecQualityValue(VideoCodec codec, int quality)
{
    const QualityScale &scale = FactsOf(static_cast<int>(codec)).quality;
    const auto value = static_cast<int>(std::lround(scale.offset + scale.slope * quality));
    return std::clamp(value, 0, scale.highest);
}

bool UsesBitrate(const RenderSettings &settings)
{
    return !Quality(settings);
}

QStringList BitrateOptions(const RenderSettings &settings)
{
    if (!UsesBitrate(settings))
        return {};
    const QString rate = settings.cbBitrate + u'k';
    QStringList options{QStringLiteral("-b:v"), rate};
    if (FactsOf(settings).bitrateAsBounds)
        options << QStringLiteral("-minrate") << rate << QStringLiteral("-maxrate") << rate;
    return options;
}

QStringList CodecTagOptions(const RenderSettings &settings)
{
    const bool apple = Same(settings.cbExtension, "mp4") || Same(settings.cbExtension, "mov");
    if (static_cast<VideoCodec>(settings.cbVideoCodec) == VideoCodec::H265 && apple)
        return {QStringLiteral("-tag:v"), QStringLiteral("hvc1")};
    return {};
}

bool KeepsHdr(const RenderSettings &settings)
{
    return settings.cbHdr == static_cast<int>(HdrMode::Keep) && FactsOf(settings).keepsHdr;
}

namespace {

QString Decimal(double value)
{
    return QString::number(value, 'f', 4);
}

// x265's units: chromaticities in 0.00002, luminance in 0.0001 cd/m².
QString X265Chromaticity(double value)
{
    return WholeText(std::llround(value / 0.00002));
}

QString X265Luminance(double value)
{
    return WholeText(std::llround(value / 0.0001));
}

// The mastering display in the form both encoders read,
// "G(x,y)B(x,y)R(x,y)WP(x,y)L(max,min)", each number in the encoder's units.
QString DisplayText(const HdrMetadata &m, QString (*chromaticity)(double), QString (*luminance)(double))
{
    const auto xy = [chromaticity](double x, double y) {
        return u'(' + chromaticity(x) + u',' + chromaticity(y) + u')';
    };
    return u'G' + xy(m.greenX, m.greenY) + u'B' + xy(m.blueX, m.blueY) + u'R' + xy(m.redX, m.redY) +
           QStringLiteral("WP") + xy(m.whiteX, m.whiteY) + QStringLiteral("L(") + luminance(m.maxLuminance) +
           u',' + luminance(m.minLuminance) + u')';
}

// The encoder's parameters: the flags it always needs, the display under its
// key and the light levels (MaxCLL,MaxFALL) under theirs.
QString HdrParamsText(QStringList params, const HdrMetadata &metadata, const QString &displayKey,
                      const QString &display, const QString &lightKey)
{
    if (metadata.mastering)
        params << displayKey + u'=' + display;
    if (metadata.HasLightLevel())
        params << lightKey + u'=' + WholeText(metadata.maxContent) + u',' + WholeText(metadata.maxAverage);
    return params.join(u':');
}

} // namespace

QStringList HdrEncoderOptions(const RenderSettings &settings, const HdrMetadata &metadata)
{
    QStringList options{QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p10le")};
    switch (FactsOf(settings).hdrParams) {
    case HdrParams::X265:
        options << QStringLiteral("-x265-params")
                << HdrParamsText({QStringLiteral("hdr10=1"), QStringLiteral("repeat-headers=1")}, metadata,
                                 QStringLiteral("master-display"),
                                 DisplayText(metadata, X265Chromaticity, X265Luminance),
                                 QStringLiteral("max-cll"));
        break;
    case HdrParams::SvtAv1:
        if (!metadata.IsEmpty())
            options << QStringLiteral("-svtav1-params")
                    << HdrParamsText({}, metadata, QStringLiteral("mastering-display"),
                                     DisplayText(metadata, Decimal, Decimal),
                                     QStringLiteral("content-light"));
        break;
    case HdrParams::None:
        break;
    }
    return options;
}

QString VideoCodecProblem(const RenderSettings &settings)
{
    const CodecFacts &facts = FactsOf(settings);
    QStringList reasons;
    if (!Holds(facts, settings.cbExtension))
        reasons << Caption::containerRefuses.arg(
            settings.cbExtension, QString::fromUtf8(facts.item),
            CodecNames([&settings](const CodecFacts &facts) { return Holds(facts, settings.cbExtension); }));
    if (settings.cbHdr == static_cast<int>(HdrMode::Keep) && !facts.keepsHdr)
        reasons << Caption::hdrWithH264.arg(
            CodecNames([](const CodecFacts &facts) { return facts.keepsHdr; }));
    return reasons.join(u' ');
}
