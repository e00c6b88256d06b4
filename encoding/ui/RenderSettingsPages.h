#pragma once

#include "assets/ui/PictureLibraryRow.h"
#include "base/WorkFolders.h"
#include "encoding/RenderSettingsSource.h"
#include "encoding/RenderSettingsText.h"

#include <QObject>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QSlider;
class QSpinBox;
class QWidget;
class ResetLabel;

// The rows of the intro and outro libraries: clips of any kind the video
// list takes.
LibraryRowKind IntroRowKind();
LibraryRowKind OutroRowKind();

// The render settings controls of the main window: the pages "Genel",
// "Efektler" and "Intro / Outro", and the preview strip. Binds its widgets
// to RenderSettings and keeps the result labels and the frame and logo
// controls' enabling as the user changes things.
class RenderSettingsPages : public QObject, public RenderSettingsSource
{
    Q_OBJECT
public:
    // The controls are made on the three pages; the preview strip is made
    // inside the strip above the pages, whose owner lays it out.
    RenderSettingsPages(QWidget *generalTab, QWidget *effectsTab, QWidget *introOutroTab, QWidget *strip,
                        const WorkFolders &folders, QObject *parent = nullptr);

    // Throws KalvestaError with the settings reader's reason, and puts the
    // focus on the control, when a typed text is one the reader refuses.
    RenderSettings Settings() const override;
    void SetSettings(const RenderSettings &settings);
    int ParallelJobs() const override;
    // "Aynı Anda" as the settings file keeps it: the chosen item's text.
    QString ParallelJobsChoice() const;
    void SetParallelJobsChoice(const QString &text);
    PictureItems CurrentPictureItems() const;

    // The left part of the strip above the pages ("Önizleme Penceresi").
    QWidget *PreviewStrip;

    // Rewrites every result label from its slider, whichever slider moved.
    void ValueChange();
    // Sets the slider belonging to a reset label to its neutral value.
    void SetDefaultValues(ResetLabel *sender);
    void cbFrameChange();
    void cbLogoChange();
    // "Görüntüyü Sil" on disables every setting of the picture (the page
    // "Efektler" whole); off gives them back, the frame's and the logo's
    // dependents as their lists say.
    void cbEraseVideoChange();
    // "Kalite Ayarı": the bitrate box for "Bitrate", the quality slider for "Kalite".
    void cbQualityModeChange();

    PictureLibraries Libraries;

    // Page "Genel".
    QComboBox *cbRenderScale;
    QComboBox *cbBitrate;
    QComboBox *cbExtension;
    ResetLabel *PresetLabel;
    QComboBox *cbPreset;
    QCheckBox *btnFullCPU;
    QComboBox *cbParallelJobs;
    QComboBox *cbFlipVideo;
    QComboBox *cbAspectMode;
    QSpinBox *edTimeStart;
    QSpinBox *edTimeEnd;
    QSpinBox *edCropLeft;
    QSpinBox *edCropTop;
    QSlider *tbZoom;
    QLabel *lblZoomResult;
    ResetLabel *lblVideoSpeed;
    QSlider *tbVideoSpeed;
    QLabel *lblVideoSpeedResult;
    QComboBox *cbAudio;
    QComboBox *cbAudioBitrate;
    QComboBox *cbLoudness;
    QComboBox *cbFilter;
    QComboBox *cbFrame;
    QComboBox *cbVideoFront;
    QComboBox *cbVideoScale;
    QComboBox *cbVideoPosition;
    QSpinBox *edVideoPositionX;
    QSpinBox *edVideoPositionY;
    QComboBox *cbLogo;
    QComboBox *cbLogoPosition;
    QSpinBox *edLogoPositionX;
    QSpinBox *edLogoPositionY;
    QComboBox *cbLogoScale;
    QSlider *tbFilterOpacity;
    QLabel *lblFiterOpacityResult;
    QComboBox *cbVideoCodec;
    QComboBox *cbHdr;
    QComboBox *cbQualityMode;
    QSlider *tbQuality;
    QLabel *lblQualityResult;

    // Page "Efektler".
    QCheckBox *cbGreyscale;
    QCheckBox *cbSepia;
    QCheckBox *cbNegative;
    QCheckBox *cbThermography;
    QCheckBox *cbBadDream;
    QCheckBox *cbPosterize;
    QCheckBox *cbLSD;
    QCheckBox *cbVintage;
    QCheckBox *cbVignette;
    ResetLabel *lblContrast;
    QSlider *tbContrast;
    QLabel *lblContrastResult;
    ResetLabel *lblBrightness;
    QSlider *tbBrightness;
    QLabel *lblBrightnessResult;
    ResetLabel *lblSaturation;
    QSlider *tbSaturation;
    QLabel *lblSaturationResult;
    ResetLabel *lblGamma;
    QSlider *tbGamma;
    QLabel *lblGammaResult;
    ResetLabel *lblGammaRed;
    QSlider *tbGammaRed;
    QLabel *lblGammaRedResult;
    ResetLabel *lblGammaGreen;
    QSlider *tbGammaGreen;
    QLabel *lblGammaGreenResult;
    ResetLabel *lblGammaBlue;
    QSlider *tbGammaBlue;
    QLabel *lblGammaBlueResult;

    // Preview strip.
    QComboBox *cbPreviewScale;
    QCheckBox *cbPreviewNoAudio;

    // Page "Intro / Outro".
    QComboBox *cbIntro;
    QComboBox *cbOutro;
    QCheckBox *cbEraseAudio;
    QSlider *TrackBar1;
    QLabel *lblVolumeResult;
    QCheckBox *cbEraseVideo;

private:
    void initGeneralPage(QWidget *page, const WorkFolders &folders);
    void initOutputColumn(QWidget *page, QGridLayout *grid);
    void initSoundRows(QWidget *page, QGridLayout *grid, int firstRow);
    void initFrameColumn(QWidget *page, QGridLayout *grid);
    void initLogoColumn(QWidget *page, QGridLayout *grid);
    void initEncoderRows(QWidget *page, QGridLayout *grid, int firstRow);
    void initEffectsPage(QWidget *page);
    void initEffectChecks(QWidget *page, QGridLayout *grid);
    void initEffectSliders(QWidget *page, QGridLayout *grid);
    void initIntroOutroPage(QWidget *page, const WorkFolders &folders);
    void initPreviewStrip(QWidget *panel);
    void connectHandlers();
    ResetLabel *resetLabel(QWidget *parent, const QString &text, QSlider *slider, int neutral);

    // The control of the named setting, made from its declaration and bound
    // to it for Settings() and SetSettings().
    template <typename Control> Control *settingControl(QWidget *parent, const char *name)
    {
        return static_cast<Control *>(makeSettingControl(parent, name));
    }
    QWidget *makeSettingControl(QWidget *parent, const char *name);
    void bindSetting(const char *name, QWidget *control);

    struct BoundSetting
    {
        const Setting::Declaration *declaration;
        QWidget *control;
    };
    std::vector<BoundSetting> m_settings;

    struct ResetBinding
    {
        ResetLabel *label;
        QSlider *slider; // none for "Render Hızı", which resets nothing
        int neutral;
    };
    std::vector<ResetBinding> m_resets;
    QWidget *m_effectsPage = nullptr;
};
