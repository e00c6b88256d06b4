/*
 * Turns render settings into pieces of ffmpeg filter text: BuildChainHead writes the start of the
 * graph, and VideoFilterList gives the source video's filters as separate entries in the order
 * they must run. The head is left open at its end, so the caller has to append filters to it.
 * CropCutOf serves both the crop text and the choice of scaling, which keeps the two in agreement.
 * Slider positions are whole numbers and become factors only as the text is written. Neutral crop,
 * volume, effects and colour correction give empty text or no entry.
 */
#include "encoding/VideoFilterChain.h"

#include "encoding/NumberFormat.h"
#include "encoding/PictureShape.h"
#include "encoding/SoundChoice.h"

#include <algorithm>
#include <array>

namespace {

constexpr int normalSpeed = 100;
constexpr int halfSpeed = 50;

struct Effect
{
    // A pointer to the setting's member, so one loop can test each switch of the table.
    bool RenderSettings::*enabled;
    const char *filter;
};

// The order here is the order in which the filters run, and each works on the result of the one
// before: sepia after greyscale tints a grey picture. The array size must match the entries, as a
// missing one would leave a null member pointer for EffectFilters to read through.
const std::array<Effect, 9> effects = {{
    {&RenderSettings::cbGreyscale, "format=pix_fmts=gray"},
    {&RenderSettings::cbSepia, "colorchannelmixer=.393:.769:.189:0:.349:.686:.168:0:.272:.534:.131"},
    {&RenderSettings::cbNegative, "curves=negative"},
    {&RenderSettings::cbThermography,
     "curves=r='0.4/0 0.6/1':g='0.25/1 0.75/0.5 0.9/0 1/1':b='0/1 0.25/0 0.75/0 1/1'"},
    {&RenderSettings::cbBadDream, "noise=alls=20:allf=t+u, curves=master='0.0627/0 0.1/0.15 0.9215/1'"},
    {&RenderSettings::cbPosterize, "elbg=l=25: nb_steps=1"},
    {&RenderSettings::cbLSD, "hue='H=2*PI*t: s=sin(2*PI*t)+1'"},
    {&RenderSettings::cbVintage, "curves=r='0/0.11 .42/.51 1/0.95':g='0.50/0.48':b='0/0.22 .49/.44 1/0.8'"},
    {&RenderSettings::cbVignette, "vignette=PI/0.1"},
}};

QString Tenths(int position)
{
    // The floating divisor keeps the fraction: position 15 gives 1.5, where whole-number division
    // would give 1.
    return FractionText(position / 10.0L);
}

QString Hundredths(int position)
{
    return FractionText(position / 100.0L);
}

QString CropFilter(const RenderSettings &settings, const RenderGeometry &geometry)
{
    // The crop filter centres its cut-out, so half of each amount goes from
    // each side.
    const CropCut cut = CropCutOf(settings, geometry);
    if (!cut.cropsWidth && !cut.cropsHeight)
        return {};
    // A side that is not cut keeps its full input size, so 20 off the width alone gives
    // "crop=in_w-20:in_h", 10 from the left and 10 from the right.
    const QString width =
        cut.cropsWidth ? QStringLiteral("in_w-") + WholeText(cut.width) : QStringLiteral("in_w");
    const QString height =
        cut.cropsHeight ? QStringLiteral("in_h-") + WholeText(cut.height) : QStringLiteral("in_h");
    return QStringLiteral("crop=") + width + u':' + height;
}

QString ZoomFilter(int zoom)
{
    // At zoom 15 a picture 1280 wide is scaled to 1920 and then cut back to 1280, because iw in
    // the crop means the enlarged width. The -1 lets the height follow the width in proportion.
    const QString factor = Tenths(zoom);
    return QStringLiteral("scale=%1*iw:-1, crop=trunc(iw/%1):trunc(ih/%1)").arg(factor);
}

} // namespace

CropCut CropCutOf(const RenderSettings &settings, const RenderGeometry &geometry)
{
    // The unscaled values decide, so a preview can crop by 0.
    if (geometry.cropWidth > 0 && geometry.cropHeight > 0)
        return {geometry.cropWidth, geometry.cropHeight, true, true};
    // With edCropLeft at 1 and a preview width that scaled down to 0, the result is still a width
    // crop, written as "in_w-0".
    if (settings.edCropLeft > 0)
        return {geometry.cropWidth, 0, true, false};
    if (settings.edCropTop > 0)
        return {0, geometry.cropHeight, false, true};
    return {};
}

QString SpeedText(int speed)
{
    return speed == normalSpeed ? QStringLiteral("1") : Hundredths(speed);
}

QString TempoFilters(int speed)
{
    QStringList filters;
    int remaining = speed;
    // Each halving written doubles what is left to do: 30 gives atempo=0.5, then 60 ends as
    // atempo=0.6, together 0.3. The test for more than 0 matters because doubling 0 would never
    // reach halfSpeed and the loop would not end.
    while (remaining > 0 && remaining < halfSpeed) {
        filters << QStringLiteral("atempo=0.5");
        remaining *= 2;
    }
    filters << QStringLiteral("atempo=") + SpeedText(remaining);
    return filters.join(u',');
}

QString VolumeFilter(int percent)
{
    if (percent == 100)
        return {};
    // A negative level is raised to 0, which is silence.
    return QStringLiteral("volume=") + FractionText(std::max(percent, 0) / 100.0L);
}

QString DeinterlaceFilter()
{
    return QStringLiteral("yadif=mode=send_frame:deint=interlaced");
}

ChainHead BuildChainHead(const RenderSettings &settings, bool preview, bool sourceHasAudio,
                         const QString &firstFilter)
{
    const int speed = settings.tbVideoSpeed;
    // firstFilter is joined as it stands, so it must bring its own trailing comma.
    const QString videoStart = QStringLiteral("[0:v] ") + firstFilter;
    if (speed == normalSpeed) {
        // At normal speed the sound needs no tempo filter and is mapped straight from the input as
        // a stream copy.
        if (!sourceHasAudio)
            return {videoStart, {}};
        return {videoStart, {"-map", "0:a", "-c:a", "copy"}};
    }
    // Speed 150 multiplies the timestamps by 1/1.5, so the frames follow each other 1.5 times as
    // fast. The trailing comma expects another filter after it.
    const QString videoHead = videoStart + QStringLiteral("setpts=(1/%1)*PTS, ").arg(SpeedText(speed));
    // The audio branch is written only when its output is also mapped, since ffmpeg refuses a
    // graph with a labelled output that nothing uses.
    const bool silent = (preview && settings.cbPreviewNoAudio) || !sourceHasAudio ||
                        !SoundRunsThroughGraph(settings, preview);
    if (silent)
        return {videoHead, {}};
    QString tempo = TempoFilters(speed);
    if (const QString volume = VolumeFilter(settings.TrackBar1); !volume.isEmpty())
        tempo += u',' + volume;
    // The audio branch comes first and is closed by its semicolon, which leaves the video chain
    // last and open for more filters. Filtered sound cannot be stream-copied, so it is encoded
    // here.
    return {QStringLiteral("[0:a]") + tempo + QStringLiteral(" [audio]; ") + videoHead,
            {"-map", "[audio]", "-c:a", "libmp3lame"}};
}

bool FlipsHorizontally(const RenderSettings &settings)
{
    // Value 3 flips both ways, so it appears in both flip tests.
    return settings.cbFlipVideo == 1 || settings.cbFlipVideo == 3;
}

bool FlipsVertically(const RenderSettings &settings)
{
    return settings.cbFlipVideo == 2 || settings.cbFlipVideo == 3;
}

QStringList EffectFilters(const RenderSettings &settings)
{
    QStringList filters;
    for (const Effect &effect : effects) {
        if (settings.*effect.enabled)
            filters << QLatin1String(effect.filter);
    }
    return filters;
}

QString ColourCorrectionFilter(const RenderSettings &settings)
{
    // Neutral is factor 1, which is 10 on the sliders in tenths and 100 on those in hundredths;
    // brightness is an offset, so its neutral value is 0.
    const bool neutral = settings.tbContrast == 10 && settings.tbBrightness == 0 &&
                         settings.tbSaturation == 10 && settings.tbGamma == 10 &&
                         settings.tbGammaRed == 100 && settings.tbGammaGreen == 100 &&
                         settings.tbGammaBlue == 100;
    if (neutral)
        return {};
    return QStringLiteral(
               "eq=gamma=%1:contrast=%2:brightness=%3:saturation=%4:gamma_r=%5:gamma_g=%6:gamma_b=%7")
        .arg(Tenths(settings.tbGamma), Tenths(settings.tbContrast), Tenths(settings.tbBrightness),
             Tenths(settings.tbSaturation), Hundredths(settings.tbGammaRed),
             Hundredths(settings.tbGammaGreen), Hundredths(settings.tbGammaBlue));
}

PixelSize VideoBox(const RenderSettings &settings, const RenderGeometry &geometry)
{
    return settings.cbFrame > 0 ? geometry.videoBox : SplitSizeText(geometry.outputSizeText);
}

QStringList VideoFilterList(const RenderSettings &settings, const RenderGeometry &geometry,
                            const SourceTraits &source, const ColourStep &colour)
{
    // Deinterlacing has to come first: scaling would mix the lines of the two fields, and they
    // could no longer be told apart.
    QStringList filters;
    // Only the frames flagged interlaced are deinterlaced, one picture per
    // frame, so the rate stays the source's. yadif rather than bwdif: bwdif
    // leans on the neighbouring frames and lets fields that differ much (a
    // flash, a cut) blend, which is the ghosting this step is there to remove.
    if (source.interlaced)
        filters << DeinterlaceFilter();
    if (const QString crop = CropFilter(settings, geometry); !crop.isEmpty())
        filters << crop;
    // HDR is tone-mapped on the cropped picture, before it is scaled.
    filters += colour.beforeScale;
    const PixelSize box = VideoBox(settings, geometry);
    // The shape is judged after the cut, because cropping changes the aspect that the scaling has
    // to fit to the box.
    const CropCut cut = CropCutOf(settings, geometry);
    ShapeSteps shape;
    if (ScalesPlainly(settings.cbAspectMode, AspectAfterCut(source, cut.width, cut.height), box))
        shape.scale << colour.ScaleToSize(settings.cbFrame > 0 ? geometry.videoBox.text()
                                                               : geometry.outputSizeText);
    else
        shape = ShapeToBox(settings.cbAspectMode, box, settings.cbFrame > 0, colour);
    filters += shape.scale;
    if (FlipsHorizontally(settings))
        filters << QStringLiteral("hflip");
    if (FlipsVertically(settings))
        filters << QStringLiteral("vflip");
    filters += EffectFilters(settings);
    // 10 is factor 1. A smaller factor would ask the crop for more than the scaled picture holds.
    if (settings.tbZoom > 10)
        filters << ZoomFilter(settings.tbZoom);
    // Inside this statement the name colour means the filter text and hides the ColourStep
    // parameter.
    if (const QString colour = ColourCorrectionFilter(settings); !colour.isEmpty())
        filters << colour;
    // The bars are added last so that flips, effects, zoom and colour correction touch the picture
    // and not the bars. After plain scaling this part is empty.
    filters += shape.finish;
    return filters;
}
