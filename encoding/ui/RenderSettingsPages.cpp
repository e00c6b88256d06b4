#include "RenderSettingsPages.h"

#include "ResetLabel.h"
#include "SliderResultText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

namespace {

// The picture list's item for a stored choice: its index while that still
// names the same text, otherwise the text looked up again; -1 leaves none.
int pictureIndexOf(const QStringList &items, int index, const QString &text)
{
    if (index >= 0 && index < items.size() && items[index].compare(text, Qt::CaseInsensitive) == 0)
        return index;
    return FindPictureItem(items, text);
}

void selectText(QComboBox *list, const QString &text)
{
    list->setCurrentIndex(list->findText(text));
}

} // namespace

RenderSettingsPages::RenderSettingsPages(QWidget *TabSheet1, QWidget *TabSheet2, QWidget *TabSheet3,
                                         QWidget *Panel4, const WorkFolders &folders, QObject *parent)
    : QObject(parent)
{
    initGeneralPage(TabSheet1, folders);
    initEffectsPage(TabSheet2);
    initHiddenPage(TabSheet3);
    initPreviewStrip(Panel4);
    connectHandlers();
}

ResetLabel *RenderSettingsPages::resetLabel(QWidget *parent, const QString &text, QSlider *slider,
                                            int neutral)
{
    auto *label = new ResetLabel(text, parent);
    FResets.push_back({label, slider, neutral});
    return label;
}

void RenderSettingsPages::connectHandlers()
{
    for (QSlider *slider : {tbVideoSpeed, tbZoom, tbFilterOpacity, TrackBar1, tbContrast, tbSaturation,
                            tbBrightness, tbGamma, tbGammaRed, tbGammaGreen, tbGammaBlue})
        connect(slider, &QSlider::valueChanged, this, &RenderSettingsPages::ValueChange);
    for (const ResetBinding &reset : FResets)
        connect(reset.label, &ResetLabel::doubleClicked, this, &RenderSettingsPages::SetDefaultValues);
    // Only the user's own choice changes the enabling; selections the program
    // makes (filling, deleting, the preview window) leave it as it is. An
    // import selects the picture the user just brought in: that is a choice.
    connect(cbFrame, &QComboBox::activated, this, &RenderSettingsPages::cbFrameChange);
    connect(cbLogo, &QComboBox::activated, this, &RenderSettingsPages::cbLogoChange);
    connect(Libraries.Frame, &PictureLibraryRow::PictureImported, this, &RenderSettingsPages::cbFrameChange);
    connect(Libraries.Logo, &PictureLibraryRow::PictureImported, this, &RenderSettingsPages::cbLogoChange);
}

void RenderSettingsPages::ValueChange()
{
    using namespace SliderResultText;
    lblVideoSpeedResult->setText(Speed(tbVideoSpeed->value()));
    lblZoomResult->setText(Zoom(tbZoom->value()));
    lblContrastResult->setText(Tenths(tbContrast->value()));
    lblBrightnessResult->setText(Tenths(tbBrightness->value()));
    lblSaturationResult->setText(Tenths(tbSaturation->value()));
    lblGammaResult->setText(Tenths(tbGamma->value()));
    lblGammaRedResult->setText(Hundredths(tbGammaRed->value()));
    lblGammaGreenResult->setText(Hundredths(tbGammaGreen->value()));
    lblGammaBlueResult->setText(Hundredths(tbGammaBlue->value()));
    lblFiterOpacityResult->setText(Opacity(tbFilterOpacity->value()));
}

void RenderSettingsPages::SetDefaultValues(ResetLabel *sender)
{
    for (const ResetBinding &reset : FResets)
        if (reset.label == sender && reset.slider)
            reset.slider->setValue(reset.neutral);
}

void RenderSettingsPages::cbFrameChange()
{
    const bool enabled = cbFrame->currentIndex() > 0;
    for (QWidget *dependent : std::initializer_list<QWidget *>{edVideoFront, cbVideoScale, cbVideoPosition,
                                                               edVideoPositionX, edVideoPositionY})
        dependent->setEnabled(enabled);
}

void RenderSettingsPages::cbLogoChange()
{
    const bool enabled = cbLogo->currentIndex() > 0;
    for (QWidget *dependent :
         std::initializer_list<QWidget *>{cbLogoPosition, edLogoPositionX, edLogoPositionY, cbLogoScale})
        dependent->setEnabled(enabled);
}

PictureItems RenderSettingsPages::CurrentPictureItems() const
{
    return {Libraries.Filter->Items(), Libraries.Frame->Items(), Libraries.Logo->Items()};
}

RenderSettings RenderSettingsPages::Settings() const
{
    RenderSettings s;
    s.cbRenderScale = cbRenderScale->currentIndex();
    s.cbBitrate = cbBitrate->currentText();
    s.cbExtension = cbExtension->currentText();
    s.cbPreset = cbPreset->currentIndex();
    s.btnFullCPU = btnFullCPU->isChecked();
    s.cbFlipVideo = cbFlipVideo->currentIndex();
    s.edTimeStart = edTimeStart->value();
    s.edTimeEnd = edTimeEnd->value();
    s.edCropLeft = edCropLeft->value();
    s.edCropTop = edCropTop->value();
    s.tbZoom = tbZoom->value();
    s.tbVideoSpeed = tbVideoSpeed->value();
    s.cbFilter = cbFilter->currentIndex();
    s.cbFilterText = cbFilter->currentText();
    s.cbFrame = cbFrame->currentIndex();
    s.cbFrameText = cbFrame->currentText();
    s.edVideoFront = edVideoFront->currentIndex();
    s.cbVideoScale = cbVideoScale->currentText();
    s.cbVideoPosition = cbVideoPosition->currentIndex();
    s.edVideoPositionX = edVideoPositionX->value();
    s.edVideoPositionY = edVideoPositionY->value();
    s.cbLogo = cbLogo->currentIndex();
    s.cbLogoText = cbLogo->currentText();
    s.cbLogoPosition = cbLogoPosition->currentIndex();
    s.edLogoPositionX = edLogoPositionX->value();
    s.edLogoPositionY = edLogoPositionY->value();
    s.cbLogoScale = cbLogoScale->currentText();
    s.tbFilterOpacity = tbFilterOpacity->value();
    s.cbGreyscale = cbGreyscale->isChecked();
    s.cbSepia = cbSepia->isChecked();
    s.cbNegative = cbNegative->isChecked();
    s.cbThermography = cbThermography->isChecked();
    s.cbBadDream = cbBadDream->isChecked();
    s.cbPosterize = cbPosterize->isChecked();
    s.cbLSD = cbLSD->isChecked();
    s.cbVintage = cbVintage->isChecked();
    s.cbVignette = cbVignette->isChecked();
    s.tbContrast = tbContrast->value();
    s.tbBrightness = tbBrightness->value();
    s.tbSaturation = tbSaturation->value();
    s.tbGamma = tbGamma->value();
    s.tbGammaRed = tbGammaRed->value();
    s.tbGammaGreen = tbGammaGreen->value();
    s.tbGammaBlue = tbGammaBlue->value();
    s.cbPreviewScale = cbPreviewScale->currentIndex();
    s.cbPreviewNoAudio = cbPreviewNoAudio->isChecked();
    return s;
}

// Like any selection the program makes, this leaves the enabling of the
// frame and logo controls as it is.
void RenderSettingsPages::SetSettings(const RenderSettings &s)
{
    cbRenderScale->setCurrentIndex(s.cbRenderScale);
    cbBitrate->setCurrentText(s.cbBitrate);
    selectText(cbExtension, s.cbExtension);
    cbPreset->setCurrentIndex(s.cbPreset);
    btnFullCPU->setChecked(s.btnFullCPU);
    cbFlipVideo->setCurrentIndex(s.cbFlipVideo);
    edTimeStart->setValue(s.edTimeStart);
    edTimeEnd->setValue(s.edTimeEnd);
    edCropLeft->setValue(s.edCropLeft);
    edCropTop->setValue(s.edCropTop);
    tbZoom->setValue(s.tbZoom);
    tbVideoSpeed->setValue(s.tbVideoSpeed);
    cbFilter->setCurrentIndex(pictureIndexOf(Libraries.Filter->Items(), s.cbFilter, s.cbFilterText));
    cbFrame->setCurrentIndex(pictureIndexOf(Libraries.Frame->Items(), s.cbFrame, s.cbFrameText));
    edVideoFront->setCurrentIndex(s.edVideoFront);
    selectText(cbVideoScale, s.cbVideoScale);
    cbVideoPosition->setCurrentIndex(s.cbVideoPosition);
    edVideoPositionX->setValue(s.edVideoPositionX);
    edVideoPositionY->setValue(s.edVideoPositionY);
    cbLogo->setCurrentIndex(pictureIndexOf(Libraries.Logo->Items(), s.cbLogo, s.cbLogoText));
    cbLogoPosition->setCurrentIndex(s.cbLogoPosition);
    edLogoPositionX->setValue(s.edLogoPositionX);
    edLogoPositionY->setValue(s.edLogoPositionY);
    cbLogoScale->setCurrentText(s.cbLogoScale);
    tbFilterOpacity->setValue(s.tbFilterOpacity);
    cbGreyscale->setChecked(s.cbGreyscale);
    cbSepia->setChecked(s.cbSepia);
    cbNegative->setChecked(s.cbNegative);
    cbThermography->setChecked(s.cbThermography);
    cbBadDream->setChecked(s.cbBadDream);
    cbPosterize->setChecked(s.cbPosterize);
    cbLSD->setChecked(s.cbLSD);
    cbVintage->setChecked(s.cbVintage);
    cbVignette->setChecked(s.cbVignette);
    tbContrast->setValue(s.tbContrast);
    tbBrightness->setValue(s.tbBrightness);
    tbSaturation->setValue(s.tbSaturation);
    tbGamma->setValue(s.tbGamma);
    tbGammaRed->setValue(s.tbGammaRed);
    tbGammaGreen->setValue(s.tbGammaGreen);
    tbGammaBlue->setValue(s.tbGammaBlue);
    cbPreviewScale->setCurrentIndex(s.cbPreviewScale);
    cbPreviewNoAudio->setChecked(s.cbPreviewNoAudio);
}
