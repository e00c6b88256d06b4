/*
 * Supplies the texts of the drop-down lists. Each list is a static local built on the first call
 * and shared by reference afterwards, so it does not depend on the start-up order of other
 * globals. RenderSettings keeps some choices as an index and others as the text itself, so both
 * the order and the wording of the items carry meaning for the code that reads them.
 */
#include "encoding/RenderSettings.h"

#include "encoding/VideoCodec.h"

namespace RenderSettingsItems {

// Shared by the render and preview sizes. Items 0 to 9 pair with the sizes in ScaleSizeText
// ("720p" at 3 is "1280x720"), and "Kaynakla Aynı" has to stay at sourceSizeIndex, 10. A size
// added after it gets index 11, so the table there must allow for the gap at 10.
const QStringList &RenderScale()
{
    // New sizes go after the old ones, so saved indexes keep their meaning.
    static const QStringList items = {"2160p",
                                      "1440p",
                                      "1080p",
                                      "720p",
                                      "480p",
                                      "360p",
                                      "240p",
                                      QStringLiteral("1080p Dikey"),
                                      QStringLiteral("720p Dikey"),
                                      QStringLiteral("Kare 1080"),
                                      QStringLiteral("Kaynakla Aynı")};
    return items;
}

const QStringList &Bitrate()
{
    static const QStringList items = {"5000", "4500", "4000", "3500", "3000", "2500", "2000", "1500", "1000",
                                      "900",  "850",  "750",  "700",  "650",  "600",  "550",  "500"};
    return items;
}

const QStringList &Extension()
{
    // New containers go after the old ones, so saved indexes keep their meaning.
    static const QStringList items = {"mp4", "mkv", "avi", "flv", "webm", "mov"};
    return items;
}

const QStringList &Preset()
{
    static const QStringList items = {QStringLiteral("En Hızlı"), QStringLiteral("Hızlı"),
                                      QStringLiteral("Normal"), QStringLiteral("Yavaş"),
                                      QStringLiteral("En Yavaş")};
    return items;
}

const QStringList &Flip()
{
    static const QStringList items = {"Yok", "Yatay", "Dikey", "Yatay + Dikey"};
    return items;
}

// Same order as the enum AspectMode in encoding/PictureShape.h, to which ShapeToBox casts the
// index: "Doldur" at 2 becomes Fill.
const QStringList &AspectMode()
{
    static const QStringList items = {QStringLiteral("Sığdır"), QStringLiteral("Bulanık Kenar"),
                                      QStringLiteral("Doldur"), QStringLiteral("Uzat")};
    return items;
}

const QStringList &VideoFront()
{
    static const QStringList items = {QStringLiteral("Video çerçevenin arkasında kalsın"),
                                      QStringLiteral("Video çerçevenin önüne geçsin")};
    return items;
}

// Index i holds 99 - i percent. ComputeRenderGeometry removes the "%" and takes the number as the
// frame's share: "20%" of a width of 1920 is 384, which leaves the video 1536. 100 would leave it
// nothing.
const QStringList &VideoScale()
{
    static const QStringList items = [] {
        QStringList list;
        for (int percent = 99; percent >= 1; --percent)
            list << QString::number(percent) + u'%';
        return list;
    }();
    return items;
}

// Row by row, in the order of the anchors in OverlayPositionText, which is indexed with the same
// number: "Sağ Orta" at 6 picks the right edge at middle height.
const QStringList &Position()
{
    static const QStringList items = {QStringLiteral("Koordinat"), QStringLiteral("Sol Üst"),
                                      QStringLiteral("Orta Üst"),  QStringLiteral("Sağ Üst"),
                                      QStringLiteral("Sol Orta"),  QStringLiteral("Orta"),
                                      QStringLiteral("Sağ Orta"),  QStringLiteral("Sol Alt"),
                                      QStringLiteral("Orta Alt"),  QStringLiteral("Sağ Alt")};
    return items;
}

// SplitSizeText reads these texts, so the "x" has to be a small one with whole numbers on both
// sides; a part it cannot read counts as 0.
const QStringList &LogoScale()
{
    static const QStringList items = {"250x250", "200x200", "150x150", "100x100", "50x50", "25x25"};
    return items;
}

const QStringList &Audio()
{
    static const QStringList items = {"Kopyala", "AAC", "Opus", "MP3", "Yok"};
    return items;
}

const QStringList &AudioBitrate()
{
    static const QStringList items = {"320", "256", "192", "160", "128", "96", "64"};
    return items;
}

const QStringList &Loudness()
{
    static const QStringList items = {QStringLiteral("Kapalı"), "-23 LUFS", "-16 LUFS", "-14 LUFS"};
    return items;
}

// Passes on the codec code's own list, so the names and their order are kept in one place.
const QStringList &VideoCodec()
{
    return VideoCodecItems();
}

const QStringList &QualityMode()
{
    static const QStringList items = {QStringLiteral("Bitrate"), QStringLiteral("Kalite")};
    return items;
}

// cbHdr holds the position, 0 for SDR and 1 for HDR, so swapping the two texts would reverse the
// meaning of a stored index.
const QStringList &Hdr()
{
    static const QStringList items = {QStringLiteral("SDR'ye Dönüştür"), QStringLiteral("HDR Olarak Koru")};
    return items;
}

} // namespace RenderSettingsItems
