/*
 * Opens the main form over a test work area and measures where its controls ended up. The helpers
 * pick the controls that show text, work out their place in the area under test and compare each
 * with the area's bounds, its own minimum width and its neighbours. The first test runs that check
 * on each page of the tab control in turn and then on PreviewAndFolderStrip; the second reads the
 * settings and picture lists of a form that was never shown. A page has to be current and laid out
 * before it is measured, as only visible controls are collected.
 */
#include "app/TMainForm.h"
#include "encoding/ui/RenderSettingsPages.h"
#include "tests/support/TestWorkspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Controls whose text can be cut off: labels, buttons with a caption, lists.
bool showsText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().isEmpty();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return !button->text().isEmpty();
    return qobject_cast<const QComboBox *>(widget) != nullptr;
}

QList<QWidget *> visibleTextControls(QWidget *area)
{
    // isVisible() also needs the ancestors to be visible, so controls on a page that is not
    // current drop out, and an area that was never shown gives an empty list.
    QList<QWidget *> controls;
    for (QWidget *widget : area->findChildren<QWidget *>())
        if (widget->isVisible() && showsText(widget))
            controls << widget;
    return controls;
}

QString nameOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return widget->objectName();
}

// Writes the picture when KALVESTA_SCREENSHOT_DIR names a folder, so a person
// can look at the pages as they are laid out at the default window size.
void saveScreenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("KALVESTA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// At the default size every caption fits its control, and no two controls
// with text overlap.
void expectNothingClippedOrOverlapping(QWidget *area, const char *page)
{
    const QList<QWidget *> controls = visibleTextControls(area);
    // With no controls the loops below would pass without checking anything. The assertion leaves
    // only this function, so the caller still goes on to its next page.
    ASSERT_FALSE(controls.isEmpty()) << page;
    const QRect areaRect(QPoint(0, 0), area->size());
    for (QWidget *control : controls) {
        // The controls can have different parents, so their positions compare only after mapTo()
        // has brought them into the area's coordinates.
        const QRect inArea(control->mapTo(area, QPoint(0, 0)), control->size());
        EXPECT_TRUE(areaRect.contains(inArea))
            << page << ": " << nameOf(control).toStdString() << " lies outside";
        EXPECT_GE(control->width(), control->minimumSizeHint().width())
            << page << ": " << nameOf(control).toStdString() << " is cut off";
        for (QWidget *other : controls) {
            // A child lies inside its parent by design, so such pairs are no overlap. The other
            // pairs come up twice, once from either side, and an overlap is reported both times.
            if (other == control || other->isAncestorOf(control) || control->isAncestorOf(other))
                continue;
            const QRect otherRect(other->mapTo(area, QPoint(0, 0)), other->size());
            EXPECT_FALSE(inArea.intersects(otherRect)) << page << ": " << nameOf(control).toStdString()
                                                       << " overlaps " << nameOf(other).toStdString();
        }
    }
}

TEST(RenderSettingsLayout, PagesFitTheDefaultWindowSize)
{
    TestWorkspace area(false);
    // A long picture name must not widen the window.
    QFile picture(area.workspace.folders.FrameDir + QString(80, u'W') + QStringLiteral(".png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    TMainForm form(area.workspace);
    form.SettingsPages->Libraries.FillFrameList(picture.fileName());
    form.show();
    EXPECT_EQ(form.size(), QSize(1102, 571))
        << "narrowest pages: " << form.GeneralTab->minimumSizeHint().width() << ", "
        << form.EffectsTab->minimumSizeHint().width();
    for (int page = 0; page < form.RenderPageControl->count(); ++page) {
        form.RenderPageControl->setCurrentIndex(page);
        // The page that just became current gets its pending layout and show events handled here;
        // measured earlier, its controls could still have their old places.
        QApplication::processEvents();
        const QString title = form.RenderPageControl->tabText(page);
        saveScreenshot(&form, title);
        expectNothingClippedOrOverlapping(form.RenderPageControl->currentWidget(),
                                          title.toUtf8().constData());
    }
    expectNothingClippedOrOverlapping(form.PreviewAndFolderStrip, "PreviewAndFolderStrip");
    EXPECT_EQ(form.RenderPageControl->tabText(2), QStringLiteral("Intro / Outro"));
}

TEST(RenderSettingsLayout, MainFormHandsOutTheCurrentSettings)
{
    TestWorkspace area(false);
    TMainForm form(area.workspace);
    EXPECT_EQ(form.CurrentRenderSettings(), RenderSettings{});
    const PictureItems items = form.CurrentPictureItems();
    EXPECT_EQ(items.filter, QStringList({"Yok"}));
    EXPECT_EQ(items.frame.size(), 5);
    EXPECT_EQ(items.logo, QStringList({"Yok"}));
    EXPECT_EQ(items.intro, QStringList({"Yok"}));
    EXPECT_EQ(items.outro, QStringList({"Yok"}));
}

} // namespace
