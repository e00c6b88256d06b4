#pragma once

#include <QString>
#include <QStringList>

// The render settings of the main window as plain values: one member per
// control, named after it, holding an item index, a text, a whole number or a
// flag. The settings pages bind their widgets to it; the command builder reads
// only this. Defaults are those of a fresh start.
struct RenderSettings
{
    // Page "Genel".
    int cbRenderScale = 3;                  // index into RenderScaleItems ("720p")
    QString cbBitrate = QStringLiteral("5000");
    QString cbExtension = QStringLiteral("mp4");
    int cbPreset = 0;                       // index into PresetItems
    bool btnFullCPU = true;                 // hidden, always on
    int cbFlipVideo = 0;                    // index into FlipItems
    int edTimeStart = 0;
    int edTimeEnd = 0;
    int edCropLeft = 0;
    int edCropTop = 0;
    int tbZoom = 10;                        // 10..100, tenths
    int tbVideoSpeed = 100;                 // 5..200, percent
    int cbFilter = 0;                       // item index of the filter list (0 = "Yok")
    QString cbFilterText = QStringLiteral("Yok");
    int cbFrame = 0;                        // item index of the frame list (1..4 built-in)
    QString cbFrameText = QStringLiteral("Yok");
    int edVideoFront = 1;                   // index into VideoFrontItems
    QString cbVideoScale = QStringLiteral("30%");
    int cbVideoPosition = 5;                // index into PositionItems ("Orta")
    int edVideoPositionX = 0;
    int edVideoPositionY = 0;
    int cbLogo = 0;                         // item index of the logo list (0 = "Yok")
    QString cbLogoText = QStringLiteral("Yok");
    int cbLogoPosition = 1;                 // index into PositionItems ("Sol Üst")
    int edLogoPositionX = 0;
    int edLogoPositionY = 0;
    QString cbLogoScale = QStringLiteral("50x50");
    int tbFilterOpacity = 50;               // hidden, takes part in no command

    // Page "Efektler".
    bool cbGreyscale = false;
    bool cbSepia = false;
    bool cbNegative = false;
    bool cbThermography = false;
    bool cbBadDream = false;
    bool cbPosterize = false;
    bool cbLSD = false;
    bool cbVintage = false;
    bool cbVignette = false;
    int tbContrast = 10;                    // -20..20
    int tbBrightness = 0;                   // -10..10
    int tbSaturation = 10;                  // 0..30
    int tbGamma = 10;                       // 1..100
    int tbGammaRed = 100;                   // 1..100
    int tbGammaGreen = 100;
    int tbGammaBlue = 100;

    // Preview strip.
    int cbPreviewScale = 5;                 // index into RenderScaleItems ("360p")
    bool cbPreviewNoAudio = true;

    bool operator==(const RenderSettings &) const = default;
};

// Item lists of the drop-down lists, in item order.
namespace RenderSettingsItems {
const QStringList &RenderScale();   // "2160p" … "240p"
const QStringList &Bitrate();       // "5000" … "500"
const QStringList &Extension();     // "mp4", "mkv", "avi", "flv"
const QStringList &Preset();        // "En Hızlı" … "En Yavaş"
const QStringList &Flip();          // "Yok", "Yatay", "Dikey", "Yatay + Dikey"
const QStringList &VideoFront();    // behind / in front of the frame
const QStringList &VideoScale();    // "99%" … "1%"
const QStringList &Position();      // "Koordinat", "Sol Üst" … "Sağ Alt"
const QStringList &LogoScale();     // "250x250" … "25x25"
} // namespace RenderSettingsItems
