/*
 * Holds one static table that ties each setting's name and alias to a member of RenderSettings,
 * with its limits or item list and its default. The constructor of RenderSettings walks that table
 * and lets DefaultSetter write each default through the member pointer. Lookup by name folds the
 * typed text first and then scans the same table, so defaults and lookups cannot drift apart.
 * Names that were dropped are kept apart from the table and are answered by their own check.
 */
#include "encoding/RenderSettingsTable.h"

#include "assets/PictureLibrary.h"

namespace {
namespace Items = RenderSettingsItems;
using S = RenderSettings;
using namespace Setting;
// Seconds or pixels cut: nothing below 0 means anything.
constexpr int length = 0;
// Stands for "no upper limit": the settings reader compares a maximum with this value and then
// words its message with the lower limit alone.
constexpr int largest = std::numeric_limits<int>::max();
// ffmpeg takes a bitrate in kbps; beyond 200 Mbit/s no encoder setting here
// makes sense.
constexpr TextForm kbps{TextForm::Number, 1, 200000};
// Below 8 kbps no sound encoder here makes speech out; above 512 none
// takes more for stereo.
constexpr TextForm soundKbps{TextForm::Number, 8, 512};
// Each side is checked by itself, so "50x50" passes and "0x50" is refused.
constexpr TextForm pixelSize{TextForm::Size, 1, largest};
} // namespace

const std::vector<Declaration> &RenderSettingsTable()
{
    // Built on the first call, so a RenderSettings constructed during static initialisation still
    // finds it filled. The entries hold member pointers and item functions, not a RenderSettings
    // object, whose constructor would re-enter this initialisation. Settings are written out in
    // this order. An alias need not match its member: "edVideoFront" fills cbVideoFront. Ranged
    // reads minimum, maximum, default, so zoom runs from 10 to 100 and starts at 10.
    static const std::vector<Declaration> table = {
        // Page "Genel".
        {"size", "cbRenderScale", Index{&S::cbRenderScale, Items::RenderScale, 3}},
        {"bitrate", "cbBitrate", FreeText{&S::cbBitrate, Items::Bitrate, "5000", kbps}},
        {"container", "cbExtension", Choice{&S::cbExtension, Items::Extension, "mp4"}},
        {"speed-preset", "cbPreset", Index{&S::cbPreset, Items::Preset, 0}},
        {"full-cpu", "btnFullCPU", Flag{&S::btnFullCPU, true}},
        {"flip", "cbFlipVideo", Index{&S::cbFlipVideo, Items::Flip, 0}},
        {"aspect", "cbAspectMode", Index{&S::cbAspectMode, Items::AspectMode, 0}},
        {"trim-start", "edTimeStart", Whole{&S::edTimeStart, length}},
        {"trim-end", "edTimeEnd", Whole{&S::edTimeEnd, length}},
        {"crop-width", "edCropLeft", Whole{&S::edCropLeft, length}},
        {"crop-height", "edCropTop", Whole{&S::edCropTop, length}},
        {"zoom", "tbZoom", Ranged{&S::tbZoom, 10, 100, 10}},
        {"speed", "tbVideoSpeed", Ranged{&S::tbVideoSpeed, 5, 200, 100}},
        {"filter", "cbFilter", Picture{&S::cbFilter, &S::cbFilterText, &PictureItems::filter}},
        {"frame", "cbFrame", Picture{&S::cbFrame, &S::cbFrameText, &PictureItems::frame}},
        {"frame-mode", "edVideoFront", Index{&S::cbVideoFront, Items::VideoFront, 1}},
        {"frame-share", "cbVideoScale", Choice{&S::cbVideoScale, Items::VideoScale, "30%"}},
        {"frame-position", "cbVideoPosition", Index{&S::cbVideoPosition, Items::Position, 5}},
        {"frame-x", "edVideoPositionX", Whole{&S::edVideoPositionX}},
        {"frame-y", "edVideoPositionY", Whole{&S::edVideoPositionY}},
        {"logo", "cbLogo", Picture{&S::cbLogo, &S::cbLogoText, &PictureItems::logo}},
        {"logo-position", "cbLogoPosition", Index{&S::cbLogoPosition, Items::Position, 1}},
        {"logo-x", "edLogoPositionX", Whole{&S::edLogoPositionX}},
        {"logo-y", "edLogoPositionY", Whole{&S::edLogoPositionY}},
        {"logo-size", "cbLogoScale", FreeText{&S::cbLogoScale, Items::LogoScale, "50x50", pixelSize}},
        {"filter-opacity", "tbFilterOpacity", Ranged{&S::tbFilterOpacity, 0, 100, 50}},
        // Page "Efektler".
        {"greyscale", "cbGreyscale", Flag{&S::cbGreyscale, false}},
        {"sepia", "cbSepia", Flag{&S::cbSepia, false}},
        {"negative", "cbNegative", Flag{&S::cbNegative, false}},
        {"thermography", "cbThermography", Flag{&S::cbThermography, false}},
        {"bad-dream", "cbBadDream", Flag{&S::cbBadDream, false}},
        {"posterize", "cbPosterize", Flag{&S::cbPosterize, false}},
        {"lsd", "cbLSD", Flag{&S::cbLSD, false}},
        {"vintage", "cbVintage", Flag{&S::cbVintage, false}},
        {"vignette", "cbVignette", Flag{&S::cbVignette, false}},
        {"contrast", "tbContrast", Ranged{&S::tbContrast, -20, 20, 10}},
        {"brightness", "tbBrightness", Ranged{&S::tbBrightness, -10, 10, 0}},
        {"saturation", "tbSaturation", Ranged{&S::tbSaturation, 0, 30, 10}},
        {"gamma", "tbGamma", Ranged{&S::tbGamma, 1, 100, 10}},
        {"gamma-red", "tbGammaRed", Ranged{&S::tbGammaRed, 1, 100, 100}},
        {"gamma-green", "tbGammaGreen", Ranged{&S::tbGammaGreen, 1, 100, 100}},
        {"gamma-blue", "tbGammaBlue", Ranged{&S::tbGammaBlue, 1, 100, 100}},
        // Preview strip.
        {"preview-size", "cbPreviewScale", Index{&S::cbPreviewScale, Items::RenderScale, 5}},
        {"preview-silent", "cbPreviewNoAudio", Flag{&S::cbPreviewNoAudio, true}},
        // Page "Intro / Outro".
        {"intro", "cbIntro", Picture{&S::cbIntro, &S::cbIntroText, &PictureItems::intro}},
        {"outro", "cbOutro", Picture{&S::cbOutro, &S::cbOutroText, &PictureItems::outro}},
        {"mute", "cbEraseAudio", Flag{&S::cbEraseAudio, false}},
        {"volume", "TrackBar1", Ranged{&S::TrackBar1, 0, 100, 100}},
        {"no-video", "cbEraseVideo", Flag{&S::cbEraseVideo, false}},
        // Page "Genel": the sound.
        {"audio", "cbAudio", Index{&S::cbAudio, Items::Audio, 0}},
        {"audio-bitrate", "cbAudioBitrate",
         FreeText{&S::cbAudioBitrate, Items::AudioBitrate, "160", soundKbps}},
        {"loudness", "cbLoudness", Index{&S::cbLoudness, Items::Loudness, 0}},
        // Page "Genel", added later: the encoder, its quality and HDR.
        {"video-codec", "cbVideoCodec", Index{&S::cbVideoCodec, Items::VideoCodec, 0}},
        {"quality-mode", "cbQualityMode", Index{&S::cbQualityMode, Items::QualityMode, 0}},
        {"quality", "tbQuality", Ranged{&S::tbQuality, 0, 51, 23}},
        {"hdr", "cbHdr", Index{&S::cbHdr, Items::Hdr, 0}},
    };
    return table;
}

QString FoldedSettingText(const QString &text)
{
    QString folded = text.toCaseFolded();
    for (QChar &c : folded)
        if (c == u'\u0131' || c == u'\u0130')
            c = u'i';
    return folded.remove(QChar(u'\u0307'));
}

// The result points into the static table, so it stays valid and must not be deleted.
const Declaration *FindRenderSetting(QStringView name)
{
    // The table's readable names are compared as they stand, so a new one must be written in its
    // folded form, in lower case. Aliases have capitals and are folded here: "TBZOOM" and "tbZoom"
    // meet as "tbzoom".
    const QString wanted = FoldedSettingText(name.toString());
    for (const Declaration &declaration : RenderSettingsTable())
        if (wanted == QLatin1String(declaration.name) ||
            wanted == FoldedSettingText(QLatin1String(declaration.alias)))
            return &declaration;
    return nullptr;
}

// The reader asks this before FindRenderSetting, so a retired line is passed over instead of
// failing as an unknown name. A name listed here must therefore not be used again in the table, or
// its lines would be skipped.
bool IsRetiredRenderSetting(QStringView name)
{
    const QString wanted = FoldedSettingText(name.toString());
    for (const char *retired : {"parallel-jobs", "cbParallelJobs"})
        if (wanted == FoldedSettingText(QLatin1String(retired)))
            return true;
    return false;
}

namespace {
// Has one overload for each alternative of Kind. std::visit needs them all, so a new kind does not
// compile until its default is handled here.
struct DefaultSetter
{
    RenderSettings &s;
    void operator()(const Whole &d) const { s.*d.member = d.value; }
    void operator()(const Ranged &d) const { s.*d.member = d.value; }
    void operator()(const Index &d) const { s.*d.member = d.value; }
    // The default text is stored unchecked, so it has to be spelled exactly like one of the items.
    void operator()(const Choice &d) const { s.*d.member = QString::fromUtf8(d.value); }
    void operator()(const FreeText &d) const { s.*d.member = QString::fromUtf8(d.value); }
    void operator()(const Flag &d) const { s.*d.member = d.value; }
    void operator()(const Picture &d) const
    {
        // Index and text are set together, so that both name the same first item. Picture carries
        // no default of its own for this reason.
        s.*d.index = 0;
        s.*d.text = NoPictureItem();
    }
};
} // namespace

RenderSettings::RenderSettings()
{
    // A setting added to the table gets its default here without a change to this constructor.
    for (const Declaration &declaration : RenderSettingsTable())
        std::visit(DefaultSetter{*this}, declaration.kind);
}
