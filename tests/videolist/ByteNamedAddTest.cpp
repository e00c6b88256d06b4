#include "tests/support/ByteNames.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tools/FileNameCodec.h"
#include "videolist/VideoListView.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

// A file whose name is not UTF-8 is added by the dialog and by a drop as the
// file it is: Qt hands both over decoded lossily (U+FFFD for each such
// byte), and the list must still probe the file of those bytes.

namespace {

class ByteNamedAdd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source = FileNameFromBytes(folder.bytes() + "/tatil \xFD\xFF.mp4");
        ASSERT_TRUE(TestMedia::MakeClip(source, 1, true, "160x120"));
    }

    // The entries once the list holds count of them.
    QList<VideoEntry> EntriesWhenListed(int count)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return list.Videos().Count() >= count; }, 60000));
        return list.Videos().Entries();
    }

    ByteNamedFolder folder;
    QString source;
    TestWorkspace work;
    VideoListView list{&work.workspace};
};

} // namespace

TEST_F(ByteNamedAdd, DialogChoiceIsTheFileOfTheBytes)
{
    // What a platform dialog (GTK, the desktop portal) returns for it.
    const QString lossy = QFile::decodeName(FileNameBytes(source));
    ASSERT_TRUE(lossy.contains(QChar::ReplacementCharacter));
    list.pickVideoFiles = [&](QWidget *, const QString &) { return QStringList{lossy}; };
    list.actVideoLocalExecute();
    const QList<VideoEntry> entries = EntriesWhenListed(1);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(FileNameBytes(entries[0].Caption), FileNameBytes(source));
    EXPECT_TRUE(entries[0].readable);
    EXPECT_NEAR(entries[0].seconds, 1, 0.1);
}

TEST_F(ByteNamedAdd, DropIsReadFromTheUrlListsBytes)
{
    QMimeData files;
    files.setData("text/uri-list", "file://" + FileNameBytes(source).toPercentEncoding("/") + "\r\n");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    const QList<VideoEntry> entries = EntriesWhenListed(1);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(FileNameBytes(entries[0].Caption), FileNameBytes(source));
    EXPECT_TRUE(entries[0].readable);
}
