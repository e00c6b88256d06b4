/*
 * Drives the video list widget as its user would, through the add, delete, move and check
 * commands, drag events sent to its viewport, and keys. Adding is asynchronous: the command or
 * drop returns first and entries reach the model while the event loop turns, so tests that add
 * files wait for a count before they look at rows. Entries built from a bare name carry values
 * derived from that name's length, so a row whose fields got separated is noticed when the rows
 * are read back. Callbacks stand in for the file dialog and the message box, and the fixture
 * clears the message box's callback after each test.
 */
#include "videolist/VideoListView.h"
#include "base/MsgDlg.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tests/videolist/ProbeClips.h"
#include "videolist/MediaProbe.h"
#include "videolist/VideoFileName.h"
#include "videolist/VideoListDelegate.h"
#include "videolist/VideoListModel.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QLocale>
#include <QMimeData>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Derives the fields from the name's length so that Rows can recompute them: "bb" gets 2 seconds,
// 2048 bytes, 2x2 and an audio stream, "a" gets 1 second, 1024 bytes, 1x1 and no audio. Names of
// equal length get equal values.
VideoEntry Entry(const QString &name, bool checked)
{
    VideoEntry entry;
    entry.Caption = name;
    entry.seconds = name.size();
    entry.bytes = 1024 * name.size();
    entry.width = entry.height = int(name.size());
    if (name.size() % 2 == 0)
        entry.audioStreams = {{"pcm_s16le"}};
    entry.Checked = checked;
    return entry;
}

// What the list shows in a cell.
QString Cell(const VideoListView &list, int row, int column)
{
    // Asks for the default display role through the model's index, so the text includes the
    // model's formatting.
    return list.model()->index(row, column).data().toString();
}

// "a+" is a checked entry named a, "b" an unchecked one named b.
void Fill(VideoListView &list, const QStringList &rows)
{
    // Appends to what the list already holds, so a test that wants exactly these rows clears the
    // list first. Each '+' in the string is removed, so a name cannot contain one itself.
    for (const QString &row : rows)
        list.Videos().Append(Entry(QString(row).remove(u'+'), row.endsWith(u'+')));
}

// Turns the model back into Fill's notation and checks on the way that each entry's values still
// fit its caption. It suits just the entries made by Entry: a probed file would fail these
// expectations.
QStringList Rows(const VideoListView &list)
{
    QStringList rows;
    for (const VideoEntry &entry : list.Videos().Entries()) {
        EXPECT_EQ(entry.seconds, entry.Caption.size());
        EXPECT_EQ(entry.bytes, 1024 * entry.Caption.size());
        EXPECT_EQ(entry.width, entry.Caption.size());
        EXPECT_EQ(entry.HasAudio(), entry.Caption.size() % 2 == 0);
        // The render decides from the codec whether the audio can be copied.
        EXPECT_EQ(entry.AudioCodecs().value(0), entry.HasAudio() ? QStringLiteral("pcm_s16le") : QString());
        rows << entry.Caption + (entry.Checked ? "+" : "");
    }
    return rows;
}

// gtest builds a new fixture for each test, so no test sees rows or files left by another.
class VideoListViewTest : public ::testing::Test
{
protected:
    // Text formatted with the default locale then does not depend on the machine's settings. The
    // list member already exists at this point, because gtest constructs the fixture before it
    // calls SetUp.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override
    {
        // The responders set by the tests capture locals of the test body by reference, and those
        // are gone by now. The empty function takes the responder away before anything could call
        // it.
        SetMsgDlgResponder({});
        QLocale::setDefault(QLocale::system());
    }

    // Makes a file that exists but holds no media, whatever its extension says. The QFile closes
    // when it goes out of scope, so the text is on disk when the caller uses the returned path.
    QString MakeFile(const QString &name)
    {
        QFile file(work.path(name));
        file.open(QIODevice::WriteOnly);
        file.write("not a video");
        return file.fileName();
    }

    // The list appends entries as its probes hand them out, while the event
    // loop turns; adding files never waits for them.
    bool WaitForCount(int count)
    {
        // Turns the event loop until the count is reached or a minute has passed. More entries
        // than asked for also satisfy it, so tests check the exact count separately.
        return QTest::qWaitFor([&] { return list.Videos().Count() >= count; }, 60000);
    }

    // Must stay declared before the list, which is given a pointer to its workspace: members are
    // built in this order and destroyed in reverse, so the workspace outlives the list.
    TestWorkspace work;
    VideoListView list{&work.workspace};
};

TEST_F(VideoListViewTest, LooksLikeAReportList)
{
    // The view's model is the very object Videos() returns, so a test may change one and read the
    // other.
    ASSERT_EQ(list.model(), &list.Videos());
    ASSERT_EQ(list.model()->columnCount(), 5);
    const QStringList captions = {"Dosya Adı", "Süre", "Tür", "Dosya Boyutu", "Çözünürlük"};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(list.model()->headerData(column, Qt::Horizontal).toString(), captions[column]);
    // The name column takes the width the four fixed columns leave over.
    EXPECT_EQ(list.header()->sectionResizeMode(0), QHeaderView::Stretch);
    for (int column = 1; column < 5; ++column)
        EXPECT_EQ(list.header()->sectionSize(column), 90);
    EXPECT_FALSE(list.header()->sectionsClickable());
    EXPECT_FALSE(list.isSortingEnabled());
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list.textElideMode(), Qt::ElideMiddle);
    // The highlighted row keeps its colour while the window is inactive.
    EXPECT_EQ(list.palette().color(QPalette::Inactive, QPalette::Highlight),
              list.palette().color(QPalette::Active, QPalette::Highlight));
    // -1 means that nothing is selected. Reading row 3 of the empty list gives a blank entry.
    EXPECT_EQ(list.Videos().SelectedIndex(), -1);
    EXPECT_EQ(list.Videos().EntryAt(3).Caption, QString());
}

// The files of one choice come in their natural order, whatever the
// dialog's, each existing file as often as it was chosen.
TEST_F(VideoListViewTest, DialogChoiceAddsEveryExistingFileInNaturalOrder)
{
    const QString upper = work.path("A.MP4");
    const QString silent = work.path("b.mkv");
    // The two clips differ in length, sound and picture size, so values that land on the wrong row
    // show up in the columns.
    ASSERT_TRUE(TestMedia::MakeClip(upper, 1, true, "160x120"));
    ASSERT_TRUE(TestMedia::MakeClip(silent, 2, false, "320x240"));
    // A folder with a video's name exists on disk but is not a file, so it must be left out just
    // like the missing path.
    QDir(work.root()).mkdir("folder.mp4");

    QString offeredFilters;
    // Stands in for the dialog. Of the five paths it returns, the folder and the missing file drop
    // out, which leaves A.MP4 twice and b.mkv once.
    list.pickVideoFiles = [&](QWidget *, const QString &filters) {
        offeredFilters = filters;
        return QStringList{silent, upper, work.path("folder.mp4"), upper, work.path("missing.mp4")};
    };
    list.actVideoLocalExecute();
    ASSERT_TRUE(WaitForCount(3));

    for (const char *pattern : {"*.mp4", "*.MP4", "*.mkv", "*.MKV", "*.avi", "*.AVI", "*.flv", "*.FLV"})
        EXPECT_TRUE(offeredFilters.contains(QLatin1String(pattern))) << pattern;
    // Every kind first, in any letter case; the four classic kinds after it,
    // then any file.
    const QStringList filters = offeredFilters.split(";;");
    // One filter for all kinds, one for the classic kinds together, one for each of those four,
    // and one for any file make seven.
    ASSERT_EQ(filters.size(), 7);
    EXPECT_TRUE(filters[0].startsWith("Tüm video dosyaları (")) << filters[0].toStdString();
    EXPECT_TRUE(filters[0].endsWith(u')')) << filters[0].toStdString();
    // Takes the text after the first bracket, cuts the closing one and splits at the spaces. With
    // as many patterns as kinds, and each kind's pattern found, no stray pattern can hide among
    // them.
    const QStringList patterns = filters[0].section(u'(', 1).chopped(1).split(u' ');
    ASSERT_EQ(patterns.size(), VideoExtensions().size());
    for (const QString &kind : VideoExtensions())
        EXPECT_TRUE(patterns.contains(AnyCasePattern(kind))) << kind.toStdString();
    EXPECT_TRUE(filters[1].startsWith("Video Dosyaları (")) << filters[1].toStdString();
    EXPECT_EQ(filters[2], "mp4  (*.mp4 *.MP4)");
    EXPECT_EQ(filters[6], "Tüm dosyalar (*)");

    const QList<VideoEntry> entries = list.Videos().Entries();
    ASSERT_EQ(entries.size(), 3);
    // The dialog named b.mkv first, yet both copies of A.MP4 precede it.
    EXPECT_EQ(entries[0].Caption, upper);
    EXPECT_EQ(entries[1].Caption, upper);
    EXPECT_EQ(entries[2].Caption, silent);
    // The byte size depends on the encoder and is not known beforehand, so that cell is filled in
    // from the list itself; its " KB" ending is checked further down. The type keeps the letter
    // case of the file name.
    const QStringList first = {upper, "00:00:01", "MP4", Cell(list, 0, 3), "160x120"};
    const QStringList last = {silent, "00:00:02", "mkv", Cell(list, 2, 3), "320x240"};
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(Cell(list, 0, column), first[column]) << column;
        EXPECT_EQ(Cell(list, 2, column), last[column]) << column;
    }
    EXPECT_TRUE(entries[0].HasAudio());
    EXPECT_FALSE(entries[0].AudioCodecs().value(0).isEmpty());
    EXPECT_FALSE(entries[2].HasAudio());
    EXPECT_TRUE(entries[2].AudioCodecs().value(0).isEmpty());
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(entries[row].Checked);
        EXPECT_TRUE(Cell(list, row, 3).endsWith(" KB"));
        EXPECT_EQ(list.model()->index(row, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    }
}

TEST_F(VideoListViewTest, WindowKeepsWorkingWhileFilesAreAdded)
{
    const QString clip = work.path("clip.mp4");
    ASSERT_TRUE(TestMedia::MakeClip(clip, 1, false, "160x120"));
    list.pickVideoFiles = [&](QWidget *, const QString &) { return QStringList{clip, clip, clip}; };

    // A timer stands for the user: it runs while the probes run and only
    // ever meets whole entries.
    QSet<int> countsSeen;
    QTimer user;
    // With an interval of 0 the timer fires whenever the event loop has dealt with its pending
    // events, and so gets its turn between two appended entries.
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        countsSeen << list.Videos().Count();
        for (int row = 0; row < list.Videos().Count(); ++row)
            EXPECT_EQ(Cell(list, row, 4), "160x120");
    });
    user.start();
    list.actVideoLocalExecute();
    // The event loop has not turned since the command, so no entry can have arrived yet.
    EXPECT_EQ(list.Videos().Count(), 0) << "adding returns before the probes end";
    ASSERT_TRUE(WaitForCount(3));
    user.stop();

    EXPECT_EQ(list.Videos().Count(), 3);
    // If the three entries were appended in one go, the timer would miss 1 and 2. A count of 3 is
    // not demanded, because the wait may end before the timer fires again.
    EXPECT_TRUE(countsSeen.contains(0));
    EXPECT_TRUE(countsSeen.contains(1));
    EXPECT_TRUE(countsSeen.contains(2));
}

TEST_F(VideoListViewTest, DropTakesVideoFilesInNaturalOrder)
{
    const QString upper = work.path("A.MP4");
    const QString mixed = work.path("c.Avi");
    const QString phone = work.path("IMG_0001.MOV");
    const QString camcorder = work.path("00001.Mts");
    ASSERT_TRUE(TestMedia::MakeClip(upper, 1, true, "160x120"));
    ASSERT_TRUE(QFile::copy(upper, mixed));
    ASSERT_TRUE(QFile::copy(upper, phone));
    ASSERT_TRUE(QFile::copy(upper, camcorder));
    QDir(work.root()).mkdir("x.mp4");
    // Four of these eight must be refused: a folder, a text file, the unknown ending "mp", and
    // "z.mov.part", where the last ending decides. The other four are videos whose endings are
    // written in mixed letter case.
    const QStringList dropped = {work.path("x.mp4"),
                                 MakeFile("notes.txt"),
                                 mixed,
                                 MakeFile("y.mp"),
                                 phone,
                                 MakeFile("z.mov.part"),
                                 upper,
                                 camcorder};

    QMimeData files;
    QList<QUrl> urls;
    for (const QString &path : dropped)
        urls << QUrl::fromLocalFile(path);
    // A remote address among local files is passed over without spoiling the drop, whereas a drag
    // with nothing but remote addresses is refused.
    urls << QUrl("https://example.org/v.mp4");
    files.setUrls(urls);
    // Qt hands a drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // sendEvent runs the handler before it returns, so the event's state can be read right after
    // it.
    QApplication::sendEvent(list.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(list.Videos().Count(), 0); // the probes run once the drop is finished
    ASSERT_TRUE(WaitForCount(4));

    const QList<VideoEntry> entries = list.Videos().Entries();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].Caption, camcorder);
    EXPECT_EQ(Cell(list, 0, 2), "Mts");
    EXPECT_EQ(entries[1].Caption, upper);
    EXPECT_EQ(Cell(list, 1, 4), "160x120");
    EXPECT_EQ(entries[2].Caption, mixed);
    EXPECT_EQ(Cell(list, 2, 2), "Avi");
    EXPECT_EQ(entries[3].Caption, phone);
    EXPECT_EQ(Cell(list, 3, 2), "MOV");
}

TEST_F(VideoListViewTest, ThirtyDroppedFilesArriveWholeInNumberOrder)
{
    const QStringList sizes = {"160x120", "64x48", "96x64"};
    QStringList sources;
    // The kind fixes both size and sound: kind 1 is the silent one. A file's kind is its number
    // modulo 3, so an entry with another file's values is caught in two of three cases.
    for (int kind = 0; kind < 3; ++kind) {
        sources << work.path(QStringLiteral("source%1.mp4").arg(kind));
        ASSERT_TRUE(TestMedia::MakeClip(sources[kind], 1, kind != 1, sizes[kind]));
    }
    QStringList dropped;
    QStringList byNumber(30);
    QHash<QString, int> kindOf;
    for (int i = 0; i < 30; ++i) {
        // 7 and 30 share no factor, so this gives each number from 0 to 29 exactly once: 0, 7, 14,
        // 21, 28, 5 and so on. That also leaves no gap in byNumber.
        const int number = i * 7 % 30; // dropped out of order, numbered without leading zeros
        const QString path = work.path(QStringLiteral("clip %1.mp4").arg(number));
        ASSERT_TRUE(QFile::copy(sources[number % 3], path));
        dropped << path;
        byNumber[number] = path;
        kindOf[path] = number % 3;
    }

    // Every entry is whole when it appears, and an event the window is sent
    // after one entry is handled before the next entry appears.
    int appended = 0;
    // Holds the number of the latest entry whose queued call has run, while appended counts the
    // entries themselves.
    int handledAfter = 0;
    QList<int> lateEvents;
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, &list, [&] {
        // Equal counters mean the call posted after the previous entry has run. Were two entries
        // appended in one turn of the loop, the second would find 0 here against 1 and be
        // recorded.
        if (handledAfter != appended)
            lateEvents << appended;
        ++appended;
        // The signal comes after the insertion, so the new entry is already the last row and can
        // be read in full.
        const int row = list.Videos().Count() - 1;
        const VideoEntry entry = list.Videos().EntryAt(row);
        const int kind = kindOf.value(entry.Caption, -1);
        // -1 marks a path that was not dropped. The assertion leaves just this lambda, not the
        // test, and protects the index into sizes below.
        ASSERT_GE(kind, 0) << entry.Caption.toStdString();
        EXPECT_EQ(Cell(list, row, 4), sizes[kind]);
        EXPECT_EQ(entry.HasAudio(), kind != 1);
        EXPECT_EQ(Cell(list, row, 1), "00:00:01");
        // The queued call waits in the event loop instead of running here. It takes the counter by
        // value, since appended may have moved on by the time it runs.
        QMetaObject::invokeMethod(
            &list, [&, now = appended] { handledAfter = now; }, Qt::QueuedConnection);
    });

    QMimeData files;
    QList<QUrl> urls;
    for (const QString &path : dropped)
        urls << QUrl::fromLocalFile(path);
    files.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    ASSERT_TRUE(WaitForCount(30));

    QStringList captions;
    for (const VideoEntry &entry : list.Videos().Entries())
        captions << entry.Caption;
    // In number order "clip 2" comes before "clip 10"; plain text order would turn them round.
    EXPECT_EQ(captions.join(u'\n').toStdString(), byNumber.join(u'\n').toStdString());
    EXPECT_TRUE(lateEvents.isEmpty()) << lateEvents.size();
}

TEST_F(VideoListViewTest, DropsWithoutLocalFilesAreRefused)
{
    // A path given as plain text is not a URL, so the drag offers no files even though the text
    // looks like one.
    QMimeData text;
    text.setText("/tmp/clip.mp4");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());

    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/v.mp4")});
    QDragEnterEvent remoteEnter(QPoint(5, 5), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &remoteEnter);
    EXPECT_FALSE(remoteEnter.isAccepted());
}

// The file manager must never treat a drop on the list as a move and delete
// its file: the list takes copies only.
TEST_F(VideoListViewTest, DropsAreTakenAsCopiesNeverAsMoves)
{
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(work.path("clip.mp4"))});
    // Shift asks for a move, the action most likely to slip through. The file is not created on
    // disk, so the URL alone is what gets the drag accepted.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton,
                          Qt::ShiftModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton,
                    Qt::ShiftModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);

    // A source that offers no copy must be refused, since a move is all it could be given.
    QDragEnterEvent moveOnly(QPoint(5, 5), Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted());
    // Lets work that the drop left to the event loop run while the list and the workspace still
    // exist.
    QApplication::processEvents();
}

TEST_F(VideoListViewTest, DeleteRemovesExactlyTheCheckedOnesUnlessRefused)
{
    // Just mrNo keeps the entries; mrCancel removes the checked ones as mrYes does.
    const struct
    {
        int answer;
        QStringList after;
    } cases[] = {
        {mrNo, {"a+", "b", "c+", "d", "e+"}},
        {mrYes, {"b", "d"}},
        {mrCancel, {"b", "d"}},
    };
    for (const auto &c : cases) {
        list.Videos().Clear();
        Fill(list, {"a+", "b", "c+", "d", "e+"});
        // The highlight sits on the unchecked "b", which must stay: while anything is checked, the
        // highlight has no say.
        list.Videos().Select(1);
        QStringList asked;
        SetMsgDlgResponder([&](TMsgDlgType type, const QString &text) {
            EXPECT_EQ(type, mtConfirmation);
            asked << text;
            return c.answer;
        });
        list.actVideoDeleteExecute();
        // One question covers all three checked entries.
        EXPECT_EQ(asked, QStringList{"Seçili videolar listeden çıkartılsın mı?"});
        EXPECT_EQ(Rows(list), c.after) << c.answer;
    }
}

// With nothing checked, "Sil" offers the highlighted entry alone, and asks
// nothing when no entry is highlighted either.
TEST_F(VideoListViewTest, DeleteWithNothingCheckedOffersTheHighlightedEntry)
{
    const QString question =
        QStringLiteral("İşaretli video yok. Vurgulanan video listeden çıkartılsın mı?\n");
    // An empty asked list means that no message box may appear. Otherwise the question ends with
    // the caption of the highlighted entry, and as above mrCancel removes it.
    const struct
    {
        QStringList rows;
        int highlighted;
        int answer;
        QStringList asked;
        QStringList after;
    } cases[] = {
        {{}, -1, mrYes, {}, {}},
        {{"a", "b"}, -1, mrYes, {}, {"a", "b"}},
        {{"a", "b"}, 1, mrNo, {question + "b"}, {"a", "b"}},
        {{"a", "b"}, 1, mrYes, {question + "b"}, {"a"}},
        {{"a", "b", "c"}, 0, mrCancel, {question + "a"}, {"b", "c"}},
    };
    for (const auto &c : cases) {
        list.Videos().Clear();
        Fill(list, c.rows);
        list.Videos().Select(c.highlighted);
        QStringList asked;
        SetMsgDlgResponder([&](TMsgDlgType type, const QString &text) {
            EXPECT_EQ(type, mtConfirmation);
            asked << text;
            return c.answer;
        });
        list.actVideoDeleteExecute();
        EXPECT_EQ(asked, c.asked) << c.highlighted;
        EXPECT_EQ(Rows(list), c.after) << c.highlighted;
    }
}

TEST_F(VideoListViewTest, MovesCarryCheckStatesAndSelection)
{
    enum Move { up, down };
    // The first row cannot go up, the last cannot go down, and without a selection nothing moves.
    // Otherwise the entry trades places with its neighbour and stays selected: "bb" moved up from
    // row 1 ends in row 0.
    const struct
    {
        int selected;
        Move move;
        QStringList after;
        int selectedAfter;
    } cases[] = {
        {0, up, {"a+", "bb", "c+", "dd"}, 0},   {3, down, {"a+", "bb", "c+", "dd"}, 3},
        {-1, up, {"a+", "bb", "c+", "dd"}, -1}, {-1, down, {"a+", "bb", "c+", "dd"}, -1},
        {1, up, {"bb", "a+", "c+", "dd"}, 0},   {1, down, {"a+", "c+", "bb", "dd"}, 2},
        {3, up, {"a+", "bb", "dd", "c+"}, 2},   {0, down, {"bb", "a+", "c+", "dd"}, 1},
    };
    for (const auto &c : cases) {
        list.Videos().Clear();
        // Neighbours differ in name length, so a move that swapped captions without their values
        // would fail in Rows.
        Fill(list, {"a+", "bb", "c+", "dd"});
        list.Videos().Select(c.selected);
        ASSERT_EQ(list.Videos().SelectedIndex(), c.selected);
        c.move == up ? list.actVideoUpExecute() : list.actVideoDownExecute();
        EXPECT_EQ(Rows(list), c.after) << c.selected << " " << c.move;
        EXPECT_EQ(list.Videos().SelectedIndex(), c.selectedAfter) << c.selected << " " << c.move;
    }
}

TEST_F(VideoListViewTest, CheckCommandsKeepOrderAndSelection)
{
    // Mixed checks make each command's effect visible, and inverting twice must bring back the
    // start.
    Fill(list, {"a+", "b", "c+", "d"});
    list.Videos().Select(2);
    list.actSelectInvertExecute();
    EXPECT_EQ(Rows(list), (QStringList{"a", "b+", "c", "d+"}));
    list.actSelectInvertExecute();
    EXPECT_EQ(Rows(list), (QStringList{"a+", "b", "c+", "d"}));
    list.actSelectAllExecute();
    EXPECT_EQ(Rows(list), (QStringList{"a+", "b+", "c+", "d+"}));
    list.actSelectNoneExecute();
    EXPECT_EQ(Rows(list), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(list.Videos().SelectedIndex(), 2);
}

// Preview, thumbnail and render read the model, so what the user does on
// the rows must reach it, and what the model changes must show on the rows.
TEST_F(VideoListViewTest, TheRowsAndTheModelAgree)
{
    VideoListModel &model = list.Videos();
    Fill(list, {"a", "bb", "c"});
    // Reads the selection from the view's side, with -1 for none as in SelectedIndex, so that the
    // two can be compared directly.
    const auto highlighted = [&] {
        const QModelIndexList rows = list.selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    };
    const auto checkShown = [&](int row) {
        return list.model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    };
    model.Select(2);
    EXPECT_EQ(highlighted(), 2);

    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // What a click on a row does.
    list.setCurrentIndex(list.model()->index(0, 0));
    EXPECT_EQ(model.SelectedIndex(), 0);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(model.SelectedIndex(), 1);

    // A click on the check box sets the check state as this does.
    EXPECT_TRUE(list.model()->setData(list.model()->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.EntryAt(1).Checked);
    model.SetChecked(2, true);
    EXPECT_TRUE(checkShown(2));
    // The space key on the highlighted row toggles its box.
    QTest::keyClick(&list, Qt::Key_Space);
    // Down has made row 1 the current row and its box was checked above, so one press of space
    // clears it.
    EXPECT_FALSE(model.EntryAt(1).Checked);

    // "bb" is selected in row 1. With "a" gone it moves up to row 0, and the selected index has to
    // follow from 1 to 0.
    model.Remove(0);
    ASSERT_EQ(list.model()->rowCount(), 2);
    EXPECT_EQ(Cell(list, 0, 0), "bb");
    EXPECT_EQ(model.SelectedIndex(), 0) << "the selection stays on its entry";
    EXPECT_EQ(highlighted(), 0);
    // As a list with one selected row does: the removed selected entry's
    // neighbour takes the selection.
    model.Remove(0);
    // The index is again 0 but the entry is another: "c" has moved up into the place of "bb".
    EXPECT_EQ(model.SelectedIndex(), 0);
    EXPECT_EQ(highlighted(), 0);
    // The last one passes it back.
    Fill(list, {"d"});
    // The rows are now "c" and "d". Removing the selected last row leaves no entry below it, so
    // the selection goes back to "c".
    model.Select(1);
    model.Remove(1);
    EXPECT_EQ(model.SelectedIndex(), 0);
    EXPECT_EQ(highlighted(), 0);
    model.Clear();
    EXPECT_EQ(list.model()->rowCount(), 0);
    EXPECT_EQ(model.SelectedIndex(), -1);
    EXPECT_EQ(highlighted(), -1);
}

} // namespace

namespace {

TEST_F(VideoListViewTest, AFileFfprobeCannotReadIsMarkedAndTheMarkTravelsWithIt)
{
    const QString clip = work.path("clip.mp4");
    ASSERT_TRUE(TestMedia::MakeClip(clip, 1, false, "160x120"));
    // Its name passes as a video, but its content is plain text. The entry is still added, with a
    // mark, instead of being left out.
    const QString broken = MakeFile("unreadable.mp4");
    list.pickVideoFiles = [&](QWidget *, const QString &) { return QStringList{clip, broken}; };
    list.actVideoLocalExecute();
    ASSERT_TRUE(WaitForCount(2));
    ASSERT_EQ(list.Videos().Count(), 2);

    // The name's tooltip is the whole path, and the reason below it.
    const auto expectMark = [&](int row, bool marked) {
        const VideoEntry entry = list.Videos().EntryAt(row);
        EXPECT_EQ(entry.readable, !marked) << row;
        QStyleOptionViewItem shown;
        shown.initFrom(&list);
        // The cast relies on the list having installed this delegate. Filling the style option
        // shows whether an icon would be drawn, without painting anything.
        static_cast<VideoListDelegate *>(list.itemDelegate())
            ->initStyleOption(&shown, list.model()->index(row, 0));
        EXPECT_EQ(shown.icon.isNull(), !marked) << row;
        const QString reason = marked ? "Bu dosya okunamadı." : "";
        EXPECT_EQ(list.model()->index(row, 0).data(Qt::ToolTipRole).toString(),
                  marked ? entry.Caption + "\n" + reason : entry.Caption)
            << row;
        // The other columns show the reason alone, or no tooltip at all for a readable file.
        for (int column = 1; column < 5; ++column)
            EXPECT_EQ(list.model()->index(row, column).data(Qt::ToolTipRole).toString(), reason)
                << row << ":" << column;
    };
    expectMark(0, false);
    expectMark(1, true);

    // The mark has to follow the entry to row 0; one kept by row number would stay behind on row
    // 1.
    list.Videos().Select(1);
    list.actVideoUpExecute();
    EXPECT_EQ(list.Videos().EntryAt(0).Caption, broken);
    expectMark(0, true);
    expectMark(1, false);
}

} // namespace

namespace {

// A phone clip stored 1920x1080 with a quarter turn reads as it is watched;
// the columns are made from the typed values, which the row keeps whole.
TEST_F(VideoListViewTest, ARotatedClipShowsItsUprightSize)
{
    const QString stored = work.path("stored.mp4");
    const QString phone = work.path("IMG_0002.MOV");
    ASSERT_TRUE(ProbeClips::MakeWith(stored, {"-f", "lavfi", "-i", "color=s=1920x1080", "-frames:v", "1",
                                              "-c:v", "libx264", "-preset", "ultrafast"}));
    // Copies the stream of the file made just before and adds a quarter turn as metadata, so the
    // stored picture remains 1920x1080.
    ASSERT_TRUE(ProbeClips::MakeWith(phone, {"-i", stored, "-c", "copy", "-metadata:s:v", "rotate=90"}));
    list.pickVideoFiles = [&](QWidget *, const QString &) { return QStringList{stored, phone}; };
    list.actVideoLocalExecute();
    ASSERT_TRUE(WaitForCount(2));
    ASSERT_EQ(list.Videos().Count(), 2);
    // IMG_0002 comes before stored.
    EXPECT_EQ(Cell(list, 1, 4), "1920x1080");
    EXPECT_EQ(Cell(list, 0, 4), "1080x1920");
    EXPECT_EQ(Cell(list, 0, 2), "MOV");
    const VideoEntry entry = list.Videos().EntryAt(0);
    // The entry keeps the stored size; the swap to 1080x1920 happens just in the column's text.
    EXPECT_EQ(entry.width, 1920);
    EXPECT_EQ(entry.height, 1080);
    // Accepts 90 and 270 alike, as either turn swaps the sides. A negative angle would fail,
    // because its remainder is negative too.
    EXPECT_EQ(entry.rotation % 180, 90);
}

TEST_F(VideoListViewTest, RowsKeepTheWholeTypedEntryThroughMoves)
{
    VideoEntry typed;
    typed.Caption = "/v/phone.mov";
    typed.seconds = 3723.5;
    typed.bytes = 1048576;
    typed.width = 1920;
    typed.height = 1080;
    typed.frameRate = {30000, 1001};
    typed.sampleAspect = {16, 15};
    typed.rotation = 270;
    typed.fieldOrder = "tt";
    // Two streams with different codecs show that both their number and their order survive.
    typed.audioStreams = {{"pcm_s24le"}, {"ac3"}};
    Fill(list, {"a+"});
    list.Videos().Append(typed);
    Fill(list, {"bb"});

    // 3723.5 seconds are 1 hour, 2 minutes and 3.5 seconds, rounded up to 01:02:04. The 1048576
    // bytes are 1024 times 1024, hence 1 MB. The turn of 270 swaps the sides, while the sample
    // aspect of 16:15 leaves the shown size alone.
    const QStringList columns = {"/v/phone.mov", "01:02:04", "mov", "1 MB", "1080x1920"};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(Cell(list, 1, column), columns[column]) << column;

    // Rows cannot be used here, since these values do not follow from the caption's length. The
    // codecs are read through both EntryAt and Entries.
    const auto expectTyped = [&](int row) {
        const VideoEntry kept = list.Videos().EntryAt(row);
        EXPECT_EQ(kept.Caption, typed.Caption) << row;
        EXPECT_EQ(kept.seconds, typed.seconds);
        EXPECT_EQ(kept.bytes, typed.bytes);
        EXPECT_EQ(kept.width, typed.width);
        EXPECT_EQ(kept.height, typed.height);
        EXPECT_EQ(kept.frameRate, typed.frameRate);
        EXPECT_EQ(kept.sampleAspect, typed.sampleAspect);
        EXPECT_EQ(kept.rotation, typed.rotation);
        EXPECT_EQ(kept.fieldOrder, typed.fieldOrder);
        EXPECT_EQ(kept.AudioCodecs(), typed.AudioCodecs());
        EXPECT_EQ(list.Videos().Entries().at(row).AudioCodecs(), typed.AudioCodecs());
    };
    expectTyped(1);
    list.Videos().Select(1);
    // Trades places with "bb", so the typed entry goes from row 1 to row 2.
    list.actVideoDownExecute();
    expectTyped(2);
    EXPECT_EQ(Cell(list, 2, 4), "1080x1920");
    EXPECT_EQ(list.Videos().EntryAt(1).Caption, "bb");
    list.actSelectAllExecute();
    EXPECT_TRUE(list.Videos().EntryAt(2).Checked);
    // Checking an entry must change its check state and leave its streams as they were.
    EXPECT_EQ(list.Videos().EntryAt(2).AudioCodecs(), typed.AudioCodecs());
}

} // namespace
