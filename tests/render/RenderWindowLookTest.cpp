// What the render window shows of each row: a bar in "İşlem", the output's
// name under the source's, counts named as the rows are, the title's share.
#include "base/MsgDlg.h"
#include "render/RenderRowDelegate.h"
#include "render/TVideoRenderForm.h"
#include "tests/render/RenderTestKit.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace RenderTestKit;
using State = RenderRow::State;

namespace {

class RenderWindowLook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(tw.path("out"));
        SetMsgDlgResponder([](TMsgDlgType, const QString &) { return int(mrYes); });
    }
    void TearDown() override { SetMsgDlgResponder({}); }

    // Jobs of the given lengths whose sources are not there: a run of them
    // ends at once.
    std::unique_ptr<TVideoRenderForm> open(const QList<double> &seconds)
    {
        QList<VideoEntry> entries;
        for (int job = 0; job < seconds.size(); ++job) {
            VideoEntry entry{tw.path(QStringLiteral("in/uzun bir klasör adı/klip %1.mp4").arg(job))};
            entry.seconds = seconds.at(job);
            entries << entry;
        }
        auto form = std::make_unique<TVideoRenderForm>();
        form->Batch = BatchFor(tw, entries, SmallSettings(), tw.path("out"));
        form->workspace = tw.workspace;
        form->checkFile = [](const QString &) { return true; };
        form->PrepareForm();
        return form;
    }

    // A run that skipped every job, whose rows the test then sets as it likes.
    static void runNothing(TVideoRenderForm &form)
    {
        form.runner()->Stop();
        form.btnStartClick();
        ASSERT_TRUE(form.runner()->IsFinished());
    }

    static void setState(TVideoRenderForm &form, int index, State state, int percent = -1)
    {
        RenderRow row = form.runner()->Row(index);
        row.state = state;
        row.percent = percent;
        row.progressText = percent >= 0 ? QStringLiteral("%1%").arg(percent) : QString();
        form.runner()->Model()->SetRow(index, row);
    }

    TestWorkspace tw;
};

// One entry per state, in the order of the states, each with its word and
// colour; the cell's word comes from it.
TEST_F(RenderWindowLook, EveryStateHasOneLook)
{
    const QList<RenderStateLook> &looks = RenderJobModel::Looks();
    ASSERT_EQ(looks.size(), int(State::Warning) + 1);
    for (int index = 0; index < looks.size(); ++index) {
        EXPECT_EQ(int(looks.at(index).state), index);
        EXPECT_TRUE(QColor(looks.at(index).barColour).isValid()) << index;
        EXPECT_TRUE(looks.at(index).outputNote.contains(QStringLiteral("%1"))) << index;
    }
    const struct
    {
        State state;
        const char *word;
        bool finished;
    } cases[] = {{State::Succeeded, "100%", true},      {State::Failed, "Hata", true},
                 {State::Stopped, "Durduruldu", false}, {State::Skipped, "Atlandı", false},
                 {State::Incomplete, "Eksik", true},    {State::Warning, "Uyarı", true},
                 {State::Running, "45%", false}};
    for (const auto &c : cases) {
        RenderRow row;
        row.state = c.state;
        row.progressText = QStringLiteral("45%");
        EXPECT_EQ(RenderJobModel::ProgressText(row), QString::fromUtf8(c.word));
        EXPECT_EQ(RenderJobModel::Look(c.state).finished, c.finished) << c.word;
    }
}

// Jobs that never started are "Atlandı", a stopped one "Durduruldu"; the title
// tells the share of jobs that ran to their end (2 of 5: 40 %), not their
// share of the seconds (2 of 32 s).
TEST_F(RenderWindowLook, CountsAndTitleSayWhatHappened)
{
    auto form = open({1, 1, 10, 10, 10});
    EXPECT_EQ(form->lblOverview->text(), "Tamamlanan: 0 / 5     Hatalı: 0     Kalan: 5");
    runNothing(*form);
    setState(*form, 0, State::Succeeded, 100);
    setState(*form, 1, State::Succeeded, 100);
    setState(*form, 2, State::Stopped, 30);
    const QString line = form->lblOverview->text();
    EXPECT_TRUE(
        line.startsWith("Tamamlanan: 2 / 5     Hatalı: 0     Kalan: 0     Durduruldu: 1     Atlandı: 2"))
        << line.toStdString();
    EXPECT_FALSE(line.contains("Durdurulan"));
    EXPECT_EQ(form->windowTitle(), "Video Render (40%)");
    setState(*form, 2, State::Incomplete, 30);
    EXPECT_TRUE(form->lblOverview->text().contains("Eksik: 1"));
    EXPECT_EQ(form->windowTitle(), "Video Render (60%)");
}

// The desktop notification counts from the rows' states, as the command line's
// summary does: "Eksik" and "Uyarı" are their own counts, never "hata", and
// only the states the run has are named after the jobs that ran to their end.
TEST_F(RenderWindowLook, TheNotificationCountsEachEndStateApart)
{
    auto form = open({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    runNothing(*form);
    const RenderJobModel &model = *form->runner()->Model();
    EXPECT_EQ(TVideoRenderForm::NotificationText(model), "0 video işlendi, 10 atlandı");
    const State states[] = {State::Succeeded, State::Succeeded,  State::Succeeded, State::Succeeded,
                            State::Warning,   State::Incomplete, State::Failed,    State::Succeeded,
                            State::Stopped,   State::Succeeded};
    for (int index = 0; index < 10; ++index)
        setState(*form, index, states[index], 100);
    EXPECT_EQ(TVideoRenderForm::NotificationText(model),
              "9 video işlendi, 1 uyarı, 1 eksik, 1 hata, 1 durduruldu");
    setState(*form, 4, State::Succeeded, 100);
    setState(*form, 8, State::Skipped);
    EXPECT_EQ(TVideoRenderForm::NotificationText(model), "9 video işlendi, 1 eksik, 1 hata, 1 atlandı");
}

// Each row names its output under its source, whose whole path is in the tooltip.
TEST_F(RenderWindowLook, RowsNameTheirOutputUnderTheSource)
{
    auto form = open({1, 1});
    const RenderJobModel &model = *form->runner()->Model();
    const QModelIndex file = model.index(1, RenderJobModel::colFile);
    EXPECT_EQ(file.data(RenderJobModel::OutputNoteRole).toString(), "→ klip 1.mp4");
    EXPECT_TRUE(file.data(Qt::ToolTipRole).toString().startsWith(model.Row(1).sourcePath));
    runNothing(*form);
    EXPECT_EQ(file.data(RenderJobModel::OutputNoteRole).toString(), "→ klip 1.mp4 yazılmadı");
    setState(*form, 0, State::Incomplete);
    EXPECT_EQ(model.index(0, RenderJobModel::colFile).data(RenderJobModel::OutputNoteRole).toString(),
              "→ klip 0.mp4 (eksik çıktı saklandı)");
    setState(*form, 0, State::Warning);
    EXPECT_EQ(model.index(0, RenderJobModel::colFile).data(RenderJobModel::OutputNoteRole).toString(),
              "→ klip 0.mp4 (uyarıyla saklandı)");
    // Every row has room for both lines.
    form->show();
    const int lines = form->LogListView->fontMetrics().lineSpacing() * 2;
    EXPECT_GE(form->LogListView->visualRect(file).height(), lines);
}

// The colour of the pixel at this share of the cell's width, in its middle.
QColor PixelAt(const QImage &image, const QRect &cell, double share)
{
    return image.pixelColor(cell.left() + int(cell.width() * share), cell.center().y());
}

bool Near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 90;
}

// "İşlem" is a bar in the state's colour: a running job's fills its share,
// a job that ran to its end the whole cell, a waiting one shows none.
TEST_F(RenderWindowLook, ProgressCellsAreBarsInTheirStatesColour)
{
    auto form = open({1, 1, 1, 1});
    runNothing(*form);
    setState(*form, 0, State::Running, 50);
    setState(*form, 1, State::Failed, 20);
    setState(*form, 2, State::Succeeded, 100);
    setState(*form, 3, State::Waiting);
    form->LogListView->clearSelection();
    form->LogListView->setCurrentIndex({});
    form->show();
    QApplication::processEvents();
    const QImage image = form->LogListView->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const auto cell = [&](int row) {
        const QRect rect =
            form->LogListView->visualRect(form->runner()->Model()->index(row, RenderJobModel::colProgress));
        return QRect(rect.topLeft() * ratio, rect.size() * ratio);
    };
    const auto colour = [](State state) { return QColor(RenderJobModel::Look(state).barColour); };
    EXPECT_GE(cell(0).width(),
              RenderRowDelegate::barCharacters * form->LogListView->fontMetrics().averageCharWidth());
    EXPECT_TRUE(Near(PixelAt(image, cell(0), 0.1), colour(State::Running)));
    EXPECT_FALSE(Near(PixelAt(image, cell(0), 0.9), colour(State::Running)));
    EXPECT_TRUE(Near(PixelAt(image, cell(1), 0.9), colour(State::Failed)));
    EXPECT_TRUE(Near(PixelAt(image, cell(2), 0.9), colour(State::Succeeded)));
    EXPECT_EQ(PixelAt(image, cell(3), 0.1), PixelAt(image, cell(3), 0.9));
    EXPECT_FALSE(Near(PixelAt(image, cell(3), 0.1), colour(State::Waiting)));
}

// The window opens ready: Enter presses "Başlat".
TEST_F(RenderWindowLook, EnterStartsTheRun)
{
    auto form = open({1});
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->btnStart->isDefault());
    QTest::keyClick(form->LogListView, Qt::Key_Return);
    EXPECT_TRUE(form->runner()->HasRun());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->runner()->IsFinished(); }, 120000));
}

} // namespace
