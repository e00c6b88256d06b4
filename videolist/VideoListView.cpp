#include "videolist/VideoListView.h"

#include "base/MsgDlg.h"
#include "base/Workspace.h"
#include "tools/FileNameCodec.h"
#include "tools/FileStatus.h"
#include "videolist/ProbeQueue.h"
#include "videolist/VideoFileName.h"
#include "videolist/VideoListDelegate.h"
#include "videolist/VideoListModel.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QUrl>

namespace {
namespace Caption {
const QString allVideos = QStringLiteral("Tüm video dosyaları");
// Upper-case patterns too: the file system tells CLIP.MP4 from clip.mp4.
const QString fourKinds = QStringLiteral("Video Dosyaları (*.mp4 *.mkv *.avi *.flv *.MP4 *.MKV *.AVI *.FLV);;"
                                         "mp4  (*.mp4 *.MP4);;mkv (*.mkv *.MKV);;avi (*.avi *.AVI);;"
                                         "flv (*.flv *.FLV)");
const QString allFiles = QStringLiteral("Tüm dosyalar (*)");
const QString deleteQuestion = QStringLiteral("Seçili videolar listeden çıkartılsın mı?");
const QString deleteHighlightedQuestion =
    QStringLiteral("İşaretli video yok. Vurgulanan video listeden çıkartılsın mı?\n%1");
} // namespace Caption

constexpr int fixedColumnWidth = 90;

} // namespace

QString VideoFileFilters()
{
    QStringList patterns;
    for (const QString &extension : VideoExtensions())
        patterns << AnyCasePattern(extension);
    return Caption::allVideos + QStringLiteral(" (") + patterns.join(u' ') + QStringLiteral(");;") +
           Caption::fourKinds + QStringLiteral(";;") + Caption::allFiles;
}

namespace {

QStringList defaultPickVideoFiles(QWidget *parent, const QString &filters)
{
    // The any-case patterns are for the dialog, not for reading.
    return QFileDialog::getOpenFileNames(parent, QString(), QString(), filters, nullptr,
                                         QFileDialog::HideNameFilterDetails);
}

// The dialog's names, decoded by Qt, as the files they stand for.
QStringList LosslessPaths(const QStringList &paths)
{
    QStringList lossless;
    for (const QString &path : paths)
        lossless << LosslessPath(path);
    return lossless;
}

// The dropped files, read from the URL list's own bytes: QMimeData::urls()
// decodes the names lossily.
QStringList LocalPaths(const QMimeData *data)
{
    QStringList paths;
    const QByteArray uriList = data->data(QStringLiteral("text/uri-list"));
    for (const QByteArray &line : uriList.split('\n')) {
        const QByteArray url = line.trimmed();
        if (url.isEmpty() || url.startsWith('#'))
            continue;
        const QString path = PathFromFileUrl(url);
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

// Only drops that carry local files are taken, and only as copies: the list
// reads the files, so a file manager must never delete its own after a move.
bool AcceptLocalFiles(QDropEvent *event)
{
    const bool accepted =
        !LocalPaths(event->mimeData()).isEmpty() && (event->possibleActions() & Qt::CopyAction);
    if (accepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    return accepted;
}

// The name takes the remaining width; the header is a plain caption row.
void ArrangeColumns(QHeaderView *head)
{
    head->setSectionsClickable(false);
    head->setSectionsMovable(false);
    head->setStretchLastSection(false);
    head->setSectionResizeMode(VideoListModel::colName, QHeaderView::Stretch);
    for (int column = VideoListModel::colDuration; column < VideoListModel::colCount; ++column) {
        head->setSectionResizeMode(column, QHeaderView::Fixed);
        head->resizeSection(column, fixedColumnWidth);
    }
}

// The selected row stays marked while another control has the focus.
void KeepSelectionVisible(QWidget *view)
{
    QPalette colours = view->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    view->setPalette(colours);
}

} // namespace

VideoListView::VideoListView(const Workspace *workspace, QWidget *parent)
    : QTreeView(parent), pickVideoFiles(defaultPickVideoFiles), m_videos(new VideoListModel(this)),
      m_probes(new ProbeQueue(*workspace, DefaultProbeCount(), this))
{
    connect(m_probes, &ProbeQueue::EntryReady, m_videos, &VideoListModel::Append);
    FollowModelChanges();

    setObjectName(QStringLiteral("VideoList"));
    setItemDelegate(new VideoListDelegate(this));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    // A long path keeps its start and its file name; the tooltip holds it whole.
    setTextElideMode(Qt::ElideMiddle);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);

    ArrangeColumns(header());
    KeepSelectionVisible(this);
}

// The view's selection model adjusts itself to removed rows and a reset,
// and reports that as a selection change; meanwhile the model decides where
// its selection goes, and the rows show that afterwards. So the watch of
// those changes is set up before the view takes the model, to be told
// first.
void VideoListView::FollowModelChanges()
{
    const auto following = [this] { m_followingModel = true; };
    const auto followed = [this] {
        m_followingModel = false;
        ShowSelection();
    };
    connect(m_videos, &QAbstractItemModel::rowsAboutToBeRemoved, this, following);
    connect(m_videos, &QAbstractItemModel::modelAboutToBeReset, this, following);
    setModel(m_videos);
    connect(m_videos, &QAbstractItemModel::rowsRemoved, this, followed);
    connect(m_videos, &QAbstractItemModel::modelReset, this, followed);
    connect(m_videos, &VideoListModel::SelectionChanged, this, &VideoListView::ShowSelection);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &VideoListView::TakeSelection);
}

void VideoListView::SetProbeCount(int count)
{
    m_probes->SetParallel(count);
}

void VideoListView::ShowSelection()
{
    const QScopedValueRollback following(m_followingModel, true);
    const QModelIndex row = m_videos->index(m_videos->SelectedIndex(), VideoListModel::colName);
    if (!row.isValid()) {
        clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(row);
}

void VideoListView::TakeSelection()
{
    if (m_followingModel)
        return;
    const QModelIndexList rows = selectionModel()->selectedRows();
    m_videos->Select(rows.isEmpty() ? -1 : rows.first().row());
}

void VideoListView::AddVideoFile(const QString &AFileName)
{
    AddVideoFiles({AFileName});
}

void VideoListView::AddVideoFiles(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        if (KindOf(path) == PathKind::RegularFile)
            files << path;
    }
    if (files.isEmpty())
        return;
    // A dialog's or a file manager's order is its own sort, which puts
    // klip_10 before klip_2; the list takes files given together in the
    // order a person numbers them.
    SortNaturally(files);
    // The queue appends each entry as its turn comes; meanwhile the window
    // handles its events and may be closed (which ends the probes).
    m_probes->Add(files);
}

void VideoListView::StopAdding()
{
    m_probes->Stop();
}

void VideoListView::VideoListDropFiles(const QStringList &paths)
{
    QStringList videos;
    for (const QString &path : paths) {
        if (IsVideoFileName(path))
            videos << path;
    }
    AddVideoFiles(videos);
}

void VideoListView::ExchangeListItems(int indexA, int indexB)
{
    setUpdatesEnabled(false);
    m_videos->Exchange(indexA, indexB);
    setUpdatesEnabled(true);
}

void VideoListView::actVideoLocalExecute()
{
    AddVideoFiles(LosslessPaths(pickVideoFiles(this, VideoFileFilters())));
}

void VideoListView::actVideoDeleteExecute()
{
    const QList<VideoEntry> &entries = m_videos->Entries();
    const bool anyChecked =
        std::any_of(entries.begin(), entries.end(), [](const VideoEntry &e) { return e.Checked; });
    if (!anyChecked) {
        DeleteHighlighted();
        return;
    }
    if (ShowMsgDlg(mtConfirmation, Caption::deleteQuestion, 0) == mrNo)
        return;
    setUpdatesEnabled(false);
    for (int i = m_videos->Count() - 1; i >= 0; --i) {
        if (m_videos->EntryAt(i).Checked)
            m_videos->Remove(i);
    }
    setUpdatesEnabled(true);
}

// With nothing checked, "Sil" (or the Delete key) means the entry the user
// is on; it goes only after a yes.
void VideoListView::DeleteHighlighted()
{
    const int index = m_videos->SelectedIndex();
    if (index < 0)
        return;
    const QString name = FileNameForDisplay(QFileInfo(m_videos->EntryAt(index).Caption).fileName());
    if (ShowMsgDlg(mtConfirmation, Caption::deleteHighlightedQuestion.arg(name), 0) == mrNo)
        return;
    m_videos->Remove(index);
}

void VideoListView::actVideoUpExecute()
{
    const int index = m_videos->SelectedIndex();
    if (index <= 0)
        return;
    ExchangeListItems(index, index - 1);
    m_videos->Select(index - 1);
}

void VideoListView::actVideoDownExecute()
{
    const int index = m_videos->SelectedIndex();
    if (index < 0 || index >= m_videos->Count() - 1)
        return;
    ExchangeListItems(index, index + 1);
    m_videos->Select(index + 1);
}

void VideoListView::actSelectAllExecute()
{
    SetAllChecks([](bool) { return true; });
}

void VideoListView::actSelectNoneExecute()
{
    SetAllChecks([](bool) { return false; });
}

void VideoListView::actSelectInvertExecute()
{
    SetAllChecks([](bool checked) { return !checked; });
}

void VideoListView::SetAllChecks(const std::function<bool(bool)> &newState)
{
    for (int i = 0; i < m_videos->Count(); ++i)
        m_videos->SetChecked(i, newState(m_videos->EntryAt(i).Checked));
}

void VideoListView::dragEnterEvent(QDragEnterEvent *event)
{
    AcceptLocalFiles(event);
}

void VideoListView::dragMoveEvent(QDragMoveEvent *event)
{
    AcceptLocalFiles(event);
}

void VideoListView::dropEvent(QDropEvent *event)
{
    if (!AcceptLocalFiles(event))
        return;
    const QStringList paths = LocalPaths(event->mimeData());
    // The probes run after the drop is finished, so the file manager is not
    // kept waiting for them.
    QMetaObject::invokeMethod(
        this, [this, paths] { VideoListDropFiles(paths); }, Qt::QueuedConnection);
}

QStringList VideoListView::MessageTexts()
{
    return {Caption::deleteQuestion, Caption::deleteHighlightedQuestion};
}
