#pragma once

#include <QString>
#include <QStringList>

// The render settings of the main window as plain values: one member per
// control, named after it, holding an item index, a text, a whole number or a
// flag. The settings pages bind their widgets to it; the command builder reads
// only this. A new value holds the defaults of a fresh start, taken from
// RenderSettingsTable().
struct RenderSettings
{
    RenderSettings();

    // Page "Genel".
    int cbRenderScale{}; // index into RenderSettingsItems::RenderScale()
    QString cbBitrate;
    QString cbExtension;
    int cbPreset{};
    bool btnFullCPU{}; // hidden, always on: the jobs share out the cores ("Tam CPU")
    int cbFlipVideo{};
    int cbAspectMode{}; // index into RenderSettingsItems::AspectMode()
    int edTimeStart{};
    int edTimeEnd{};
    int edCropLeft{};
    int edCropTop{};
    int tbZoom{};       // tenths
    int tbVideoSpeed{}; // percent
    int cbFilter{};     // item index of the filter list (0 = "Yok")
    QString cbFilterText;
    int cbFrame{}; // item index of the frame list (1..4 built-in)
    QString cbFrameText;
    int cbVideoFront{};
    QString cbVideoScale;
    int cbVideoPosition{};
    int edVideoPositionX{};
    int edVideoPositionY{};
    int cbLogo{}; // item index of the logo list (0 = "Yok")
    QString cbLogoText;
    int cbLogoPosition{};
    int edLogoPositionX{};
    int edLogoPositionY{};
    QString cbLogoScale;
    int tbFilterOpacity{}; // hidden, takes part in no command
    // Page "Genel": the sound.
    int cbAudio{}; // index into RenderSettingsItems::Audio()
    QString cbAudioBitrate;
    int cbLoudness{}; // index into RenderSettingsItems::Loudness()

    // Page "Efektler".
    bool cbGreyscale{};
    bool cbSepia{};
    bool cbNegative{};
    bool cbThermography{};
    bool cbBadDream{};
    bool cbPosterize{};
    bool cbLSD{};
    bool cbVintage{};
    bool cbVignette{};
    int tbContrast{};
    int tbBrightness{};
    int tbSaturation{};
    int tbGamma{};
    int tbGammaRed{};
    int tbGammaGreen{};
    int tbGammaBlue{};

    // Preview strip.
    int cbPreviewScale{}; // index into RenderSettingsItems::RenderScale()
    bool cbPreviewNoAudio{};

    // Page "Intro / Outro".
    int cbIntro{}; // item index of the intro list (0 = "Yok")
    QString cbIntroText;
    int cbOutro{}; // item index of the outro list (0 = "Yok")
    QString cbOutroText;
    bool cbEraseAudio{}; // "Sesi Sil": the main video's sound is left out
    int TrackBar1{};     // "Ses Düzeyi": the main video's sound level in percent
    bool cbEraseVideo{}; // "Görüntüyü Sil": a sound-only output

    // Page "Genel", added later: the encoder, its quality and HDR.
    int cbVideoCodec{};  // index into RenderSettingsItems::VideoCodec()
    int cbQualityMode{}; // index into RenderSettingsItems::QualityMode()
    int tbQuality{};     // "Kalite", x264's crf scale (encoding/VideoCodec.h)
    int cbHdr{};         // index into RenderSettingsItems::Hdr()

    // Not a control: set for each run from its job plan (render/JobPlan.h).
    // The threads of each job's decoders, filter graph and encoder when
    // "Tam CPU" shares the cores among several jobs; 0 leaves them to ffmpeg,
    // which uses every core, as for the one job of a preview or `command`.
    int threadsPerJob = 0;

    bool operator==(const RenderSettings &) const = default;
};

// Item lists of the drop-down lists, in item order.
namespace RenderSettingsItems {
const QStringList &RenderScale();  // "2160p" … "240p", the portrait and square sizes, "Kaynakla Aynı"
const QStringList &Bitrate();      // "5000" … "500"
const QStringList &Extension();    // "mp4", "mkv", "avi", "flv", "webm", "mov"
const QStringList &Preset();       // "En Hızlı" … "En Yavaş"
const QStringList &Flip();         // "Yok", "Yatay", "Dikey", "Yatay + Dikey"
const QStringList &AspectMode();   // "Sığdır", "Bulanık Kenar", "Doldur", "Uzat"
const QStringList &VideoFront();   // behind / in front of the frame
const QStringList &VideoScale();   // "99%" … "1%"
const QStringList &Position();     // "Koordinat", "Sol Üst" … "Sağ Alt"
const QStringList &LogoScale();    // "250x250" … "25x25"
const QStringList &Audio();        // "Kopyala", "AAC", "Opus", "MP3", "Yok"
const QStringList &AudioBitrate(); // "320" … "64"
const QStringList &Loudness();     // "Kapalı", "-23 LUFS", "-16 LUFS", "-14 LUFS"
const QStringList &VideoCodec();   // "H.264", "H.265", "AV1", "VP9"
const QStringList &QualityMode();  // "Bitrate", "Kalite"
const QStringList &Hdr();          // "SDR'ye Dönüştür", "HDR Olarak Koru"
} // namespace RenderSettingsItems
