#include "encoding/RenderSettingsTable.h"

#include "assets/PictureLibrary.h"

namespace {
namespace Items = RenderSettingsItems;
using S = RenderSettings;
using namespace Setting;
} // namespace

const std::vector<Declaration> &RenderSettingsTable()
{
    static const std::vector<Declaration> table = {
        // Page "Genel".
        {"cbRenderScale", Index{&S::cbRenderScale, Items::RenderScale, 3}},
        {"cbBitrate", FreeText{&S::cbBitrate, Items::Bitrate, "5000"}},
        {"cbExtension", Choice{&S::cbExtension, Items::Extension, "mp4"}},
        {"cbPreset", Index{&S::cbPreset, Items::Preset, 0}},
        {"btnFullCPU", Flag{&S::btnFullCPU, true}},
        {"cbFlipVideo", Index{&S::cbFlipVideo, Items::Flip, 0}},
        {"cbAspectMode", Index{&S::cbAspectMode, Items::AspectMode, 0}},
        {"cbParallelJobs", Index{&S::cbParallelJobs, Items::ParallelJobs, 0}},
        {"edTimeStart", Whole{&S::edTimeStart}},
        {"edTimeEnd", Whole{&S::edTimeEnd}},
        {"edCropLeft", Whole{&S::edCropLeft}},
        {"edCropTop", Whole{&S::edCropTop}},
        {"tbZoom", Ranged{&S::tbZoom, 10, 100, 10}},
        {"tbVideoSpeed", Ranged{&S::tbVideoSpeed, 5, 200, 100}},
        {"cbFilter", Picture{&S::cbFilter, &S::cbFilterText, &PictureItems::filter}},
        {"cbFrame", Picture{&S::cbFrame, &S::cbFrameText, &PictureItems::frame}},
        {"edVideoFront", Index{&S::edVideoFront, Items::VideoFront, 1}},
        {"cbVideoScale", Choice{&S::cbVideoScale, Items::VideoScale, "30%"}},
        {"cbVideoPosition", Index{&S::cbVideoPosition, Items::Position, 5}},
        {"edVideoPositionX", Whole{&S::edVideoPositionX}},
        {"edVideoPositionY", Whole{&S::edVideoPositionY}},
        {"cbLogo", Picture{&S::cbLogo, &S::cbLogoText, &PictureItems::logo}},
        {"cbLogoPosition", Index{&S::cbLogoPosition, Items::Position, 1}},
        {"edLogoPositionX", Whole{&S::edLogoPositionX}},
        {"edLogoPositionY", Whole{&S::edLogoPositionY}},
        {"cbLogoScale", FreeText{&S::cbLogoScale, Items::LogoScale, "50x50"}},
        {"tbFilterOpacity", Ranged{&S::tbFilterOpacity, 0, 100, 50}},
        // Page "Efektler".
        {"cbGreyscale", Flag{&S::cbGreyscale, false}},
        {"cbSepia", Flag{&S::cbSepia, false}},
        {"cbNegative", Flag{&S::cbNegative, false}},
        {"cbThermography", Flag{&S::cbThermography, false}},
        {"cbBadDream", Flag{&S::cbBadDream, false}},
        {"cbPosterize", Flag{&S::cbPosterize, false}},
        {"cbLSD", Flag{&S::cbLSD, false}},
        {"cbVintage", Flag{&S::cbVintage, false}},
        {"cbVignette", Flag{&S::cbVignette, false}},
        {"tbContrast", Ranged{&S::tbContrast, -20, 20, 10}},
        {"tbBrightness", Ranged{&S::tbBrightness, -10, 10, 0}},
        {"tbSaturation", Ranged{&S::tbSaturation, 0, 30, 10}},
        {"tbGamma", Ranged{&S::tbGamma, 1, 100, 10}},
        {"tbGammaRed", Ranged{&S::tbGammaRed, 1, 100, 100}},
        {"tbGammaGreen", Ranged{&S::tbGammaGreen, 1, 100, 100}},
        {"tbGammaBlue", Ranged{&S::tbGammaBlue, 1, 100, 100}},
        // Preview strip.
        {"cbPreviewScale", Index{&S::cbPreviewScale, Items::RenderScale, 5}},
        {"cbPreviewNoAudio", Flag{&S::cbPreviewNoAudio, true}},
    };
    return table;
}

const Declaration *FindRenderSetting(QStringView name)
{
    for (const Declaration &declaration : RenderSettingsTable())
        if (name.compare(QLatin1String(declaration.name), Qt::CaseInsensitive) == 0)
            return &declaration;
    return nullptr;
}

namespace {
struct DefaultSetter
{
    RenderSettings &s;
    void operator()(const Whole &d) const { s.*d.member = d.value; }
    void operator()(const Ranged &d) const { s.*d.member = d.value; }
    void operator()(const Index &d) const { s.*d.member = d.value; }
    void operator()(const Choice &d) const { s.*d.member = QString::fromUtf8(d.value); }
    void operator()(const FreeText &d) const { s.*d.member = QString::fromUtf8(d.value); }
    void operator()(const Flag &d) const { s.*d.member = d.value; }
    void operator()(const Picture &d) const
    {
        s.*d.index = 0;
        s.*d.text = NoPictureItem();
    }
};
} // namespace

RenderSettings::RenderSettings()
{
    for (const Declaration &declaration : RenderSettingsTable())
        std::visit(DefaultSetter{*this}, declaration.kind);
}
