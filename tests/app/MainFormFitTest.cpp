#include "app/TMainForm.h"
#include "tests/support/TestWorkspace.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// ctest runs this program on an offscreen screen of 1024 × 600.
TEST(MainFormFit, FitsA1024By600Screen)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->availableGeometry().size(), QSize(1024, 600)) << "run through ctest";
    TestWorkspace test(false);
    TMainForm form(test.workspace);
    form.show();
    QApplication::processEvents();

    const QSize least = form.minimumSizeHint().expandedTo(form.minimumSize());
    // Room for a title bar above the window on a real desktop.
    const int titleBar = form.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const std::string parts = "tool bar " + std::to_string(form.toolBar->minimumSizeHint().width()) +
                              ", strip " + std::to_string(form.Panel4->minimumSizeHint().width()) +
                              ", pages " + std::to_string(form.RenderPageControl->minimumSizeHint().width()) +
                              " × " + std::to_string(form.RenderPageControl->minimumSizeHint().height());
    EXPECT_LE(least.width(), 1024) << parts;
    EXPECT_LE(least.height() + titleBar, 600) << parts;
    EXPECT_TRUE(screen->availableGeometry().contains(form.frameGeometry()))
        << form.frameGeometry().width() << " × " << form.frameGeometry().height();
    EXPECT_GE(form.width(), least.width());
    EXPECT_GE(form.height(), least.height());
}

} // namespace
