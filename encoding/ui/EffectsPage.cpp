// The page "Efektler": the nine colour effects and the contrast, brightness,
// saturation and gamma sliders.
#include "encoding/ui/RenderSettingsPages.h"
#include "encoding/ui/ResetLabel.h"
#include "encoding/ui/SettingsWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

namespace {
namespace Caption {
// Display text only: the control names passed to settingControl are separate strings, so a caption
// can change without touching them.
const QString greyscale = QStringLiteral("Gri Tonlama");
const QString sepia = QStringLiteral("Sepia");
const QString negative = QStringLiteral("Negatif");
const QString thermography = QStringLiteral("Termografi");
const QString badDream = QStringLiteral("Karınca");
const QString posterize = QStringLiteral("Poster");
const QString lsd = QStringLiteral("LSD");
const QString vintage = QStringLiteral("Vintage");
const QString vignette = QStringLiteral("Vignette");
const QString contrast = QStringLiteral("Kontrast");
const QString brightness = QStringLiteral("Parlaklık");
const QString saturation = QStringLiteral("Canlılık");
const QString gamma = QStringLiteral("Gama");
const QString gammaRed = QStringLiteral("Kırmızı");
const QString gammaGreen = QStringLiteral("Yeşil");
const QString gammaBlue = QStringLiteral("Mavi");
} // namespace Caption

using namespace SettingsWidgets;

// Grid columns: two pairs of effect label + box, then two slider blocks of
// label, slider and result.
constexpr int checksColumn = 0;
// Columns 0 to 4 hold the effects, with column 2 as a gap. Separators stand in 5 and 9, the first
// slider block takes 6 to 8 and the gamma block 10 to 12.
constexpr int slidersColumn = 6;
constexpr int gammaColumn = 10;
// In pixels; it sets the three colour channels in beneath the overall gamma.
constexpr int channelIndent = 16;
// The first effect column fills all five rows, 0 to 4. Another effect below them would need a
// larger count, which also sets how far the separators reach and which row takes the spare height.
constexpr int effectRows = 5;

QLabel *resultLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Room for the widest expected number is reserved from the start, so the sliders do not change
    // width as the digits change. The label's text is not set here.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("-00,0")) + 4);
    return label;
}
} // namespace

void RenderSettingsPages::initEffectsPage(QWidget *page)
{
    // Giving the page as parent installs the grid as its layout. Checks and sliders share this one
    // grid, which keeps their rows in line.
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    initEffectChecks(page, grid);
    initEffectSliders(page, grid);
    // The separators use the free column just left of each slider block and span the control rows
    // only.
    grid->addWidget(ColumnSeparator(page), 0, slidersColumn - 1, effectRows, 1);
    grid->addWidget(ColumnSeparator(page), 0, gammaColumn - 1, effectRows, 1);
    for (int row = 0; row < effectRows; ++row)
        grid->setRowMinimumHeight(row, RowHeight);
    // The empty column between the two pairs of effect label and box.
    grid->setColumnMinimumWidth(2, 12);
    // Only the two slider columns stretch, and equally, so extra width lengthens the sliders while
    // labels, boxes and results keep their size.
    grid->setColumnStretch(slidersColumn + 1, 1);
    grid->setColumnStretch(gammaColumn + 1, 1);
    // The empty row after the last control row takes the spare height and holds the controls at
    // the top.
    grid->setRowStretch(effectRows, 1);
}

void RenderSettingsPages::initEffectChecks(QWidget *page, QGridLayout *grid)
{
    struct Effect
    {
        // A reference to the page's own pointer member, so assigning to box in the loop fills
        // cbGreyscale and the others.
        QCheckBox *&box;
        const char *name;
        const QString &caption;
        int row, column;
    };
    // Column is the place of the label, with the box one to its right: 3 puts the label in grid
    // column 3 and the box in 4.
    const Effect effects[] = {
        {cbGreyscale, "cbGreyscale", Caption::greyscale, 0, 0},
        {cbSepia, "cbSepia", Caption::sepia, 1, 0},
        {cbNegative, "cbNegative", Caption::negative, 2, 0},
        {cbThermography, "cbThermography", Caption::thermography, 3, 0},
        {cbBadDream, "cbBadDream", Caption::badDream, 4, 0},
        {cbPosterize, "cbPosterize", Caption::posterize, 0, 3},
        {cbLSD, "cbLSD", Caption::lsd, 1, 3},
        {cbVintage, "cbVintage", Caption::vintage, 2, 3},
        {cbVignette, "cbVignette", Caption::vignette, 3, 3},
    };
    for (const Effect &effect : effects) {
        // The box must be made before the label, which takes it as its buddy.
        effect.box = settingControl<QCheckBox>(page, effect.name);
        auto *label = new QLabel(effect.caption, page);
        label->setBuddy(effect.box);
        grid->addWidget(label, effect.row, checksColumn + effect.column);
        grid->addWidget(effect.box, effect.row, checksColumn + effect.column + 1);
    }
}

void RenderSettingsPages::initEffectSliders(QWidget *page, QGridLayout *grid)
{
    struct Adjustment
    {
        // These three are references to the page's members as well; the loop sets them, and they
        // must not be read before it has run.
        ResetLabel *&label;
        QSlider *&slider;
        QLabel *&result;
        const char *name;
        const QString &caption;
        int row, column, indent;
    };
    // Gamma and its channels share the last block, one below the other in rows 0 to 3, and only
    // the channels are indented.
    const Adjustment adjustments[] = {
        {lblContrast, tbContrast, lblContrastResult, "tbContrast", Caption::contrast, 0, slidersColumn, 0},
        {lblBrightness, tbBrightness, lblBrightnessResult, "tbBrightness", Caption::brightness, 1,
         slidersColumn, 0},
        {lblSaturation, tbSaturation, lblSaturationResult, "tbSaturation", Caption::saturation, 2,
         slidersColumn, 0},
        {lblGamma, tbGamma, lblGammaResult, "tbGamma", Caption::gamma, 0, gammaColumn, 0},
        {lblGammaRed, tbGammaRed, lblGammaRedResult, "tbGammaRed", Caption::gammaRed, 1, gammaColumn,
         channelIndent},
        {lblGammaGreen, tbGammaGreen, lblGammaGreenResult, "tbGammaGreen", Caption::gammaGreen, 2,
         gammaColumn, channelIndent},
        {lblGammaBlue, tbGammaBlue, lblGammaBlueResult, "tbGammaBlue", Caption::gammaBlue, 3, gammaColumn,
         channelIndent},
    };
    for (const Adjustment &a : adjustments) {
        // The slider comes first because the label needs it and takes its present value as the
        // reset value. Changing the slider between these two steps would change what a
        // double-click restores.
        a.slider = settingControl<QSlider>(page, a.name);
        // A double-click sets the slider back to the default it starts with.
        a.label = resetLabel(page, a.caption, a.slider, a.slider->value());
        a.label->setIndent(a.indent);
        a.result = resultLabel(page);
        grid->addWidget(a.label, a.row, a.column);
        grid->addWidget(a.slider, a.row, a.column + 1);
        grid->addWidget(a.result, a.row, a.column + 2);
    }
}
