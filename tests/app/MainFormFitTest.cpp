#include "app/TMainForm.h"
#include "render/TRunCheckForm.h"
#include "render/TThumbnailForm.h"
#include "render/TVideoRenderForm.h"
#include "tests/support/TestWorkspace.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// ctest runs this program on offscreen screens of 1024 × 600 and of
// 960 × 540, the logical size of 1920 × 1080 at scale 2.
QSize ScreenSize()
{
    return QGuiApplication::primaryScreen()->availableGeometry().size();
}

// A control the user can reach: inside the window, and either wholly in
// sight or inside a scroll area that can bring it there by scrolling down.
// Nothing waits behind a horizontal scroll bar: the control lies within the
// area's width, and the area cannot scroll sideways.
bool Reachable(const QWidget &window, const QWidget *control)
{
    const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
    const QRect windowRect(QPoint(0, 0), window.size());
    for (const QWidget *parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        const auto *area = qobject_cast<const QScrollArea *>(parent);
        if (!area)
            continue;
        const QRect view(area->viewport()->mapTo(&window, QPoint(0, 0)), area->viewport()->size());
        return windowRect.contains(QRect(area->mapTo(&window, QPoint(0, 0)), area->size())) &&
               area->horizontalScrollBar()->maximum() == 0 && inWindow.left() >= view.left() &&
               inWindow.right() <= view.right();
    }
    return windowRect.contains(inWindow);
}

TEST(MainFormFit, FitsTheScreenWithEveryControlReachable)
{
    const QSize screen = ScreenSize();
    ASSERT_TRUE(screen == QSize(1024, 600) || screen == QSize(960, 540)) << "run through ctest";
    TestWorkspace test(false);
    TMainForm form(test.workspace);
    form.show();
    QApplication::processEvents();

    const QSize least = form.minimumSizeHint().expandedTo(form.minimumSize());
    // Room for a title bar above the window on a real desktop.
    const int titleBar = form.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const std::string parts = "tool bar " + std::to_string(form.toolBar->minimumSizeHint().width()) +
                              ", strip " +
                              std::to_string(form.PreviewAndFolderStrip->minimumSizeHint().width()) +
                              ", pages " + std::to_string(form.RenderPageControl->minimumSizeHint().width()) +
                              " × " + std::to_string(form.RenderPageControl->minimumSizeHint().height());
    EXPECT_LE(least.width(), screen.width()) << parts;
    EXPECT_LE(least.height() + titleBar, screen.height()) << parts;
    // Even the size the window would like fits, so no window manager has a
    // reason to make it larger than the screen.
    EXPECT_LE(form.sizeHint().width(), screen.width()) << form.sizeHint().width();
    EXPECT_LE(form.sizeHint().height() + titleBar, screen.height())
        << "tool bar " << form.toolBar->sizeHint().height() << ", list "
        << form.VideoList->sizeHint().height() << ", strip "
        << form.PreviewAndFolderStrip->sizeHint().height() << ", pages "
        << form.RenderPageControl->sizeHint().height();
    EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(form.frameGeometry()))
        << form.frameGeometry().width() << " × " << form.frameGeometry().height();
    EXPECT_GE(form.width(), least.width());
    EXPECT_GE(form.height(), least.height());

    for (int page = 0; page < form.RenderPageControl->count(); ++page) {
        form.RenderPageControl->setCurrentIndex(page);
        QApplication::processEvents();
        for (QWidget *control : form.findChildren<QWidget *>()) {
            const bool isControl = qobject_cast<QAbstractButton *>(control) ||
                                   qobject_cast<QComboBox *>(control) || qobject_cast<QLineEdit *>(control);
            if (isControl && control->isVisible())
                EXPECT_TRUE(Reachable(form, control))
                    << "page " << page << ": " << control->objectName().toStdString();
        }
    }
}

TEST(MainFormFit, RenderThumbnailAndRunCheckWindowsFitTheScreen)
{
    TestWorkspace test(false);
    const QRect screen(QPoint(0, 0), ScreenSize());
    // The check before a run with all it can show: problems, existing
    // outputs and a read-only one, more than its list shows at once.
    TRunCheckForm check;
    for (int job = 0; job < 12; ++job) {
        check.Jobs << RenderJob{QStringLiteral("/videolar/klip-%1.mp4").arg(job),
                                {},
                                QStringLiteral("/çıktı/klip-%1.mp4").arg(job)};
        if (job < 6)
            check.Findings.problems << EntryProblem{job,
                                                    QStringLiteral("Kırpma görüntüden bir şey bırakmıyor.")};
        else
            check.Findings.existing << ExistingOutput{job, check.Jobs.last().outputPath, job != 6};
    }
    // With the estimate of every job below.
    check.Estimate = [&check](ExistingChoice) {
        RunEstimate estimate;
        for (const RenderJob &job : std::as_const(check.Jobs))
            estimate.jobs << JobEstimate{job.sourcePath, job.outputPath, 754, {512 * 1048576, false}};
        estimate.totalSeconds = 12 * 754;
        estimate.totalBytes = 12LL * 512 * 1048576;
        estimate.freeBytes = 1048576;
        return estimate;
    };
    check.PrepareForm();
    check.show();
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(check.frameGeometry()))
        << check.frameGeometry().width() << " × " << check.frameGeometry().height();
    TVideoRenderForm render;
    render.show();
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(render.frameGeometry()))
        << render.frameGeometry().width() << " × " << render.frameGeometry().height();
    TThumbnailForm thumbnail(test.workspace);
    thumbnail.show();
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(thumbnail.frameGeometry()))
        << thumbnail.frameGeometry().width() << " × " << thumbnail.frameGeometry().height();
}

} // namespace
