#include "app/TMainForm.h"
#include "base/MsgDlg.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tests/videolist/ProbeClips.h"
#include "videolist/MediaProbe.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QStringList Checks(const VideoListView &list)
{
    QStringList rows;
    for (const VideoEntry &entry : list.Entries())
        rows << QString::number(entry.Checked);
    return rows;
}

// The main window's toolbar and context-menu actions reach the list.
TEST(VideoListActions, MainWindowActionsDriveTheList)
{
    TestWorkspace work;
    const QString clip = work.path("clip.mp4");
    ASSERT_TRUE(TestMedia::MakeClip(clip, 1, true, "160x120"));
    TMainForm form(work.workspace);
    VideoListView *list = form.VideoList;
    list->pickVideoFiles = [&](QWidget *, const QString &) { return QStringList{clip, clip}; };

    form.actVideoLocal->trigger();
    // The entries arrive while the window's event loop turns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Count() == 2; }, 60000));
    EXPECT_EQ(ResolutionText(list->EntryAt(0)), "160x120");

    list->AppendEntry(VideoEntry{"third"});
    form.actSelectAll->trigger();
    EXPECT_EQ(Checks(*list), (QStringList{"1", "1", "1"}));
    form.actSelectNone->trigger();
    EXPECT_EQ(Checks(*list), (QStringList{"0", "0", "0"}));
    form.actSelectInvert->trigger();
    EXPECT_EQ(Checks(*list), (QStringList{"1", "1", "1"}));

    list->SelectIndex(2);
    form.actVideoUp->trigger();
    EXPECT_EQ(list->SelectedIndex(), 1);
    EXPECT_EQ(list->EntryAt(1).Caption, "third");
    form.actVideoDown->trigger();
    EXPECT_EQ(list->SelectedIndex(), 2);

    SetMsgDlgResponder([](TMsgDlgType, const QString &) { return mrYes; });
    form.actVideoDelete->trigger();
    SetMsgDlgResponder({});
    EXPECT_EQ(list->Count(), 0);

    const QList<QAction *> menu = form.VideoListPopupMenu->actions();
    ASSERT_GE(menu.size(), 6);
    EXPECT_EQ(menu[0], form.actSelectAll);
    EXPECT_EQ(menu[1], form.actSelectNone);
    EXPECT_EQ(menu[2], form.actSelectInvert);
    EXPECT_TRUE(menu[3]->isSeparator());
    EXPECT_EQ(menu[4], form.actVideoLocal);
    EXPECT_EQ(menu[5], form.actVideoDelete);
}

// Closing the main window while files are being added ends the running
// probes at once; the files not yet appended are not.
TEST(VideoListActions, ClosingTheWindowWhileAddingEndsEveryProbe)
{
    TestWorkspace work;
    const QString clip = work.path("clip.mp4");
    ASSERT_TRUE(TestMedia::MakeClip(clip, 1, true, "160x120"));
    TMainForm form(work.workspace);
    VideoListView *list = form.VideoList;
    list->pickVideoFiles = [&](QWidget *, const QString &) { return QStringList(12, clip); };

    QList<qint64> runningAtClose;
    bool closed = false;
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, &form, [&] {
        if (list->Count() != 1)
            return;
        QTimer::singleShot(0, &form, [&] {
            runningAtClose = ProbeClips::RunningChildren();
            form.close();
            closed = true;
        });
    });
    form.actVideoLocal->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 60000));
    // Whatever was handed out before the close stays; nothing comes after it.
    const int countAtClose = list->Count();
    QTest::qWait(0);
    EXPECT_EQ(list->Count(), countAtClose);

    EXPECT_FALSE(runningAtClose.isEmpty());
    EXPECT_GE(list->Count(), 1);
    EXPECT_LT(list->Count(), 12);
    EXPECT_TRUE(ProbeClips::RunningChildren().isEmpty());
}

} // namespace
