/*
 * Ties the controls of the settings pages to the render settings and keeps them consistent with
 * one another. While the pages are built, each control is recorded in m_settings with its
 * declaration; Settings() and SetSettings() then walk that one list to read or show all values.
 * The handlers look after what depends on other controls: result texts beside sliders, and which
 * controls are enabled. Handlers and ValueChange use members from all pages, so everything must be
 * built before they are connected or called.
 */
#include "encoding/ui/RenderSettingsPages.h"

#include "encoding/ParallelJobs.h"
#include "encoding/VideoCodec.h"
#include "encoding/ui/ResetLabel.h"
#include "encoding/ui/SettingControls.h"
#include "encoding/ui/SliderResultText.h"
#include "tools/PrintableText.h"
#include "tools/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <stdexcept>

RenderSettingsPages::RenderSettingsPages(QWidget *generalTab, QWidget *effectsTab, QWidget *introOutroTab,
                                         QWidget *strip, const WorkFolders &folders, QObject *parent)
    : QObject(parent)
{
    initGeneralPage(generalTab, folders);
    initEffectsPage(effectsTab);
    m_effectsPage = effectsTab;
    initIntroOutroPage(introOutroTab, folders);
    initPreviewStrip(strip);
    connectHandlers();
    // The labels are written from the sliders from the start, so every one
    // has the locale's decimal separator before any slider moves.
    ValueChange();
    // Comes after the last init method, since the preview strip binds settings too. A setting
    // added to the table without a control stops the program here, before its value could be
    // silently lost.
    if (m_settings.size() != RenderSettingsTable().size())
        throw std::logic_error("a render setting has no control");
}

namespace {
namespace Caption {
const QString refusedValue = QStringLiteral("Ayarlardaki \"%1\" değeri kullanılamaz: %2.");
} // namespace Caption

// An unknown name is a mistake in the code and not in the user's data, hence logic_error. Callers
// keep the address of the result in m_settings, so the table's entry has to outlive the pages.
const Setting::Declaration &declarationNamed(const char *name)
{
    const Setting::Declaration *declaration = FindRenderSetting(QString::fromLatin1(name));
    if (!declaration)
        throw std::logic_error(std::string("no render setting ") + name);
    return *declaration;
}
} // namespace

// Making and recording happen in one step, so a control made here takes part in Settings() and
// SetSettings() without further code.
QWidget *RenderSettingsPages::makeSettingControl(QWidget *parent, const char *name)
{
    const Setting::Declaration &declaration = declarationNamed(name);
    QWidget *control = SettingControls::Make(parent, declaration);
    m_settings.push_back({&declaration, control});
    return control;
}

// For a control that exists already, such as the list inside a library row. Calling it for a
// control from makeSettingControl would record that setting twice.
void RenderSettingsPages::bindSetting(const char *name, QWidget *control)
{
    m_settings.push_back({&declarationNamed(name), control});
}

// slider may be null; the label then shows its text, and a double-click has no effect. neutral is
// the slider's own number, not the text shown beside it.
ResetLabel *RenderSettingsPages::resetLabel(QWidget *parent, const QString &text, QSlider *slider,
                                            int neutral)
{
    auto *label = new ResetLabel(text, parent);
    m_resets.push_back({label, slider, neutral});
    return label;
}

void RenderSettingsPages::connectHandlers()
{
    for (QSlider *slider : {tbVideoSpeed, tbZoom, tbFilterOpacity, TrackBar1, tbContrast, tbSaturation,
                            tbBrightness, tbGamma, tbGammaRed, tbGammaGreen, tbGammaBlue, tbQuality})
        connect(slider, &QSlider::valueChanged, this, &RenderSettingsPages::ValueChange);
    for (const ResetBinding &reset : m_resets)
        connect(reset.label, &ResetLabel::doubleClicked, this, &RenderSettingsPages::SetDefaultValues);
    // Only the user's own choice changes the enabling; selections the program
    // makes (filling, deleting, the preview window) leave it as it is. An
    // import selects the picture the user just brought in: that is a choice.
    connect(cbFrame, &QComboBox::activated, this, &RenderSettingsPages::cbFrameChange);
    connect(cbLogo, &QComboBox::activated, this, &RenderSettingsPages::cbLogoChange);
    connect(Libraries.Frame, &PictureLibraryRow::PictureImported, this, &RenderSettingsPages::cbFrameChange);
    connect(Libraries.Logo, &PictureLibraryRow::PictureImported, this, &RenderSettingsPages::cbLogoChange);
    // toggled also comes when the program sets the box, so a preset that erases the picture
    // switches the controls as well, unlike the activated signals above.
    connect(cbEraseVideo, &QCheckBox::toggled, this, &RenderSettingsPages::cbEraseVideoChange);
    // Whoever chooses the mode, the user or a preset, the controls follow it.
    connect(cbQualityMode, &QComboBox::currentIndexChanged, this, &RenderSettingsPages::cbQualityModeChange);
    // No signal tells of the mode the list starts with, so the first enabling of bitrate and
    // quality is done by hand.
    cbQualityModeChange();
}

// One slot serves all sliders and rewrites all the texts, so it needs no sender and can also be
// called directly, as the constructor and SetSettings do.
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
    lblVolumeResult->setText(Opacity(TrackBar1->value()));
    lblQualityResult->setText(QString::number(tbQuality->value()));
}

// Finds the binding by the label that was clicked. Moving the slider sends valueChanged, and the
// result text follows from there.
void RenderSettingsPages::SetDefaultValues(ResetLabel *sender)
{
    for (const ResetBinding &reset : m_resets)
        if (reset.label == sender && reset.slider)
            reset.slider->setValue(reset.neutral);
}

void RenderSettingsPages::cbFrameChange()
{
    // Index 0 is the entry without a picture and -1 is no selection; both leave the controls off,
    // and the first real frame is index 1.
    const bool enabled = cbFrame->currentIndex() > 0;
    for (QWidget *dependent : std::initializer_list<QWidget *>{cbVideoFront, cbVideoScale, cbVideoPosition,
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

void RenderSettingsPages::cbEraseVideoChange()
{
    const bool enabled = !cbEraseVideo->isChecked();
    // Lists what has no meaning for an output without a picture. The effects page is switched as
    // one widget, which covers all the controls on it.
    std::vector<QWidget *> pictureSettings{
        cbRenderScale,    cbBitrate,      cbPreset,        cbFlipVideo,     cbAspectMode,    edCropLeft,
        edCropTop,        tbZoom,         cbVideoFront,    cbVideoScale,    cbVideoPosition, edVideoPositionX,
        edVideoPositionY, cbLogoPosition, edLogoPositionX, edLogoPositionY, cbLogoScale,     m_effectsPage,
        cbVideoCodec,     cbHdr,          cbQualityMode,   tbQuality,       lblQualityResult};
    for (const PictureLibraryRow *row : {Libraries.Filter, Libraries.Frame, Libraries.Logo})
        for (QWidget *control :
             std::initializer_list<QWidget *>{row->btnPreview, row->List, row->btnNew, row->btnDelete})
            pictureSettings.push_back(control);
    for (QWidget *setting : pictureSettings)
        setting->setEnabled(enabled);
    // The loop has just enabled everything, including controls that other choices keep off. With
    // the frame list at index 0, for example, cbFrameChange turns its five controls off again.
    // When the picture is erased, all stay off and nothing needs correcting.
    if (enabled) {
        cbFrameChange();
        cbLogoChange();
        cbQualityModeChange();
    }
}

void RenderSettingsPages::cbQualityModeChange()
{
    // A sound-only output has neither.
    const bool picture = !cbEraseVideo->isChecked();
    // Relies on the items standing in the order of the enum's values.
    const bool quality = cbQualityMode->currentIndex() == static_cast<int>(QualityMode::Quality);
    // At most one of the two is usable: in quality mode the slider is on and the bitrate off, in
    // other modes the reverse, and with the picture erased both are off.
    cbBitrate->setEnabled(picture && !quality);
    tbQuality->setEnabled(picture && quality);
    lblQualityResult->setEnabled(picture && quality);
}

int RenderSettingsPages::ParallelJobs() const
{
    // The method has the same name as the scope it calls into; before "::" the language passes
    // over functions, so this does not refer to the method itself.
    return ParallelJobs::JobsAt(cbParallelJobs->currentIndex());
}

QString RenderSettingsPages::ParallelJobsChoice() const
{
    return cbParallelJobs->currentText();
}

void RenderSettingsPages::SetParallelJobsChoice(const QString &text)
{
    // The choice travels as the item's text, the counterpart of ParallelJobsChoice. It is not in
    // m_settings, so applying a preset leaves it alone.
    cbParallelJobs->setCurrentIndex(ParallelJobs::IndexOf(text));
}

PictureItems RenderSettingsPages::CurrentPictureItems() const
{
    // Filled by position: the order must stay filter, frame, logo, intro, outro, as PictureItems
    // expects.
    return {Libraries.Filter->Items(), Libraries.Frame->Items(), Libraries.Logo->Items(),
            Libraries.Intro->Items(), Libraries.Outro->Items()};
}

RenderSettings RenderSettingsPages::Settings() const
{
    RenderSettings settings;
    for (const BoundSetting &bound : m_settings) {
        // What a settings file may not hold, the pages may not hand on.
        const QString refusal = SettingControls::Refusal(bound.control, *bound.declaration);
        if (!refusal.isEmpty()) {
            // The focus shows the user which control is meant. The throw drops the half-filled
            // settings, so a caller gets either all values or none.
            bound.control->setFocus();
            // The cast relies on Refusal objecting to combo boxes only. Both texts go into one arg
            // call, so a "%2" typed by the user is not taken for the second place marker.
            throw KalvestaError(Caption::refusedValue.arg(
                PrintableText(static_cast<QComboBox *>(bound.control)->currentText()), refusal));
        }
        SettingControls::Read(bound.control, bound.declaration->kind, settings);
    }
    return settings;
}

// Like any selection the program makes, this leaves the enabling of the
// frame and logo controls as it is.
void RenderSettingsPages::SetSettings(const RenderSettings &settings)
{
    // Showing a value can set off handlers: the erase box and the quality mode update the enabling
    // through their signals, while activated stays silent for the frame and logo lists.
    for (const BoundSetting &bound : m_settings)
        SettingControls::Show(bound.control, bound.declaration->kind, settings);
    // A slider already at its new value says nothing; the labels follow all the same.
    ValueChange();
}
