#pragma once

#include "base/WorkFolders.h"
#include "encoding/RenderSettingsTable.h"
#include <QStringList>

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The presets of the main window in one row: choosing a preset applies all
// its values, "Kaydet" keeps the current settings under a name (asking
// before it replaces one), "Sil" deletes the chosen preset after "Evet", and
// "Açılışta" marks the chosen preset to be applied at every start. A preset
// that cannot be read is refused with its reason and changes nothing.
class PresetRow : public QWidget
{
    Q_OBJECT
public:
    // The texts of the messages and questions it shows, each "%1" unfilled:
    // the message dialog is tried with every one.
    static QStringList MessageTexts();
    // What the row reads from and writes to the settings pages.
    struct Settings
    {
        std::function<RenderSettings()> current;
        std::function<PictureItems()> pictureItems;
        std::function<void(const RenderSettings &)> apply;
    };

    PresetRow(const WorkFolders &folders, const Settings &settings, QWidget *parent = nullptr);

    // Where the name of a preset to save is asked for: a text dialog by
    // default. Returns empty text on cancel.
    std::function<QString(QWidget *parent, const QString &suggested)> askName;

    // Fills the list anew: the built-in presets, then the user's; selects
    // `name` when it is listed, else nothing.
    void FillPresetList(const QString &name = QString());
    // Applies the named preset; a refused one is reported and changes nothing.
    bool ApplyPreset(const QString &name);
    QString ChosenPreset() const;

    // The preset a start begins from; empty for the defaults.
    QString StartPreset() const { return FStartPreset; }
    void SetStartPreset(const QString &name);
    // Applies the start preset, if one is marked; a refused one is reported
    // without waiting (the window is not shown yet) and the defaults stay.
    void ApplyStartPreset();

    void cbPresetChange();
    void btnSavePresetClick();
    void btnDeletePresetClick();
    void cbStartPresetClick();

    QLabel *lblPreset;
    QComboBox *cbPresets;
    QPushButton *btnSavePreset;
    QPushButton *btnDeletePreset;
    QCheckBox *cbStartPreset;

private:
    void ShowStartMark();
    bool AskToReplace(const QString &name);

    WorkFolders FFolders;
    Settings FSettings;
    QString FStartPreset;
};
