/*
 * Checks the render window through its real widgets: column widths against the texts they hold, an
 * event loop that stays responsive during a run, and a stop while two jobs are active. The first
 * test writes rows straight into the model and renders nothing; the other two generate clips and
 * let the runner work. Those two depend on the event loop turning after the click, since the jobs
 * advance only through it.
 */
#include "tests/render/RenderWindowFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace RenderTestKit;
using namespace RenderWindowTests;

namespace {

// The width the view's delegate asks for the widest cell of a column.
int widestCell(const QTreeView &view, int column)
{
    // The size hint depends on the font, so the option takes the view's own; a default one could
    // measure narrower text than is drawn.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    int widest = 0;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        widest =
            qMax(widest, view.itemDelegate()->sizeHint(option, view.model()->index(row, column)).width());
    return widest;
}

} // namespace

TEST_F(RenderWindow, ColumnsHoldTheirTextsInTurkishAndTwelveHourEnglish)
{
    // Only the path is set and no clip is made, since no job is started here.
    const VideoEntry entry{tw.path("in/a.mp4")};
    for (const QLocale &locale :
         {QLocale(QLocale::Turkish, QLocale::Turkey), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        auto form = open({entry, entry, entry, entry, entry});
        RenderJobModel *model = form->runner()->Model();
        // Long times are mixed with midnight; in English 23:58:58 becomes an 11 o'clock PM text,
        // longer than its 24-hour form.
        const QTime times[] = {QTime(12, 59, 59), QTime(23, 58, 58), QTime(10, 8, 8), QTime(0, 0, 0)};
        const RenderRow::State states[] = {RenderRow::State::Succeeded, RenderRow::State::Failed,
                                           RenderRow::State::Stopped, RenderRow::State::Running};
        // A job that never ran says so: "Atlandı".
        RenderRow skipped = model->Row(4);
        skipped.state = RenderRow::State::Skipped;
        model->SetRow(4, skipped);
        for (int index = 0; index < 4; ++index) {
            RenderRow row = model->Row(index);
            row.startText = ClockText(times[index], locale);
            // End times run through the list backwards, so row 0 starts at 12:59:59 and ends at
            // 0:00:00.
            row.endText = ClockText(times[3 - index], locale);
            // Milliseconds since midnight serve as the elapsed time: 12:59:59 gives 46799000.
            row.elapsedText = ElapsedText(qint64(QTime(0, 0).msecsTo(times[index])), locale);
            row.state = states[index];
            row.progressText = "99%";
            model->SetRow(index, row);
        }
        if (locale.language() == QLocale::English) {
            // Guards the test itself: 12:59:59 must come out as a PM text, or the English pass
            // would not cover the twelve-hour form.
            ASSERT_TRUE(model->Row(0).startText.endsWith("PM")) << model->Row(0).startText.toStdString();
        }
        // Fitting follows the filling of the rows, with the locale their texts were made in.
        form->FitColumns(locale);
        form->show();
        QApplication::processEvents();
        for (int column = colStart; column <= colProgress; ++column) {
            const int width = form->LogListView->columnWidth(column);
            // A column has to hold both its widest cell and its header, whichever needs more.
            EXPECT_GE(width, widestCell(*form->LogListView, column))
                << locale.name().toStdString() << " column " << column;
            EXPECT_GE(width, form->LogListView->header()->sectionSizeHint(column))
                << locale.name().toStdString() << " column " << column;
        }
        EXPECT_GE(form->LogListView->columnWidth(colFile), 300) << "the file name keeps most of the room";
        form->hide();
    }
}

// The jobs run as the window's own events: "Başlat" returns while they run,
// and a timer keeps firing all through the run.
TEST_F(RenderWindow, TheEventLoopKeepsTurningWhileJobsRun)
{
    const VideoEntry entry = MakeEntry(tw, tw.path("in/a.mp4"), 1);
    auto form = open({entry, entry});
    int ticksWhileRunning = 0;
    QTimer timer;
    // A short interval, so that even a quick run leaves time for several ticks.
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Ticks before the first job or after the last do not count, as they would prove nothing
        // about the run.
        if (form->runner()->RunningJobs() > 0)
            ++ticksWhileRunning;
    });
    timer.start();
    form->btnStart->click();
    EXPECT_TRUE(form->runner()->IsRunning()) << "the click returned while the run goes on";
    // Waiting here is what turns the loop; the counts below mean something only once the run has
    // ended, hence the assert.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->runner()->IsRunning(); }, 300000));
    EXPECT_GT(ticksWhileRunning, 1);
    EXPECT_EQ(form->runner()->CountInState(RenderRow::State::Succeeded), 2);
    EXPECT_EQ(form->btnFinish->text(), "Kapat");
}

// "Aynı Anda" 2: two rows show their progress at once, and "Durdur" stops
// both jobs; the earlier outputs of both stay as they were.
TEST_F(RenderWindow, TwoJobsAtOnceShowTheirProgressAndAStopKeepsBothEarlierOutputs)
{
    RenderSettings slow = SmallSettings();
    slow.tbVideoSpeed = 5;
    const VideoEntry a = MakeEntry(tw, tw.path("in/a.mp4"), 2);
    const VideoEntry b = MakeEntry(tw, tw.path("in/b.mp4"), 2);
    const VideoEntry c = MakeEntry(tw, tw.path("in/c.mp4"), 2);
    // Only a and b get an earlier output, so a c.mp4 in the folder at the end would show that the
    // third job had written something.
    writeEarlierOutput("a.mp4");
    writeEarlierOutput("b.mp4");
    auto form = open({a, b, c}, slow);
    form->parallelJobs = 2;
    // open() has already prepared the form with the former job count, so it is prepared again
    // after the change.
    form->PrepareForm();
    bool stopped = false;
    QObject::connect(form->runner(), &RenderJobRunner::RowChanged, form.get(), [&] {
        RenderJobRunner &runner = *form->runner();
        // Row changes are ignored until both rows have a progress text, and again once the stop
        // was requested.
        if (stopped || runner.Row(0).progressText.isEmpty() || runner.Row(1).progressText.isEmpty())
            return;
        // Set before the click, because the stop changes rows too and can bring control back here.
        stopped = true;
        EXPECT_EQ(runner.RunningJobs(), 2);
        EXPECT_EQ(runner.Row(0).state, RenderRow::State::Running);
        EXPECT_EQ(runner.Row(1).state, RenderRow::State::Running);
        EXPECT_EQ(runner.Row(2).state, RenderRow::State::Waiting);
        EXPECT_TRUE(cell(*form, 0, colProgress).endsWith('%'));
        EXPECT_TRUE(cell(*form, 1, colProgress).endsWith('%'));
        // During a run this button stops it; after the run it reads "Kapat", as the test above
        // checks.
        form->btnFinish->click();
    });
    start(*form);
    // Had the jobs ended before both showed progress, no stop would have happened and the checks
    // below would be meaningless.
    ASSERT_TRUE(stopped);
    EXPECT_EQ(form->runner()->Row(0).state, RenderRow::State::Stopped);
    EXPECT_EQ(form->runner()->Row(1).state, RenderRow::State::Stopped);
    EXPECT_EQ(form->runner()->Row(2).state, RenderRow::State::Skipped);
    EXPECT_FALSE(AnyProcessMentions(outputFolder));
    EXPECT_EQ(FileBytes(outputFolder + "/a.mp4"), earlierBytes);
    EXPECT_EQ(FileBytes(outputFolder + "/b.mp4"), earlierBytes);
    // Hidden names are listed too, so a leftover temporary file would fail this.
    EXPECT_EQ(FolderNames(outputFolder), QStringList({"a.mp4", "b.mp4"}));
    // The summary counts the skipped job with the stopped ones: 2 + 1 = 3.
    EXPECT_EQ(form->Summary().stopped, 3);
}
