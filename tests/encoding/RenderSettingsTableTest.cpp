/*
 * Checks the settings table against everything that is built on it: lookup by name, the text form
 * and the controls. The tests walk the table instead of listing settings, so a new declaration is
 * covered without a new test. OtherValue is visited with a declaration's kind and writes a value
 * that differs from the default; the result then goes through text and through the pages and must
 * come back equal. The fixture stocks all five libraries first, because a picture setting can only
 * differ from its default if there is something to choose.
 */
#include "encoding/RenderSettingsText.h"
#include "encoding/ui/RenderSettingsPages.h"
#include "tests/support/TestMedia.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace {

using namespace Setting;

// A value other than the default, of the setting's own kind.
struct OtherValue
{
    // A reference, so one visitor writes straight into the settings of its caller. A new kind of
    // setting needs its own operator() here, or std::visit does not compile.
    RenderSettings &s;
    const PictureItems &pictures;

    // The far end of its range: a length's largest, an offset's smallest.
    void operator()(const Whole &d) const
    {
        s.*d.member = d.min == 0 ? std::numeric_limits<int>::max() : d.min;
    }
    // The far end is taken unless the default already sits at the lower end. With a range of 10 to
    // 100 and a default of 10 this writes 100.
    void operator()(const Ranged &d) const { s.*d.member = d.value == d.min ? d.max : d.min; }
    void operator()(const Index &d) const
    {
        // The last index, or 0 where the last one is the default. This gives a different value
        // only for a list of at least two items.
        const int last = int(d.items().size()) - 1;
        s.*d.member = d.value == last ? 0 : last;
    }
    void operator()(const Choice &d) const
    {
        // The setting stores the item's text and not its index, so the texts are compared to stay
        // clear of the default.
        const QStringList &items = d.items();
        s.*d.member = items.first() == QString::fromUtf8(d.value) ? items.last() : items.first();
    }
    void operator()(const FreeText &d) const
    {
        // A typed text of its form that is no item.
        s.*d.member = d.form.shape == TextForm::Number
                          ? QString::number(d.form.max)
                          : QStringLiteral("%1x%2").arg(d.form.min).arg(d.form.max);
    }
    void operator()(const Flag &d) const { s.*d.member = !d.value; }
    void operator()(const Picture &d) const
    {
        // Index and text have to describe the same item, since both take part in the comparison.
        // The last item is the one copied by SetUp; for frames that is "gold" at index 5.
        const QStringList &items = pictures.*d.items;
        s.*d.index = int(items.size()) - 1;
        s.*d.text = items.last();
    }
};

// The settings pages over a private work area whose five libraries hold one
// picture or clip each.
class RenderSettingsTableTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    WorkFolders folders = WorkFolders::Below(root.path());
    QWidget general, effects, hidden, strip;
    RenderSettingsPages *pages = nullptr;

    void SetUp() override
    {
        folders.CreateFolders();
        static QTemporaryDir made;
        const QString picture = made.filePath("p.png");
        if (!QFile::exists(picture)) {
            ASSERT_TRUE(TestMedia::MakePng(picture));
        }
        QFile::copy(picture, folders.FilterDir + "rain.png");
        QFile::copy(picture, folders.FrameDir + "gold.png");
        QFile::copy(picture, folders.LogoDir + "brand.png");
        // The clip libraries list files by name; no clip is read here.
        QFile(folders.IntroDir + "opening.mp4").open(QIODevice::WriteOnly);
        // Opening for writing creates an empty file, which the temporary QFile closes at once.
        // Only the name is needed.
        QFile(folders.OutroDir + "closing.mkv").open(QIODevice::WriteOnly);
        pages = new RenderSettingsPages(&general, &effects, &hidden, &strip, folders, &general);
        pages->Libraries.FillFilterList(QString());
        pages->Libraries.FillFrameList(QString());
        pages->Libraries.FillLogoList(QString());
        pages->Libraries.FillIntroList(QString());
        pages->Libraries.FillOutroList(QString());
    }
};

TEST_F(RenderSettingsTableTest, EveryMemberIsDeclaredOnceWithAControl)
{
    std::set<QString> names;
    for (const Declaration &declaration : RenderSettingsTable()) {
        // A declaration has two names: a readable one for writing, and an alias that is also the
        // object name of its control.
        const QString name = QLatin1String(declaration.name);
        const QString alias = QLatin1String(declaration.alias);
        // Names and aliases together are unique, or a file line could mean two.
        EXPECT_TRUE(names.insert(name.toLower()).second) << declaration.name;
        EXPECT_TRUE(names.insert(alias.toLower()).second) << declaration.alias;
        // Compares addresses, so the lookup must return the table's own entry and not an equal
        // copy. The upper case shows that the lookup ignores letter case.
        EXPECT_EQ(FindRenderSetting(name.toUpper()), &declaration);
        EXPECT_EQ(FindRenderSetting(alias.toUpper()), &declaration);
        // The search covers all four parents, because a control may live on either page, in the
        // strip or in the hidden widget. The sum is 0 for a setting without a control and 2 for a
        // name used twice.
        EXPECT_EQ(
            general.findChildren<QWidget *>(alias).size() + effects.findChildren<QWidget *>(alias).size() +
                hidden.findChildren<QWidget *>(alias).size() + strip.findChildren<QWidget *>(alias).size(),
            1)
            << declaration.name;
    }
    // Each member written once: the text holds one line per declaration.
    EXPECT_EQ(WriteRenderSettings(RenderSettings()).size(), qsizetype(RenderSettingsTable().size()));
    EXPECT_EQ(pages->Settings(), RenderSettings());
}

TEST_F(RenderSettingsTableTest, EverySettingSurvivesTextAndControls)
{
    const PictureItems pictures = pages->CurrentPictureItems();
    RenderSettings all;
    for (const Declaration &declaration : RenderSettingsTable()) {
        RenderSettings changed;
        // Here one setting differs from the defaults at a time, so a failure points to its
        // declaration; the line below collects all the changes for the final pass.
        std::visit(OtherValue{changed, pictures}, declaration.kind);
        std::visit(OtherValue{all, pictures}, declaration.kind);
        // Guards the rest of the round: if the visitor had written the default, both trips would
        // succeed without proving anything.
        EXPECT_NE(changed, RenderSettings()) << declaration.name;

        const RenderSettings read = ReadRenderSettings(WriteRenderSettings(changed), pictures);
        EXPECT_EQ(read, changed) << declaration.name;
        pages->SetSettings(read);
        EXPECT_EQ(pages->Settings(), changed) << declaration.name;
        // Back to the defaults, so the next setting is not mixed with the controls of this one.
        pages->SetSettings(RenderSettings());
    }
    const RenderSettings read = ReadRenderSettings(WriteRenderSettings(all), pictures);
    EXPECT_EQ(read, all);
    pages->SetSettings(read);
    EXPECT_EQ(pages->Settings(), all);
    // The longest way round: settings read from the controls are written as text and read again,
    // with every setting changed at once.
    EXPECT_EQ(ReadRenderSettings(WriteRenderSettings(pages->Settings()), pictures), all);
}

} // namespace
