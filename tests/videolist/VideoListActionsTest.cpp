#include "app/TMainForm.h"
#include "base/MsgDlg.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tests/videolist/ProbeClips.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QStringList Checks(const VideoListView &list)
{
    QStringList rows;
    for (const VideoEntry &entry : list.Videos().Entries())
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Videos().Count() == 2; }, 60000));
    EXPECT_EQ(list->model()->index(0, VideoListModel::colResolution).data().toString(), "160x120");

    list->Videos().Append(VideoEntry{"third"});
    form.actSelectAll->trigger();
    EXPECT_EQ(Checks(*list), (QStringList{"1", "1", "1"}));
    form.actSelectNone->trigger();
    EXPECT_EQ(Checks(*list), (QStringList{"0", "0", "0"}));
    form.actSelectInvert->trigger();
    EXPECT_EQ(Checks(*list), (QStringList{"1", "1", "1"}));

    list->Videos().Select(2);
    form.actVideoUp->trigger();
    EXPECT_EQ(list->Videos().SelectedIndex(), 1);
    EXPECT_EQ(list->Videos().EntryAt(1).Caption, "third");
    form.actVideoDown->trigger();
    EXPECT_EQ(list->Videos().SelectedIndex(), 2);

    SetMsgDlgResponder([](TMsgDlgType, const QString &) { return mrYes; });
    form.actVideoDelete->trigger();
    SetMsgDlgResponder({});
    EXPECT_EQ(list->Videos().Count(), 0);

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
    // Two at a time, whatever the machine: with a probe per core, all twelve
    // may end before the first entry is handed out, and none would be left
    // running to be ended.
    list->SetProbeCount(2);

    QList<qint64> runningAtClose;
    bool closed = false;
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, &form, [&] {
        if (list->Videos().Count() != 1)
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
    const int countAtClose = list->Videos().Count();
    QTest::qWait(0);
    EXPECT_EQ(list->Videos().Count(), countAtClose);

    EXPECT_FALSE(runningAtClose.isEmpty());
    EXPECT_GE(list->Videos().Count(), 1);
    EXPECT_LT(list->Videos().Count(), 12);
    EXPECT_TRUE(ProbeClips::RunningChildren().isEmpty());
}

} // namespace
