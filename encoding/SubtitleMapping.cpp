/*
 * Turns a source's subtitle codec names into ffmpeg mapping options plus Turkish notes on what is
 * dropped. MapSubtitles walks the streams in source order and asks OutputCodec for each one's
 * output codec; an empty answer sends the stream to WhyLeftOut for its note. The codec tables
 * drive both decisions, so a name added to one changes the mapping and the notes together.
 */
#include "encoding/SubtitleMapping.h"

#include "encoding/NumberFormat.h"

#include <array>

namespace {
namespace Caption {
const QString noContainer = QStringLiteral("Altyazılar %1 dosyasına alınamıyor; çıktıda altyazı yok.");
const QString noPictures =
    QStringLiteral("Resim altyazılar (DVD, Blu-ray) %1 dosyasına alınamıyor; çıktıda bu altyazılar yok.");
const QString noSpeed = QStringLiteral("Hız 100 değilken altyazılar zamanlanamıyor; çıktıda altyazı yok.");
const QString unknownKind = QStringLiteral("Türü bilinmeyen altyazılar (%1) çıktıya alınmadı.");
} // namespace Caption

constexpr int normalSpeed = 100;

// Decoded by ffmpeg into text events, so any text encoder can write them.
const std::array<const char *, 14> textCodecs = {"subrip",   "srt",  "ass",  "ssa",      "mov_text",
                                                 "webvtt",   "text", "sami", "microdvd", "subviewer",
                                                 "realtext", "mpl2", "pjs",  "vplayer"};
// Pictures: only a stream copy keeps them.
const std::array<const char *, 3> bitmapCodecs = {"dvd_subtitle", "hdmv_pgs_subtitle", "dvb_subtitle"};
// What Matroska takes as it is.
const std::array<const char *, 7> matroskaCopies = {
    "subrip", "ass", "ssa", "webvtt", "dvd_subtitle", "hdmv_pgs_subtitle", "dvb_subtitle"};

template <std::size_t N> bool IsOneOf(const QString &codec, const std::array<const char *, N> &names)
{
    for (const char *name : names)
        if (codec.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The codec an output stream gets, or empty when the container cannot hold it.
QString OutputCodec(const QString &container, const QString &codec)
{
    const bool text = IsOneOf(codec, textCodecs);
    if (container.compare(QLatin1String("mkv"), Qt::CaseInsensitive) == 0) {
        // Checked before the text case, so ass or webvtt stays a copy in mkv and keeps its form;
        // mov_text is not in the copy list and is encoded as srt.
        if (IsOneOf(codec, matroskaCopies))
            return QStringLiteral("copy");
        return text ? QStringLiteral("srt") : QString();
    }
    if (container.compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0 && text)
        return QStringLiteral("mov_text");
    return {};
}

// Expects a codec OutputCodec has refused. An unknown codec is reported first, whatever the
// container, since mkv refuses nothing else; the picture note is then left for bitmaps in mp4.
QString WhyLeftOut(const QString &container, const QString &codec)
{
    const bool textOrPicture = IsOneOf(codec, textCodecs) || IsOneOf(codec, bitmapCodecs);
    if (!textOrPicture)
        return Caption::unknownKind.arg(codec);
    const bool holdsText = container.compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0 ||
                           container.compare(QLatin1String("mkv"), Qt::CaseInsensitive) == 0;
    return holdsText && IsOneOf(codec, bitmapCodecs) ? Caption::noPictures.arg(container)
                                                     : Caption::noContainer.arg(container);
}

} // namespace

SubtitleMapping MapSubtitles(const QString &container, const QStringList &codecs, int speed, bool preview)
{
    SubtitleMapping mapping;
    // Tested before the speed, so a source without subtitles gets no note about them.
    if (preview || codecs.isEmpty())
        return mapping;
    if (speed != normalSpeed) {
        mapping.notes << Caption::noSpeed;
        return mapping;
    }
    int kept = 0;
    for (qsizetype stream = 0; stream < codecs.size(); ++stream) {
        const QString codec = OutputCodec(container, codecs[stream]);
        if (codec.isEmpty()) {
            const QString note = WhyLeftOut(container, codecs[stream]);
            // Two PGS streams in mp4 give one note, while unknown codecs give one for each
            // differing name.
            if (!mapping.notes.contains(note))
                mapping.notes << note;
            continue;
        }
        // The input index counts every source stream, the output index only the kept ones. For mp4
        // with dvd_subtitle then subrip, the second stream gives "-map 0:s:1 -c:s:0 mov_text".
        const QStringList arguments{QStringLiteral("-map"), QStringLiteral("0:s:") + WholeText(stream),
                                    QStringLiteral("-c:s:") + WholeText(kept++), codec};
        mapping.arguments += arguments;
    }
    return mapping;
}
