#include "videolist/VideoListView.h"
#include "base/MsgDlg.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tests/videolist/ProbeClips.h"
#include "videolist/MediaProbe.h"
#include "videolist/VideoFileName.h"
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

VideoEntry Entry(const QString &name, bool checked)
{
    VideoEntry entry;
    entry.Caption = name;
    entry.seconds = double(name.size());
    entry.typeText = "mp4";
    entry.bytes = name.size() * 1024;
    entry.width = entry.height = int(name.size());
    if (name.size() % 2 == 0)
        entry.audioStreams = {{"pcm_s16le"}};
    entry.Checked = checked;
    return entry;
}

// "a+" is a checked entry named a, "b" an unchecked one named b.
void Fill(VideoListView &list, const QStringList &rows)
{
    for (const QString &row : rows)
        list.AppendEntry(Entry(QString(row).remove(u'+'), row.endsWith(u'+')));
}

QStringList Rows(const VideoListView &list)
{
    QStringList rows;
    for (const VideoEntry &entry : list.Entries()) {
        EXPECT_EQ(DurationText(entry.seconds), "00:00:0" + QString::number(entry.Caption.size()));
        const QString size = QString::number(entry.Caption.size());
        EXPECT_EQ(SizeText(entry.bytes), size + " KB");
        EXPECT_EQ(ResolutionText(entry), size + "x" + size);
        EXPECT_EQ(entry.HasAudio(), entry.Caption.size() % 2 == 0);
        // The render decides from the codec whether the audio can be copied.
        EXPECT_EQ(entry.AudioCodecs().value(0), entry.HasAudio() ? QStringLiteral("pcm_s16le") : QString());
        rows << entry.Caption + (entry.Checked ? "+" : "");
    }
    return rows;
}

class VideoListViewTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override
    {
        SetMsgDlgResponder({});
        QLocale::setDefault(QLocale::system());
    }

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
        return QTest::qWaitFor([&] { return list.Count() >= count; }, 60000);
    }

    TestWorkspace work;
    VideoListView list{&work.workspace};
};

TEST_F(VideoListViewTest, LooksLikeAReportList)
{
    ASSERT_EQ(list.columnCount(), 5);
    const QStringList captions = {"Dosya Adı", "Süre", "Tür", "Dosya Boyutu", "Çözünürlük"};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(list.headerItem()->text(column), captions[column]);
    EXPECT_EQ(list.header()->sectionResizeMode(0), QHeaderView::Stretch);
    for (int column = 1; column < 5; ++column)
        EXPECT_EQ(list.header()->sectionSize(column), 90);
    EXPECT_FALSE(list.header()->sectionsClickable());
    EXPECT_FALSE(list.isSortingEnabled());
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list.palette().color(QPalette::Inactive, QPalette::Highlight),
              list.palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(list.SelectedIndex(), -1);
    EXPECT_EQ(list.EntryAt(3).Caption, QString());
}

TEST_F(VideoListViewTest, DialogChoiceAddsEveryExistingFileInOrder)
{
    const QString upper = work.path("A.MP4");
    const QString silent = work.path("b.mkv");
    ASSERT_TRUE(TestMedia::MakeClip(upper, 1, true, "160x120"));
    ASSERT_TRUE(TestMedia::MakeClip(silent, 2, false, "320x240"));
    QDir(work.root()).mkdir("folder.mp4");

    QString offeredFilters;
    list.pickVideoFiles = [&](QWidget *, const QString &filters) {
        offeredFilters = filters;
        return QStringList{upper, silent, upper, work.path("folder.mp4"), work.path("missing.mp4")};
    };
    list.actVideoLocalExecute();
    ASSERT_TRUE(WaitForCount(3));

    for (const char *pattern : {"*.mp4", "*.MP4", "*.mkv", "*.MKV", "*.avi", "*.AVI", "*.flv", "*.FLV"})
        EXPECT_TRUE(offeredFilters.contains(QLatin1String(pattern))) << pattern;
    // Every kind first, in any letter case; the four classic kinds after it,
    // then any file.
    const QStringList filters = offeredFilters.split(";;");
    ASSERT_EQ(filters.size(), 7);
    EXPECT_TRUE(filters[0].startsWith("Tüm video dosyaları (")) << filters[0].toStdString();
    EXPECT_TRUE(filters[0].endsWith(u')')) << filters[0].toStdString();
    const QStringList patterns = filters[0].section(u'(', 1).chopped(1).split(u' ');
    ASSERT_EQ(patterns.size(), VideoExtensions().size());
    for (const QString &kind : VideoExtensions())
        EXPECT_TRUE(patterns.contains(AnyCasePattern(kind))) << kind.toStdString();
    EXPECT_TRUE(filters[1].startsWith("Video Dosyaları (")) << filters[1].toStdString();
    EXPECT_EQ(filters[2], "mp4  (*.mp4 *.MP4)");
    EXPECT_EQ(filters[6], "Tüm dosyalar (*)");

    const QList<VideoEntry> entries = list.Entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].Caption, upper);
    EXPECT_EQ(entries[1].Caption, silent);
    EXPECT_EQ(entries[2].Caption, upper);
    EXPECT_EQ(DurationText(entries[0].seconds), "00:00:01");
    EXPECT_EQ(entries[0].typeText, "MP4");
    EXPECT_EQ(ResolutionText(entries[0]), "160x120");
    EXPECT_TRUE(entries[0].HasAudio());
    EXPECT_FALSE(entries[0].AudioCodecs().value(0).isEmpty());
    EXPECT_EQ(DurationText(entries[1].seconds), "00:00:02");
    EXPECT_EQ(ResolutionText(entries[1]), "320x240");
    EXPECT_FALSE(entries[1].HasAudio());
    EXPECT_TRUE(entries[1].AudioCodecs().value(0).isEmpty());
    for (const VideoEntry &entry : entries) {
        EXPECT_FALSE(entry.Checked);
        EXPECT_TRUE(SizeText(entry.bytes).endsWith(" KB"));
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
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        countsSeen << list.Count();
        for (const VideoEntry &entry : list.Entries())
            EXPECT_EQ(ResolutionText(entry), "160x120");
    });
    user.start();
    list.actVideoLocalExecute();
    EXPECT_EQ(list.Count(), 0) << "adding returns before the probes end";
    ASSERT_TRUE(WaitForCount(3));
    user.stop();

    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(countsSeen.contains(0));
    EXPECT_TRUE(countsSeen.contains(1));
    EXPECT_TRUE(countsSeen.contains(2));
}

TEST_F(VideoListViewTest, DropTakesVideoFilesInDroppedOrder)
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
    urls << QUrl("https://example.org/v.mp4");
    files.setUrls(urls);
    // Qt hands a drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(list.Count(), 0); // the probes run once the drop is finished
    ASSERT_TRUE(WaitForCount(4));

    const QList<VideoEntry> entries = list.Entries();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].Caption, mixed);
    EXPECT_EQ(entries[0].typeText, "Avi");
    EXPECT_EQ(entries[1].Caption, phone);
    EXPECT_EQ(entries[1].typeText, "MOV");
    EXPECT_EQ(entries[2].Caption, upper);
    EXPECT_EQ(ResolutionText(entries[2]), "160x120");
    EXPECT_EQ(entries[3].Caption, camcorder);
}

TEST_F(VideoListViewTest, ThirtyDroppedFilesArriveWholeInDroppedOrder)
{
    const QStringList sizes = {"160x120", "64x48", "96x64"};
    QStringList sources;
    for (int kind = 0; kind < 3; ++kind) {
        sources << work.path(QStringLiteral("source%1.mp4").arg(kind));
        ASSERT_TRUE(TestMedia::MakeClip(sources[kind], 1, kind != 1, sizes[kind]));
    }
    QStringList dropped;
    QHash<QString, int> kindOf;
    for (int i = 0; i < 30; ++i) {
        const int number = i * 7 % 30; // dropped out of name order
        const QString path = work.path(QStringLiteral("clip %1.mp4").arg(number, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(QFile::copy(sources[number % 3], path));
        dropped << path;
        kindOf[path] = number % 3;
    }

    // Every entry is whole when it appears, and an event the window is sent
    // after one entry is handled before the next entry appears.
    int appended = 0;
    int handledAfter = 0;
    QList<int> lateEvents;
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, &list, [&] {
        if (handledAfter != appended)
            lateEvents << appended;
        ++appended;
        const VideoEntry entry = list.EntryAt(list.Count() - 1);
        const int kind = kindOf.value(entry.Caption, -1);
        ASSERT_GE(kind, 0) << entry.Caption.toStdString();
        EXPECT_EQ(ResolutionText(entry), sizes[kind]);
        EXPECT_EQ(entry.HasAudio(), kind != 1);
        EXPECT_EQ(DurationText(entry.seconds), "00:00:01");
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
    for (const VideoEntry &entry : list.Entries())
        captions << entry.Caption;
    EXPECT_EQ(captions, dropped);
    EXPECT_TRUE(lateEvents.isEmpty()) << lateEvents.size();
}

TEST_F(VideoListViewTest, DropsWithoutLocalFilesAreRefused)
{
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

    QDragEnterEvent moveOnly(QPoint(5, 5), Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted());
    QApplication::processEvents();
}

TEST_F(VideoListViewTest, DeleteRemovesExactlyTheCheckedOnesUnlessRefused)
{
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
        list.Clear();
        Fill(list, {"a+", "b", "c+", "d", "e+"});
        list.SelectIndex(1);
        QStringList asked;
        SetMsgDlgResponder([&](TMsgDlgType type, const QString &text) {
            EXPECT_EQ(type, mtConfirmation);
            asked << text;
            return c.answer;
        });
        list.actVideoDeleteExecute();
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
        list.Clear();
        Fill(list, c.rows);
        list.SelectIndex(c.highlighted);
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
        list.Clear();
        Fill(list, {"a+", "bb", "c+", "dd"});
        list.SelectIndex(c.selected);
        ASSERT_EQ(list.SelectedIndex(), c.selected);
        c.move == up ? list.actVideoUpExecute() : list.actVideoDownExecute();
        EXPECT_EQ(Rows(list), c.after) << c.selected << " " << c.move;
        EXPECT_EQ(list.SelectedIndex(), c.selectedAfter) << c.selected << " " << c.move;
    }
}

TEST_F(VideoListViewTest, CheckCommandsKeepOrderAndSelection)
{
    Fill(list, {"a+", "b", "c+", "d"});
    list.SelectIndex(2);
    list.actSelectInvertExecute();
    EXPECT_EQ(Rows(list), (QStringList{"a", "b+", "c", "d+"}));
    list.actSelectInvertExecute();
    EXPECT_EQ(Rows(list), (QStringList{"a+", "b", "c+", "d"}));
    list.actSelectAllExecute();
    EXPECT_EQ(Rows(list), (QStringList{"a+", "b+", "c+", "d+"}));
    list.actSelectNoneExecute();
    EXPECT_EQ(Rows(list), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(list.SelectedIndex(), 2);
}

// Preview, thumbnail and render read the model, so what the user does on
// the rows must reach it, and what the model changes must show on the rows.
TEST_F(VideoListViewTest, TheRowsAndTheModelAgree)
{
    VideoListModel &model = list.Model();
    Fill(list, {"a", "bb", "c"});
    const auto highlighted = [&] {
        const QList<QTreeWidgetItem *> items = list.selectedItems();
        return items.isEmpty() ? -1 : list.indexOfTopLevelItem(items.first());
    };
    model.Select(2);
    EXPECT_EQ(highlighted(), 2);

    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // What a click on a row does.
    list.setCurrentItem(list.topLevelItem(0));
    EXPECT_EQ(model.SelectedIndex(), 0);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(model.SelectedIndex(), 1);

    // The check box sets the item's state as this does.
    list.topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(model.EntryAt(1).Checked);
    model.SetChecked(2, true);
    EXPECT_EQ(list.topLevelItem(2)->checkState(0), Qt::Checked);

    model.Remove(0);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(0)->text(0), "bb");
    EXPECT_EQ(model.SelectedIndex(), 0) << "the selection stays on its entry";
    EXPECT_EQ(highlighted(), 0);
    // As the list widget does with one selected row: the removed selected
    // entry's neighbour takes the selection.
    model.Remove(0);
    EXPECT_EQ(model.SelectedIndex(), 0);
    EXPECT_EQ(highlighted(), 0);
    // The last one passes it back.
    Fill(list, {"d"});
    model.Select(1);
    model.Remove(1);
    EXPECT_EQ(model.SelectedIndex(), 0);
    EXPECT_EQ(highlighted(), 0);
    model.Clear();
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_EQ(model.SelectedIndex(), -1);
}

} // namespace

namespace {

TEST_F(VideoListViewTest, AFileFfprobeCannotReadIsMarkedAndTheMarkTravelsWithIt)
{
    const QString clip = work.path("clip.mp4");
    ASSERT_TRUE(TestMedia::MakeClip(clip, 1, false, "160x120"));
    const QString broken = MakeFile("broken.mp4");
    list.pickVideoFiles = [&](QWidget *, const QString &) { return QStringList{clip, broken}; };
    list.actVideoLocalExecute();
    ASSERT_TRUE(WaitForCount(2));
    ASSERT_EQ(list.Count(), 2);

    const auto expectMark = [&](int row, bool marked) {
        const QTreeWidgetItem *item = list.topLevelItem(row);
        EXPECT_EQ(list.EntryAt(row).readable, !marked) << row;
        EXPECT_EQ(item->icon(0).isNull(), !marked) << row;
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(item->toolTip(column), marked ? "Bu dosya okunamadı." : "") << row << ":" << column;
    };
    expectMark(0, false);
    expectMark(1, true);

    list.SelectIndex(1);
    list.actVideoUpExecute();
    EXPECT_EQ(list.EntryAt(0).Caption, broken);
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
    ASSERT_TRUE(ProbeClips::MakeWith(phone, {"-i", stored, "-c", "copy", "-metadata:s:v", "rotate=90"}));
    list.pickVideoFiles = [&](QWidget *, const QString &) { return QStringList{stored, phone}; };
    list.actVideoLocalExecute();
    ASSERT_TRUE(WaitForCount(2));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.topLevelItem(0)->text(4), "1920x1080");
    EXPECT_EQ(list.topLevelItem(1)->text(4), "1080x1920");
    EXPECT_EQ(list.topLevelItem(1)->text(2), "MOV");
    const VideoEntry entry = list.EntryAt(1);
    EXPECT_EQ(entry.width, 1920);
    EXPECT_EQ(entry.height, 1080);
    EXPECT_EQ(entry.rotation % 180, 90);
    EXPECT_EQ(ResolutionText(entry), "1080x1920");
}

TEST_F(VideoListViewTest, RowsKeepTheWholeTypedEntryThroughMoves)
{
    VideoEntry typed;
    typed.Caption = "/v/phone.mov";
    typed.typeText = "mov";
    typed.seconds = 3723.5;
    typed.bytes = 1048576;
    typed.width = 1920;
    typed.height = 1080;
    typed.frameRate = {30000, 1001};
    typed.sampleAspect = {16, 15};
    typed.rotation = 270;
    typed.fieldOrder = "tt";
    typed.audioStreams = {{"pcm_s24le"}, {"ac3"}};
    Fill(list, {"a+"});
    list.AppendEntry(typed);
    Fill(list, {"bb"});

    const QStringList columns = {"/v/phone.mov", "01:02:04", "mov", "1 MB", "1080x1920"};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(list.topLevelItem(1)->text(column), columns[column]) << column;

    const auto expectTyped = [&](int row) {
        const VideoEntry kept = list.EntryAt(row);
        EXPECT_EQ(kept.Caption, typed.Caption) << row;
        EXPECT_EQ(kept.seconds, typed.seconds);
        EXPECT_EQ(kept.bytes, typed.bytes);
        EXPECT_EQ(kept.width, typed.width);
        EXPECT_EQ(kept.height, typed.height);
        EXPECT_EQ(kept.frameRate, typed.frameRate);
        EXPECT_EQ(kept.sampleAspect, typed.sampleAspect);
        EXPECT_EQ(kept.rotation, typed.rotation);
        EXPECT_EQ(kept.fieldOrder, typed.fieldOrder);
        EXPECT_EQ(kept.audioStreams, typed.audioStreams);
        EXPECT_EQ(list.Entries().at(row).AudioCodecs(), typed.AudioCodecs());
    };
    expectTyped(1);
    list.SelectIndex(1);
    list.actVideoDownExecute();
    expectTyped(2);
    EXPECT_EQ(list.topLevelItem(2)->text(4), "1080x1920");
    EXPECT_EQ(list.EntryAt(1).Caption, "bb");
    list.actSelectAllExecute();
    EXPECT_TRUE(list.EntryAt(2).Checked);
    EXPECT_EQ(list.EntryAt(2).AudioCodecs(), typed.AudioCodecs());
}

} // namespace
