/*
 * Runs the row in which the user picks, saves, deletes and marks presets. The row holds no render
 * settings itself: it reads and writes them through the three functions in FSettings, while
 * Presets does the work on the stored ones. An empty name means "nothing chosen" or "no start
 * preset" throughout. The tick of the start box is derived from the chosen name and FStartPreset,
 * so whatever changes either of them has to end in ShowStartMark, directly or through
 * FillPresetList.
 */
#include "encoding/ui/PresetRow.h"

#include "base/MsgDlg.h"
#include "base/ReportedConnect.h"
#include "encoding/Presets.h"
#include "tools/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>

namespace {
namespace Caption {
const QString label = QStringLiteral("Hazır Ayar");
const QString placeholder = QStringLiteral("Seçiniz…");
const QString save = QStringLiteral("Kaydet");
const QString remove = QStringLiteral("Sil");
const QString startMark = QStringLiteral("Açılışta");
const QString startMarkTip = QStringLiteral("Program her açılışta bu hazır ayarla başlasın");
const QString saveTip = QStringLiteral("Şimdiki ayarları bir adla hazır ayar olarak sakla");
const QString removeTip = QStringLiteral("Seçili hazır ayarı sil");
const QString saveTitle = QStringLiteral("Hazır Ayarı Kaydet");
const QString namePrompt = QStringLiteral("Hazır ayarın adı:");
const QString replace =
    QStringLiteral("\"%1\" adlı bir hazır ayar zaten var. Yerine şimdiki ayarlar konsun mu?");
const QString builtInSave =
    QStringLiteral("\"%1\" programla gelen bir hazır ayar; değiştirilemez. Başka bir ad seçin.");
const QString nothingChosen = QStringLiteral("Önce listeden bir hazır ayar seçin.");
const QString builtInDelete = QStringLiteral("\"%1\" programla gelen bir hazır ayar; silinemez.");
const QString confirmDelete = QStringLiteral("\"%1\" hazır ayarı silinsin mi?");
} // namespace Caption

// Cancelling and confirming an empty field both give empty text, and btnSavePresetClick stops on
// either.
QString defaultAskName(QWidget *parent, const QString &suggested)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(Caption::saveTitle);
    dialog.setLabelText(Caption::namePrompt);
    dialog.setTextValue(suggested);
    dialog.setOkButtonText(Caption::save);
    dialog.setCancelButtonText(QStringLiteral("İptal"));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}
} // namespace

// Folders and functions are copied into the row, so the caller's objects may go away; whatever the
// functions capture must live as long as the row.
PresetRow::PresetRow(const WorkFolders &folders, const Settings &settings, QWidget *parent)
    : QWidget(parent), askName(defaultAskName), FFolders(folders), FSettings(settings)
{
    setObjectName(QStringLiteral("PresetRow"));
    lblPreset = new QLabel(Caption::label, this);
    cbPresets = new QComboBox(this);
    cbPresets->setObjectName(QStringLiteral("cbPresets"));
    cbPresets->setPlaceholderText(Caption::placeholder);
    // A long name must not widen the window; the open list shows it whole.
    cbPresets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbPresets->setMinimumContentsLength(18);
    lblPreset->setBuddy(cbPresets);
    btnSavePreset = new QPushButton(Caption::save, this);
    btnSavePreset->setObjectName(QStringLiteral("btnSavePreset"));
    btnDeletePreset = new QPushButton(Caption::remove, this);
    btnDeletePreset->setObjectName(QStringLiteral("btnDeletePreset"));
    btnSavePreset->setToolTip(Caption::saveTip);
    btnDeletePreset->setToolTip(Caption::removeTip);
    cbStartPreset = new QCheckBox(Caption::startMark, this);
    cbStartPreset->setObjectName(QStringLiteral("cbStartPreset"));
    cbStartPreset->setToolTip(Caption::startMarkTip);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 4, 0);
    for (QWidget *widget : std::initializer_list<QWidget *>{lblPreset, cbPresets, btnSavePreset,
                                                            btnDeletePreset, cbStartPreset})
        row->addWidget(widget);

    // activated comes only from the user's own choice. With currentIndexChanged, the selection
    // made in FillPresetList would load a preset over the current settings.
    ConnectReported(cbPresets, &QComboBox::activated, this, &PresetRow::cbPresetChange);
    ConnectReported(btnSavePreset, &QPushButton::clicked, this, &PresetRow::btnSavePresetClick);
    ConnectReported(btnDeletePreset, &QPushButton::clicked, this, &PresetRow::btnDeletePresetClick);
    // clicked is not sent by setChecked, so ShowStartMark can set the tick without coming back
    // into cbStartPresetClick.
    ConnectReported(cbStartPreset, &QCheckBox::clicked, this, &PresetRow::cbStartPresetClick);
    FillPresetList();
}

void PresetRow::FillPresetList(const QString &name)
{
    cbPresets->clear();
    cbPresets->addItems(Presets::AllNames(FFolders));
    // findText gives -1 for a name that is not in the list, which clears the selection and brings
    // the placeholder back.
    cbPresets->setCurrentIndex(cbPresets->findText(name));
    ShowStartMark();
}

QString PresetRow::ChosenPreset() const
{
    return cbPresets->currentIndex() < 0 ? QString() : cbPresets->currentText();
}

bool PresetRow::ApplyPreset(const QString &name)
{
    RenderSettings settings;
    try {
        // Read whole first: a damaged file must not leave half its values.
        settings = Presets::Load(FFolders, name, FSettings.pictureItems());
    } catch (const KalvestaError &error) {
        ShowMsgDlg(mtError, error.text, 0);
        return false;
    }
    // Reached only after the whole preset was read. It stands outside the try, so an error thrown
    // while applying goes on to the caller.
    FSettings.apply(settings);
    return true;
}

void PresetRow::cbPresetChange()
{
    const QString name = ChosenPreset();
    // After a refused preset the selection is cleared, as the pages still hold the earlier values
    // and the list must not name a preset that was not applied.
    if (!name.isEmpty() && !ApplyPreset(name))
        cbPresets->setCurrentIndex(-1);
    ShowStartMark();
}

bool PresetRow::AskToReplace(const QString &name)
{
    return ShowMsgDlg(mtConfirmation, Caption::replace.arg(name), 0) == mrYes;
}

void PresetRow::btnSavePresetClick()
{
    // A value the settings reader refuses is told before a name is asked for.
    const RenderSettings settings = FSettings.current();
    const QString chosen = ChosenPreset();
    // A built-in name is not suggested, since it would be refused below; a user's own preset is,
    // so that saving over it takes one confirmation. A name of blanks alone is trimmed to nothing
    // and counts as a cancel.
    const QString name = TrimBlanks(askName(this, Presets::IsBuiltIn(chosen) ? QString() : chosen));
    if (name.isEmpty())
        return;
    // The refusals come before the question about replacing, so the user is not asked to replace a
    // preset that could not be saved under that name.
    if (Presets::IsBuiltIn(name)) {
        ShowMsgDlg(mtError, Caption::builtInSave.arg(name), 0);
        return;
    }
    const QString problem = Presets::NameProblem(name);
    if (!problem.isEmpty()) {
        ShowMsgDlg(mtError, problem, 0);
        return;
    }
    if (Presets::Exists(FFolders, name) && !AskToReplace(name))
        return;
    // Stores the values taken before the dialogs opened. The new list then selects the saved name.
    Presets::Save(FFolders, name, settings);
    FillPresetList(name);
}

void PresetRow::btnDeletePresetClick()
{
    const QString name = ChosenPreset();
    if (name.isEmpty()) {
        ShowMsgDlg(mtInformation, Caption::nothingChosen, 0);
        return;
    }
    if (Presets::IsBuiltIn(name)) {
        ShowMsgDlg(mtError, Caption::builtInDelete.arg(name), 0);
        return;
    }
    if (ShowMsgDlg(mtConfirmation, Caption::confirmDelete.arg(name), 0) != mrYes)
        return;
    Presets::Remove(FFolders, name);
    // A mark left on the deleted preset would make the next start try to load it and report an
    // error.
    if (FStartPreset == name)
        FStartPreset.clear();
    FillPresetList();
}

void PresetRow::cbStartPresetClick()
{
    // The click has already turned the tick over, so isChecked() below is the state the user
    // wants. With nothing chosen, the closing ShowStartMark takes the tick back.
    const QString name = ChosenPreset();
    if (name.isEmpty()) {
        ShowMsgDlg(mtInformation, Caption::nothingChosen, 0);
    } else if (cbStartPreset->isChecked()) {
        // There is one mark, so this replaces an earlier one. If "A" was marked and "B" is chosen
        // and ticked, "B" starts the program and "A" shows no tick when chosen again.
        FStartPreset = name;
    } else if (FStartPreset == name) {
        FStartPreset.clear();
    }
    ShowStartMark();
}

void PresetRow::SetStartPreset(const QString &name)
{
    // The name is kept unchecked; one that cannot be loaded comes to light in ApplyStartPreset.
    FStartPreset = name;
    ShowStartMark();
}

void PresetRow::ApplyStartPreset()
{
    if (FStartPreset.isEmpty())
        return;
    try {
        FSettings.apply(Presets::Load(FFolders, FStartPreset, FSettings.pictureItems()));
        // Selects the name only once its values are applied. On an error the list stays as it was
        // and the mark is kept.
        FillPresetList(FStartPreset);
    } catch (const KalvestaError &error) {
        ShowMsgDlgNotice(mtError, error.text, window());
    }
}

void PresetRow::ShowStartMark()
{
    const QString name = ChosenPreset();
    // Without the first test, no choice and no mark would be two equal empty texts, and the box
    // would be ticked.
    cbStartPreset->setChecked(!name.isEmpty() && name == FStartPreset);
}

QStringList PresetRow::MessageTexts()
{
    return {Caption::replace, Caption::builtInSave, Caption::nothingChosen, Caption::builtInDelete,
            Caption::confirmDelete};
}
