/*
 * Drives RenderSettingsPages through its widgets and reads the outcome from labels, enabled states
 * and Settings(). SetUp builds fresh pages for each test under the Turkish locale, on folders it
 * has just stocked, and fills three picture lists. The tests then act as the program does, through
 * setValue(), setCurrentIndex() or SetSettings(), or as a user does, through keys and mouse
 * clicks. The two are kept apart because the controls that depend on a frame answer to a user's
 * choice or an import, not to a selection made in code. The default locale belongs to the whole
 * process, so TearDown puts it back.
 */
#include "encoding/ui/RenderSettingsPages.h"
#include "encoding/ui/ColumnFlow.h"
#include "encoding/ui/ResetLabel.h"
#include "encoding/ui/SliderResultText.h"
#include "tests/support/TestMedia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// This locale writes a decimal comma, so a label that ignored the locale and wrote a point would
// show up in the expected texts.
const QLocale turkish(QLocale::Turkish, QLocale::Turkey);

// The pages on a tab widget over a private work area whose logo and frame
// libraries hold one picture each.
class SettingsPagesTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    WorkFolders folders = WorkFolders::Below(root.path());
    QTabWidget tabs;
    QWidget hidden;
    QWidget strip;
    RenderSettingsPages *pages = nullptr;

    void SetUp() override
    {
        // The result labels get their text while the pages are being built, so the locale has to
        // be in place before the constructor runs further down.
        QLocale::setDefault(turkish);
        folders.CreateFolders();
        // Static, so the picture is made once for the whole run and later tests only copy it. The
        // work folders under root are new for each test.
        static QTemporaryDir made;
        const QString picture = made.filePath("p.png");
        if (!QFile::exists(picture)) {
            ASSERT_TRUE(TestMedia::MakePng(picture));
        }
        QFile::copy(picture, folders.LogoDir + "brand.png");
        QFile::copy(picture, folders.FrameDir + "gold.png");
        auto *general = new QWidget;
        auto *effects = new QWidget;
        tabs.addTab(general, "Genel");
        tabs.addTab(effects, "Efektler");
        pages = new RenderSettingsPages(general, effects, &hidden, &strip, folders, &tabs);
        // The lists are filled after the pictures were copied, so brand and gold are among their
        // items when a test starts.
        pages->Libraries.FillFilterList(QString());
        pages->Libraries.FillFrameList(QString());
        pages->Libraries.FillLogoList(QString());
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QList<QLabel *> resultLabels() const
    {
        // The order here is the order of the expected texts in the tests: speed, zoom, contrast,
        // brightness, saturation, the four gammas, filter opacity. A label added or moved here has
        // to move in those lists as well.
        return {pages->lblVideoSpeedResult,  pages->lblZoomResult,       pages->lblContrastResult,
                pages->lblBrightnessResult,  pages->lblSaturationResult, pages->lblGammaResult,
                pages->lblGammaRedResult,    pages->lblGammaGreenResult, pages->lblGammaBlueResult,
                pages->lblFiterOpacityResult};
    }
    QStringList resultTexts() const
    {
        QStringList texts;
        for (const QLabel *label : resultLabels())
            texts << label->text();
        return texts;
    }
    // Chooses an item the way a user does, with the keyboard on the closed list.
    static void userChooses(QComboBox *list, int index)
    {
        // Keys make the list emit activated(), which setCurrentIndex() does not, and that is the
        // difference the tests on dependent controls look at. The index must exist in the list: at
        // the last item a further Down changes nothing and the loop would not end. Choosing the
        // index that is already current presses no key and so signals nothing.
        list->setFocus();
        while (list->currentIndex() < index)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > index)
            QTest::keyClick(list, Qt::Key_Up);
    }
    QList<QWidget *> frameDependents() const
    {
        return {pages->cbVideoFront, pages->cbVideoScale, pages->cbVideoPosition, pages->edVideoPositionX,
                pages->edVideoPositionY};
    }
    QList<QWidget *> logoDependents() const
    {
        return {pages->cbLogoPosition, pages->edLogoPositionX, pages->edLogoPositionY, pages->cbLogoScale};
    }
    static bool allEnabled(const QList<QWidget *> &widgets, bool enabled)
    {
        // Passing false asks whether all of them are disabled, which is stricter than "not all
        // enabled": a mix of both states fails either way.
        return std::all_of(widgets.begin(), widgets.end(),
                           [&](QWidget *w) { return w->isEnabled() == enabled; });
    }
};

TEST_F(SettingsPagesTest, StartsWithTheDefaults)
{
    EXPECT_EQ(pages->Settings(), RenderSettings{});
    // The shares run downwards from 99% at index 0 to 1% at index 98, so an index is 99 minus the
    // percentage, and the default of 30% sits at index 69.
    EXPECT_EQ(pages->cbVideoScale->count(), 99);
    EXPECT_EQ(pages->cbVideoScale->itemText(0), "99%");
    EXPECT_EQ(pages->cbVideoScale->itemText(98), "1%");
    EXPECT_EQ(pages->cbVideoScale->currentText(), "30%");
    EXPECT_TRUE(pages->cbBitrate->isEditable());
    EXPECT_TRUE(pages->cbLogoScale->isEditable());
    EXPECT_FALSE(pages->cbFilter->isEditable());
    EXPECT_TRUE(pages->btnFullCPU->isHidden());
    EXPECT_TRUE(pages->tbFilterOpacity->isHidden());
    EXPECT_FALSE(pages->cbIntro->isEditable());
    EXPECT_EQ(pages->cbIntro->currentText(), "Yok");
    EXPECT_EQ(pages->TrackBar1->value(), 100);
    EXPECT_EQ(pages->lblVolumeResult->text(), "(100%)");
    EXPECT_TRUE(allEnabled(frameDependents(), false));
    EXPECT_TRUE(allEnabled(logoDependents(), false));
    // "Yok" and the four built-in frames take the indexes 0 to 4, so the first picture of the
    // library is item 5. value() gives an empty string when the list is shorter, which fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(pages->CurrentPictureItems().frame.value(5), "gold");
    EXPECT_EQ(pages->CurrentPictureItems().logo, QStringList({"Yok", "brand"}));
}

struct RangeCase
{
    // A pointer to member names the slider without needing an object, so the table can be written
    // down once and applied to the pages of the running test with ->*.
    QSlider *RenderSettingsPages::*slider;
    int min, max;
};

TEST_F(SettingsPagesTest, ControlsHoldTheirItemsAndRanges)
{
    using P = RenderSettingsPages;
    const RangeCase ranges[] = {
        {&P::tbZoom, 10, 100},     {&P::tbVideoSpeed, 5, 200},  {&P::tbFilterOpacity, 0, 100},
        {&P::tbContrast, -20, 20}, {&P::tbBrightness, -10, 10}, {&P::tbSaturation, 0, 30},
        {&P::tbGamma, 1, 100},     {&P::tbGammaRed, 1, 100},    {&P::tbGammaGreen, 1, 100},
        {&P::tbGammaBlue, 1, 100}, {&P::TrackBar1, 0, 100},
    };
    for (const RangeCase &r : ranges) {
        EXPECT_EQ((pages->*r.slider)->minimum(), r.min) << (pages->*r.slider)->objectName().toStdString();
        EXPECT_EQ((pages->*r.slider)->maximum(), r.max) << (pages->*r.slider)->objectName().toStdString();
    }
    // Collects the texts in list order, so the comparisons below also fail on a swapped, doubled
    // or surplus item. The order counts because settings store many of these choices as an index.
    const auto items = [](const QComboBox *list) {
        QStringList texts;
        for (int index = 0; index < list->count(); ++index)
            texts << list->itemText(index);
        return texts;
    };
    namespace Items = RenderSettingsItems;
    EXPECT_EQ(items(pages->cbRenderScale), Items::RenderScale());
    EXPECT_EQ(items(pages->cbPreviewScale), Items::RenderScale());
    EXPECT_EQ(items(pages->cbBitrate), Items::Bitrate());
    EXPECT_EQ(items(pages->cbExtension), Items::Extension());
    EXPECT_EQ(items(pages->cbPreset), Items::Preset());
    EXPECT_EQ(items(pages->cbFlipVideo), Items::Flip());
    EXPECT_EQ(items(pages->cbAspectMode), Items::AspectMode());
    EXPECT_EQ(pages->cbAspectMode->currentText(), QStringLiteral("Sığdır"));
    EXPECT_EQ(items(pages->cbVideoFront), Items::VideoFront());
    EXPECT_EQ(items(pages->cbVideoPosition), Items::Position());
    EXPECT_EQ(items(pages->cbLogoPosition), Items::Position());
    EXPECT_EQ(items(pages->cbLogoScale), Items::LogoScale());
    EXPECT_EQ(pages->cbPreviewNoAudio->text(), QStringLiteral("Sessiz"));
    EXPECT_EQ(pages->btnFullCPU->text(), QStringLiteral("%100 CPU"));
}

// From the start every label has the locale's separator, and one slider's
// change rewrites them all.
TEST_F(SettingsPagesTest, OneSliderChangeRewritesEveryResultLabel)
{
    // Slider positions are whole numbers and the labels show them scaled: speed 100 is 1,00 and
    // zoom 10 is 1,0, while the filter opacity stays a plain percentage.
    EXPECT_EQ(resultTexts(),
              QStringList({"(1,00x)", "(1,0x)", "1,0", "0,0", "1,0", "1,0", "1,0", "1,0", "1,0", "(50%)"}));
    // Brightness counts in tenths, so -3 becomes -0,3. Under an unchanged locale the nine other
    // texts must come out the same as before.
    pages->tbBrightness->setValue(-3);
    EXPECT_EQ(resultTexts(),
              QStringList({"(1,00x)", "(1,0x)", "1,0", "-0,3", "1,0", "1,0", "1,0", "1,0", "1,0", "(50%)"}));

    // TrackBar1 has no label of its own but moves the others all the same.
    QLocale::setDefault(QLocale::c());
    // Only the rewrite of all labels can turn their commas into points here, as none of their own
    // sliders moves. Brightness still stands at -3 from above and now reads -0.3.
    pages->TrackBar1->setValue(3);
    EXPECT_EQ(resultTexts(),
              QStringList({"(1.00x)", "(1.0x)", "1.0", "-0.3", "1.0", "1.0", "1.0", "1.0", "1.0", "(50%)"}));
}

// Applying a preset shows its numbers in the locale's format too, also the
// labels of sliders it leaves where they were; a window started under
// another locale writes that one's separator throughout.
TEST_F(SettingsPagesTest, AppliedSettingsShowTheLocaleSeparatorEverywhere)
{
    // Only two values differ from the defaults: speed 150 is shown as 150 / 100 = 1,50 and
    // contrast -5 as -5 / 10 = -0,5.
    RenderSettings preset;
    preset.tbVideoSpeed = 150;
    preset.tbContrast = -5;
    pages->SetSettings(preset);
    EXPECT_EQ(resultTexts(),
              QStringList({"(1,50x)", "(1,0x)", "-0,5", "0,0", "1,0", "1,0", "1,0", "1,0", "1,0", "(50%)"}));

    QLocale::setDefault(QLocale::c());
    // The same values are applied a second time. A slider that is set to the value it already has
    // emits no valueChanged(), so the new separator shows only if SetSettings() brings the labels
    // up to date without relying on that signal.
    pages->SetSettings(preset);
    EXPECT_EQ(resultTexts(),
              QStringList({"(1.50x)", "(1.0x)", "-0.5", "0.0", "1.0", "1.0", "1.0", "1.0", "1.0", "(50%)"}));
    QWidget general, effects, otherStrip;
    // A second set of pages, built after the locale changed and never given any settings, so its
    // texts come from construction alone. It has its own page widgets and strip but shares the
    // hidden widget with the fixture's pages.
    const RenderSettingsPages english(&general, &effects, &hidden, &otherStrip, folders);
    EXPECT_EQ(english.lblVideoSpeedResult->text(), "(1.00x)");
    EXPECT_EQ(english.lblZoomResult->text(), "(1.0x)");
    EXPECT_EQ(english.lblContrastResult->text(), "1.0");
    EXPECT_EQ(english.lblBrightnessResult->text(), "0.0");
}

// The columns of "Genel" stand side by side where the width holds them and
// wrap below one another where it does not, the page growing taller instead
// of wider; the page is never narrower than its widest column.
TEST_F(SettingsPagesTest, GeneralColumnsWrapIntoFewerOnANarrowPage)
{
    // The flow is not a member of the pages, so it is found by climbing from a control known to
    // sit in it. The climb ends at the first ColumnFlow, or with null at the top, which the
    // assertion below catches.
    ColumnFlow *flow = nullptr;
    for (QWidget *up = pages->cbRenderScale; up && !flow; up = up->parentWidget())
        flow = dynamic_cast<ColumnFlow *>(up);
    ASSERT_TRUE(flow);
    const int all = flow->sizeHint().width();
    const int least = flow->minimumSizeHint().width();
    // If both widths were equal there would be nothing to wrap, and the widths tried below would
    // no longer run from wide to narrow.
    ASSERT_LT(least, all);
    int heightBefore = 0;
    // Start values that the first pass cannot fail on: one more than the three columns there are,
    // and no height at all.
    int columnsBefore = 4;
    // The widths must go from wide to narrow, because each pass compares with the one before: the
    // number of columns may only fall and the height only grow. At the narrowest width each column
    // is expected to have a row of its own.
    for (const int width : {all + 100, all, (all + least) / 2, least + 10, least}) {
        // The flow gets the height it asks for at this width; with less, wrapped columns would end
        // below its lower edge and the containment check would fail for the wrong reason.
        flow->resize(width, flow->heightForWidth(width));
        const int columns = flow->ColumnsPerRow();
        EXPECT_LE(columns, columnsBefore) << width;
        EXPECT_GE(flow->heightForWidth(width), heightBefore) << width;
        for (QWidget *control :
             {static_cast<QWidget *>(pages->cbRenderScale), static_cast<QWidget *>(pages->cbFrame),
              static_cast<QWidget *>(pages->cbLogoScale)}) {
            // The controls are nested deeper than the flow itself, so their corners are mapped
            // into its coordinates before being compared with its rectangle.
            const QRect place(control->mapTo(flow, QPoint(0, 0)), control->size());
            EXPECT_TRUE(QRect(QPoint(0, 0), flow->size()).contains(place))
                << width << ": " << control->objectName().toStdString();
        }
        columnsBefore = columns;
        heightBefore = flow->heightForWidth(width);
    }
    flow->resize(all, flow->heightForWidth(all));
    EXPECT_EQ(flow->ColumnsPerRow(), 3);
    flow->resize(least, flow->heightForWidth(least));
    EXPECT_EQ(flow->ColumnsPerRow(), 1);
}

struct ResultCase
{
    // Each case couples a slider with the label that reports it, so a label wired to the wrong
    // slider fails on its text.
    QSlider *RenderSettingsPages::*slider;
    QLabel *RenderSettingsPages::*label;
    int position;
    const char *text;
};

TEST_F(SettingsPagesTest, ResultLabelsUseTheLocaleSeparator)
{
    using P = RenderSettingsPages;
    // The divisor differs by slider. Speed is in hundredths with two decimals, so 5 gives 0,05.
    // Zoom, contrast, saturation and the overall gamma are in tenths, so 25 gives 2,5 and 100
    // gives 10,0. The three colour gammas are in hundredths but show one decimal: 7 is 0,07 and
    // rounds to 0,1, while 1 is 0,01 and shows as 0,0.
    const ResultCase cases[] = {
        {&P::tbVideoSpeed, &P::lblVideoSpeedResult, 5, "(0,05x)"},
        {&P::tbVideoSpeed, &P::lblVideoSpeedResult, 150, "(1,50x)"},
        {&P::tbVideoSpeed, &P::lblVideoSpeedResult, 200, "(2,00x)"},
        {&P::tbZoom, &P::lblZoomResult, 25, "(2,5x)"},
        {&P::tbContrast, &P::lblContrastResult, -5, "-0,5"},
        {&P::tbContrast, &P::lblContrastResult, 20, "2,0"},
        {&P::tbSaturation, &P::lblSaturationResult, 0, "0,0"},
        {&P::tbGamma, &P::lblGammaResult, 100, "10,0"},
        {&P::tbGammaRed, &P::lblGammaRedResult, 7, "0,1"},
        {&P::tbGammaGreen, &P::lblGammaGreenResult, 50, "0,5"},
        {&P::tbGammaBlue, &P::lblGammaBlueResult, 1, "0,0"},
        {&P::tbFilterOpacity, &P::lblFiterOpacityResult, 7, "(7%)"},
    };
    // One set of pages serves all the cases and sliders keep their earlier positions, which does
    // no harm because only the label of the current case is read.
    for (const ResultCase &c : cases) {
        (pages->*c.slider)->setValue(c.position);
        EXPECT_EQ((pages->*c.label)->text(), QString::fromUtf8(c.text)) << c.text;
    }
}

struct ResetCase
{
    ResetLabel *RenderSettingsPages::*label;
    QSlider *RenderSettingsPages::*slider;
    // The position a double click returns to. It stands for a factor of 1,0 on most sliders, which
    // is 10 where the slider counts in tenths and 100 where it counts in hundredths; brightness
    // rests at 0.
    int neutral;
};

TEST_F(SettingsPagesTest, DoubleClickOnALabelResetsOnlyItsSlider)
{
    using P = RenderSettingsPages;
    const ResetCase cases[] = {
        {&P::lblVideoSpeed, &P::tbVideoSpeed, 100},
        {&P::lblContrast, &P::tbContrast, 10},
        {&P::lblBrightness, &P::tbBrightness, 0},
        {&P::lblSaturation, &P::tbSaturation, 10},
        {&P::lblGamma, &P::tbGamma, 10},
        {&P::lblGammaRed, &P::tbGammaRed, 100},
        {&P::lblGammaGreen, &P::tbGammaGreen, 100},
        {&P::lblGammaBlue, &P::tbGammaBlue, 100},
    };
    for (const ResetCase &c : cases) {
        // The overall gamma acts as a witness: 42 is no slider's neutral value, so a reset that
        // reached too far would change it. The 7 set next lies in the range of each slider in the
        // table and is neutral for none of them.
        pages->tbGamma->setValue(42);
        (pages->*c.slider)->setValue(7);
        EXPECT_EQ((pages->*c.label)->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseDClick(pages->*c.label, Qt::LeftButton);
        EXPECT_EQ((pages->*c.slider)->value(), c.neutral) << (pages->*c.label)->text().toStdString();
        // In the gamma case itself the 42 was already overwritten by 7 and then reset to 10, so
        // the witness does not apply there.
        if (c.slider != &P::tbGamma) {
            EXPECT_EQ(pages->tbGamma->value(), 42);
        }
    }
    EXPECT_EQ(pages->lblGammaRedResult->text(), "1,0");

    // PresetLabel shows the same hand cursor as the others, but a double click on it must leave
    // the settings as they are.
    const RenderSettings before = pages->Settings();
    EXPECT_EQ(pages->PresetLabel->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseDClick(pages->PresetLabel, Qt::LeftButton);
    EXPECT_EQ(pages->Settings(), before);
}

TEST_F(SettingsPagesTest, FrameControlsFollowTheUsersChoiceOnly)
{
    // A selection made in code emits no activated(), so item 5 is current while the controls that
    // depend on a frame stay disabled.
    pages->cbFrame->setCurrentIndex(5);
    EXPECT_TRUE(allEnabled(frameDependents(), false));

    // The list stands at 5, so three presses of Up lead to 2. The items passed on the way are user
    // choices too, but the state is checked only at the end.
    userChooses(pages->cbFrame, 2);
    EXPECT_EQ(pages->cbFrame->currentText(), "Kalvesta Özel 2");
    EXPECT_TRUE(allEnabled(frameDependents(), true));

    pages->Libraries.FillFrameList(QString()); // a program selection keeps the state
    pages->cbFrame->setCurrentIndex(0);
    EXPECT_TRUE(allEnabled(frameDependents(), true));

    // The list already stands at 0 from the line above, and choosing 0 again would press no key.
    // The detour over item 1 makes the return to "Yok" a real choice.
    userChooses(pages->cbFrame, 1);
    userChooses(pages->cbFrame, 0);
    EXPECT_TRUE(allEnabled(frameDependents(), false));
}

// The bitrate counts in "Bitrate", the quality in "Kalite", whether the user
// or an applied preset chose the mode.
TEST_F(SettingsPagesTest, TheQualityModeEnablesItsOwnControl)
{
    EXPECT_TRUE(pages->cbBitrate->isEnabled());
    EXPECT_FALSE(pages->tbQuality->isEnabled());
    RenderSettings quality;
    quality.cbQualityMode = 1;
    // SetSettings() must switch these two controls, unlike those of the frame, which wait for the
    // user. Mode 1 is the quality mode and 0 the bitrate mode.
    pages->SetSettings(quality);
    EXPECT_FALSE(pages->cbBitrate->isEnabled());
    EXPECT_TRUE(pages->tbQuality->isEnabled());
    userChooses(pages->cbQualityMode, 0);
    EXPECT_TRUE(pages->cbBitrate->isEnabled());
    EXPECT_FALSE(pages->tbQuality->isEnabled());
}

TEST_F(SettingsPagesTest, ChoosingALogoEnablesItsOffsetsForAnAnchoredPosition)
{
    // One press of Down from "Yok" reaches the single logo in the library. The default position is
    // an anchored one, so the offsets become usable together with position and scale.
    userChooses(pages->cbLogo, 1);
    EXPECT_EQ(pages->cbLogoPosition->currentText(), QStringLiteral("Sol Üst"));
    EXPECT_TRUE(allEnabled(logoDependents(), true));
    userChooses(pages->cbLogo, 0);
    EXPECT_TRUE(allEnabled(logoDependents(), false));
}

// A length (seconds or pixels cut) cannot be typed below 0; an offset goes
// either way, and both take the largest whole number.
TEST_F(SettingsPagesTest, SpinEditsKeepTheLimitsOfTheirSetting)
{
    // Text as it is typed, and the number the field must hold afterwards. The two differ where the
    // field refuses a character.
    struct Typed
    {
        QSpinBox *RenderSettingsPages::*spin;
        const char *text;
        int value;
    };
    using P = RenderSettingsPages;
    // A field whose minimum is 0 does not take the minus sign, so "-25" leaves the digits 25 and
    // "-3" leaves 3. The offsets take the sign and reach down to the smallest int, and the crop
    // reaches up to the largest.
    for (const Typed &t :
         {Typed{&P::edCropLeft, "-25", 25}, Typed{&P::edTimeStart, "-3", 3},
          Typed{&P::edLogoPositionX, "-25", -25}, Typed{&P::edVideoPositionY, "-2147483648", -2147483648},
          Typed{&P::edCropTop, "2147483647", 2147483647}}) {
        QSpinBox *spin = pages->*t.spin;
        spin->setEnabled(true); // the offsets wait for a logo or frame
        spin->setFocus();
        // With the old text selected the first accepted key replaces it; without this the digits
        // would be added to the value already shown.
        spin->selectAll();
        QTest::keyClicks(spin, QString::fromUtf8(t.text));
        // Turns the text into the value at once, which would otherwise be left to the field losing
        // focus or the Enter key.
        spin->interpretText();
        EXPECT_EQ(spin->value(), t.value) << t.text << " shown " << spin->text().toStdString();
    }
    for (QSpinBox *length : {pages->edTimeStart, pages->edTimeEnd, pages->edCropLeft, pages->edCropTop})
        EXPECT_EQ(length->minimum(), 0) << length->objectName().toStdString();
    // The typed numbers must arrive in the settings as well. Both fields still hold what the loop
    // above typed into them.
    EXPECT_EQ(pages->Settings().edCropLeft, 25);
    EXPECT_EQ(pages->Settings().edLogoPositionX, -25);
}

TEST_F(SettingsPagesTest, SetSettingsShowsWhatSettingsReads)
{
    // Values are picked from the controls' own items and ranges, as a control could not show
    // others and the comparison would fail. Frame and logo need index and text together: "gold" is
    // item 5 after the built-in frames, "brand" is item 1 after "Yok".
    RenderSettings changed;
    changed.cbRenderScale = 0;
    changed.cbBitrate = "777";
    changed.cbExtension = "flv";
    changed.cbPreset = 4;
    changed.cbFlipVideo = 3;
    changed.cbAspectMode = 1;
    changed.edTimeEnd = 9;
    changed.edCropTop = 4;
    changed.tbZoom = 55;
    changed.tbVideoSpeed = 75;
    changed.cbFrame = 5;
    changed.cbFrameText = "gold";
    changed.cbVideoFront = 0;
    changed.cbVideoScale = "12%";
    changed.cbVideoPosition = 0;
    changed.edVideoPositionX = 12;
    changed.cbLogo = 1;
    changed.cbLogoText = "brand";
    changed.cbLogoPosition = 9;
    changed.edLogoPositionY = -8;
    changed.cbLogoScale = "120x80";
    changed.cbVignette = true;
    changed.cbLSD = true;
    changed.tbContrast = -20;
    changed.tbGammaBlue = 1;
    changed.cbPreviewScale = 6;
    changed.cbPreviewNoAudio = false;
    pages->SetSettings(changed);
    EXPECT_EQ(pages->Settings(), changed);
    // Although a frame is now set, its controls stay disabled, because the selection came from the
    // program.
    EXPECT_TRUE(allEnabled(frameDependents(), false));
}

} // namespace

TEST_F(SettingsPagesTest, AnImportEnablesThePicturesControlsAsChoosingItDoes)
{
    // The picture starts outside the work folders, so it can appear in a list only by being
    // imported.
    QTemporaryDir outside;
    const QString picture = outside.filePath("fresh.png");
    ASSERT_TRUE(TestMedia::MakePng(picture));
    const struct
    {
        PictureLibraryRow *library;
        QList<QWidget *> dependents;
    } cases[] = {{pages->Libraries.Frame, frameDependents()}, {pages->Libraries.Logo, logoDependents()}};
    for (const auto &c : cases) {
        ASSERT_TRUE(allEnabled(c.dependents, false));
        // Stands in for the file dialog, so the import runs without anyone answering it. The
        // lambda holds a reference to picture and is replaced further down, before the round ends.
        c.library->pickPictures = [&](QWidget *) { return QStringList{picture}; };
        c.library->ImageNewClick();
        // The imported picture becomes the current item under its file name without the ending.
        // This counts as a choice, so the dependent controls open up without a key press.
        EXPECT_EQ(c.library->List->currentText(), "fresh");
        EXPECT_TRUE(allEnabled(c.dependents, true)) << c.library->List->objectName().toStdString();
        // A cancelled import changes nothing.
        c.library->pickPictures = [](QWidget *) { return QStringList{}; };
        // Going back to "Yok" disables the controls first. A cancelled import that behaved like a
        // finished one would enable them again.
        userChooses(c.library->List, 0);
        c.library->ImageNewClick();
        EXPECT_TRUE(allEnabled(c.dependents, false));
    }
}

TEST_F(SettingsPagesTest, TheVolumeLabelFollowsItsSlider)
{
    // A plain setValue() is enough here: the label follows the slider's value, whoever moved it.
    pages->TrackBar1->setValue(50);
    EXPECT_EQ(pages->lblVolumeResult->text(), "(50%)");
    pages->TrackBar1->setValue(0);
    EXPECT_EQ(pages->lblVolumeResult->text(), "(0%)");
}

TEST_F(SettingsPagesTest, NoVideoDisablesThePictureSettingsAndGivesThemBack)
{
    // The second tab is the whole effects page, so disabling that one widget takes all the
    // controls on it along. The sound list holds what still matters without a picture, such as
    // start time, speed and volume.
    const QList<QWidget *> picture{pages->cbRenderScale, pages->cbBitrate, pages->cbAspectMode,
                                   pages->tbZoom,        pages->cbFilter,  pages->cbFrame,
                                   pages->cbLogo,        tabs.widget(1)};
    const QList<QWidget *> sound{pages->cbExtension, pages->edTimeStart, pages->tbVideoSpeed,
                                 pages->cbIntro,     pages->TrackBar1,   pages->cbEraseAudio};
    // A frame is chosen first so that there is an enabled state to lose and regain. The logo is
    // left at "Yok" to show that coming back does not simply enable everything.
    userChooses(pages->cbFrame, 1);
    pages->cbEraseVideo->setChecked(true);
    EXPECT_TRUE(allEnabled(picture, false));
    EXPECT_TRUE(allEnabled(frameDependents(), false));
    EXPECT_TRUE(allEnabled(sound, true));
    pages->cbEraseVideo->setChecked(false);
    EXPECT_TRUE(allEnabled(picture, true));
    // The frame is still chosen, the logo is not.
    EXPECT_TRUE(allEnabled(frameDependents(), true));
    // Giving the settings back restores what each choice calls for, and the position and scale of
    // a logo need a chosen logo.
    EXPECT_TRUE(allEnabled(logoDependents(), false));
}
