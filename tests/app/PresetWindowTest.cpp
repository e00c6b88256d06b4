#include "app/SettingsFile.h"
#include "app/TMainForm.h"
#include "base/MsgDlg.h"
#include "encoding/Presets.h"
#include "encoding/RenderSettingsText.h"
#include "encoding/ui/PresetRow.h"
#include "encoding/ui/RenderSettingsPages.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tools/LineList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The presets of the main window on the offscreen platform, with a scripted
// answer to every question and every name asked for.
class PresetWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMsgDlgResponder([this](TMsgDlgType type, const QString &text) {
            messages << text;
            return type == mtConfirmation ? answer : int(mrYes);
        });
        open();
    }
    void TearDown() override
    {
        form.reset();
        SetMsgDlgResponder({});
    }
    void open()
    {
        form.reset();
        form = std::make_unique<TMainForm>(tw.workspace);
        row()->askName = [this](QWidget *, const QString &) { return nameToGive; };
    }
    // Closes the window as the user does (the settings are written) and starts anew.
    void restart()
    {
        form->close();
        open();
    }
    PresetRow *row() const { return form->PresetPanel; }
    RenderSettingsPages *pages() const { return form->SettingsPages; }
    // The user picks an item from the list.
    void choose(const QString &name)
    {
        const int index = row()->cbPresets->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        row()->cbPresets->setCurrentIndex(index);
        emit row()->cbPresets->activated(index);
    }
    QString presetFile(const QString &name) const { return Presets::FilePath(tw.workspace.folders, name); }

    TestWorkspace tw;
    std::unique_ptr<TMainForm> form;
    QStringList messages;
    int answer = mrYes;
    QString nameToGive;
};

} // namespace

TEST_F(PresetWindow, ListsTheBuiltInsBesideThePageTabs)
{
    EXPECT_EQ(form->RenderPageControl->cornerWidget(Qt::TopRightCorner), row());
    // Beside the tabs it takes no height of its own, and it leaves the window
    // narrow enough for a 960 pixel wide screen.
    const QTabBar *tabs = form->RenderPageControl->findChild<QTabBar *>();
    ASSERT_TRUE(tabs);
    EXPECT_LE(tabs->sizeHint().width() + row()->minimumSizeHint().width(), 960 - 16);
    EXPECT_LE(row()->minimumSizeHint().height(), tabs->sizeHint().height() + 8);
    QStringList items;
    for (int i = 0; i < row()->cbPresets->count(); ++i)
        items << row()->cbPresets->itemText(i);
    EXPECT_EQ(items, Presets::BuiltInNames());
    EXPECT_EQ(row()->cbPresets->currentIndex(), -1);
    // No start preset marked: the defaults, as every start before.
    EXPECT_EQ(form->CurrentRenderSettings(), RenderSettings{});

    // Nor does a long preset name widen it.
    const int width = row()->sizeHint().width();
    Presets::Save(tw.workspace.folders, QString(200, u'W'), RenderSettings{});
    row()->FillPresetList(QString(200, u'W'));
    EXPECT_EQ(row()->sizeHint().width(), width);
}

// Choosing applies every value, and the frame and logo controls follow it as
// they follow the user's own choice.
TEST_F(PresetWindow, ChoosingAppliesEveryValue)
{
    TestMedia::MakePng(tw.workspace.folders.LogoDir + "marka.png");
    pages()->Libraries.FillLogoList(QString());
    RenderSettings wanted;
    wanted.cbRenderScale = 8;
    wanted.cbAspectMode = 1;
    wanted.edTimeEnd = 4;
    wanted.tbVideoSpeed = 150;
    wanted.cbLogo = 1;
    wanted.cbLogoText = "marka";
    wanted.cbLogoPosition = 9;
    wanted.cbNegative = true;
    wanted.tbGammaBlue = 40;
    wanted.cbPreviewNoAudio = false;
    Presets::Save(tw.workspace.folders, "Hepsi", wanted);
    row()->FillPresetList();
    ASSERT_FALSE(pages()->cbLogoPosition->isEnabled());

    choose("Hepsi");
    EXPECT_EQ(form->CurrentRenderSettings(), wanted);
    EXPECT_TRUE(pages()->cbLogoPosition->isEnabled());
    choose("WhatsApp");
    EXPECT_EQ(form->CurrentRenderSettings(),
              Presets::Load(tw.workspace.folders, "WhatsApp", form->CurrentPictureItems()));
    EXPECT_FALSE(pages()->cbLogoPosition->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

// "Aynı Anda" is the program's own choice: no preset changes it, not even an
// old one that holds it, and the next start has it back from the settings
// file.
TEST_F(PresetWindow, ChoosingAPresetLeavesTheJobsAtOnceAlone)
{
    QFile old(presetFile("Eski"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("SettingsVersion=1\r\ncbParallelJobs=0\r\nparallel-jobs=1\r\nsize=480p\r\n");
    old.close();
    row()->FillPresetList();
    pages()->cbParallelJobs->setCurrentIndex(2);
    ASSERT_EQ(pages()->ParallelJobs(), 2);

    for (const char *name : {"Eski", "WhatsApp", "YouTube 1080p"}) {
        choose(name);
        EXPECT_EQ(pages()->cbParallelJobs->currentText(), "2") << name;
        EXPECT_EQ(pages()->ParallelJobs(), 2) << name;
    }
    choose("Eski");
    EXPECT_EQ(form->CurrentRenderSettings().cbRenderScale, 4) << "the rest of the old preset applies";

    restart();
    EXPECT_EQ(SettingsFile::LoadParallelJobs(tw.workspace.folders.SettingsFile()), "2");
    EXPECT_EQ(pages()->ParallelJobs(), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_F(PresetWindow, SavingAsksBeforeReplacingAndRefusesBadNames)
{
    pages()->edTimeStart->setValue(7);
    nameToGive = "  Tatil  ";
    row()->btnSavePreset->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_EQ(row()->ChosenPreset(), "Tatil");
    EXPECT_EQ(Presets::Load(tw.workspace.folders, "Tatil", form->CurrentPictureItems()).edTimeStart, 7);

    // The same name again: replaced only after "Evet".
    pages()->edTimeStart->setValue(9);
    answer = mrNo;
    row()->btnSavePreset->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("\"Tatil\" adlı bir hazır ayar zaten var")) << messages[0].toStdString();
    EXPECT_EQ(Presets::Load(tw.workspace.folders, "Tatil", form->CurrentPictureItems()).edTimeStart, 7);
    answer = mrYes;
    row()->btnSavePreset->click();
    EXPECT_EQ(Presets::Load(tw.workspace.folders, "Tatil", form->CurrentPictureItems()).edTimeStart, 9);

    // Names that cannot be a plain file, and built-in names, are refused with a word.
    const QString refused[] = {"a/b", ".gizli", QStringLiteral("iki\nsatır"), "YouTube 1080p"};
    for (const QString &name : refused) {
        messages.clear();
        nameToGive = name;
        row()->btnSavePreset->click();
        EXPECT_EQ(messages.size(), 1) << name.toStdString();
    }
    EXPECT_EQ(Presets::UserNames(tw.workspace.folders), QStringList{"Tatil"});
    // Cancelled: nothing.
    messages.clear();
    nameToGive.clear();
    row()->btnSavePreset->click();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PresetWindow, DeletingOnlyAfterYesAndNeverABuiltIn)
{
    Presets::Save(tw.workspace.folders, "Eski", RenderSettings{});
    row()->FillPresetList("Eski");
    answer = mrNo;
    row()->btnDeletePreset->click();
    EXPECT_TRUE(QFile::exists(presetFile("Eski")));
    // Closing the question by its title bar is no "Evet" either.
    answer = mrCancel;
    row()->btnDeletePreset->click();
    EXPECT_TRUE(QFile::exists(presetFile("Eski")));
    answer = mrYes;
    row()->btnDeletePreset->click();
    EXPECT_FALSE(QFile::exists(presetFile("Eski")));
    EXPECT_EQ(row()->cbPresets->findText("Eski"), -1);
    EXPECT_EQ(messages.size(), 3);

    messages.clear();
    choose(QStringLiteral("Küçük Dosya"));
    row()->btnDeletePreset->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("silinemez")) << messages[0].toStdString();
}

// A damaged preset is refused with its reason and changes nothing at all.
TEST_F(PresetWindow, DamagedPresetIsRefusedWithItsReasonAndAppliesNothing)
{
    QFile file(presetFile("Bozuk"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SettingsVersion=1\r\ncbRenderScale=2\r\ntbZoom=9999\r\n");
    file.close();
    row()->FillPresetList();
    pages()->edCropTop->setValue(12);
    const RenderSettings before = form->CurrentRenderSettings();

    choose("Bozuk");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("\"Bozuk\" hazır ayarı uygulanamadı:")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("tbZoom=9999")) << messages[0].toStdString();
    EXPECT_EQ(form->CurrentRenderSettings(), before);
    EXPECT_EQ(row()->cbPresets->currentIndex(), -1);
}

// The marked preset is written to the settings file beside the output folder
// and applied at the next start; unmarked, the next start has the defaults.
TEST_F(PresetWindow, StartPresetIsAppliedAtTheNextStart)
{
    form->edOutputFolder->setText("/videolar/çıktı");
    pages()->cbFlipVideo->setCurrentIndex(2);
    nameToGive = QStringLiteral("Açılış");
    row()->btnSavePreset->click();
    row()->cbStartPreset->click();
    EXPECT_EQ(row()->StartPreset(), QStringLiteral("Açılış"));
    const RenderSettings saved = form->CurrentRenderSettings();

    restart();
    EXPECT_EQ(SettingsFile::LoadStartPreset(tw.workspace.folders.SettingsFile()), QStringLiteral("Açılış"));
    EXPECT_EQ(form->edOutputFolder->text(), "/videolar/çıktı");
    EXPECT_EQ(form->CurrentRenderSettings(), saved);
    EXPECT_EQ(row()->ChosenPreset(), QStringLiteral("Açılış"));
    EXPECT_TRUE(row()->cbStartPreset->isChecked());

    // A start preset that became damaged: its reason, and the defaults.
    QFile file(presetFile(QStringLiteral("Açılış")));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("cbNoSuchSetting=7\r\n");
    file.close();
    messages.clear();
    restart();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\"Açılış\" hazır ayarı uygulanamadı")))
        << messages[0].toStdString();
    EXPECT_EQ(form->CurrentRenderSettings(), RenderSettings{});

    // Unmarked: the next start begins from the defaults.
    QFile::remove(presetFile(QStringLiteral("Açılış")));
    Presets::Save(tw.workspace.folders, QStringLiteral("Açılış"), saved);
    row()->FillPresetList(QStringLiteral("Açılış"));
    row()->cbStartPreset->click();
    EXPECT_TRUE(row()->StartPreset().isEmpty());
    restart();
    EXPECT_EQ(form->CurrentRenderSettings(), RenderSettings{});
    EXPECT_EQ(SettingsFile::LoadStartPreset(tw.workspace.folders.SettingsFile()), "");
}

// A start preset's name from the settings file follows the rules of a saved
// preset's name: "../x" opens no file outside the presets' folder.
TEST_F(PresetWindow, AStartPresetNameThatCouldNotBeSavedLoadsNothing)
{
    RenderSettings outside;
    outside.tbZoom = 40;
    WriteLinesFile(tw.workspace.folders.WorkDir + "x.preset", WriteRenderSettingsFile(outside));
    SettingsFile::Save(tw.workspace.folders.SettingsFile(), QString(), QStringLiteral("../x"), QString());
    messages.clear();
    open();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Hazır ayarın adında \"/\" olamaz.")))
        << messages[0].toStdString();
    EXPECT_EQ(form->CurrentRenderSettings(), RenderSettings{});
}

// A preset is a settings file: a typed value the reader would refuse in one
// is not saved, and no name is asked for it.
TEST_F(PresetWindow, ATypedValueTheReaderRefusesIsNotSaved)
{
    int asked = 0;
    row()->askName = [&](QWidget *, const QString &) {
        ++asked;
        return QStringLiteral("Yanlış");
    };
    pages()->cbBitrate->setEditText(QStringLiteral("5M"));
    messages.clear();
    row()->btnSavePreset->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("1 ile 200000 arasında bir tam sayı bekleniyor")))
        << messages[0].toStdString();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(Presets::Exists(tw.workspace.folders, QStringLiteral("Yanlış")));
}
