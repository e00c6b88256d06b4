#include "app/TMainForm.h"
#include "base/MsgDlg.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tests/videolist/ProbeClips.h"
#include "videolist/MediaProbe.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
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

// Files dragged from a file manager onto the main window's list: the drag's
// entry and moves are taken as a copy, the drop adds the video files in
// their natural order to the model that "Başlat" and the preview read.
TEST(VideoListActions, FilesDroppedOnTheMainWindowsListArriveInItsModel)
{
    TestWorkspace work;
    const QString first = work.path("klip_1.mp4");
    ASSERT_TRUE(TestMedia::MakeClip(first, 1, true, "160x120"));
    QStringList dropped;
    for (const char *name : {"klip_10.mp4", "notlar.txt", "klip_2.MP4"}) {
        ASSERT_TRUE(QFile::copy(first, work.path(name)));
        dropped << work.path(name);
    }
    dropped << first;
    TMainForm form(work.workspace);
    form.show();
    form.VideoList->SetProbeCount(2);

    QMimeData files;
    QList<QUrl> urls;
    for (const QString &path : dropped)
        urls << QUrl::fromLocalFile(path);
    files.setUrls(urls);
    QWidget *target = form.VideoList->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    ASSERT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);

    const VideoListModel &videos = form.VideoList->Videos();
    ASSERT_TRUE(QTest::qWaitFor([&] { return videos.Count() == 3; }, 60000));
    EXPECT_EQ(form.VideoList->model(), &videos);
    QStringList names;
    for (const VideoEntry &entry : videos.Entries())
        names << entry.Caption.section(u'/', -1);
    EXPECT_EQ(names.join(u' ').toStdString(), "klip_1.mp4 klip_2.MP4 klip_10.mp4");
    EXPECT_EQ(videos.index(1, VideoListModel::colType).data().toString(), "MP4");
    EXPECT_EQ(videos.index(2, VideoListModel::colResolution).data().toString(), "160x120");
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
