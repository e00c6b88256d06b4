#include "videolist/VideoListView.h"

#include "base/MsgDlg.h"
#include "base/Workspace.h"
#include "videolist/EntryNote.h"
#include "videolist/MediaProbe.h"
#include "videolist/ProbeQueue.h"
#include "videolist/VideoFileName.h"
#include "videolist/VideoListModel.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QStyle>
#include <QUrl>

namespace {
namespace Caption {
const QStringList columns = {QStringLiteral("Dosya Adı"), QStringLiteral("Süre"), QStringLiteral("Tür"),
                             QStringLiteral("Dosya Boyutu"), QStringLiteral("Çözünürlük")};
const QString allVideos = QStringLiteral("Tüm video dosyaları");
// Upper-case patterns too: the file system tells CLIP.MP4 from clip.mp4.
const QString fourKinds = QStringLiteral("Video Dosyaları (*.mp4 *.mkv *.avi *.flv *.MP4 *.MKV *.AVI *.FLV);;"
                                         "mp4  (*.mp4 *.MP4);;mkv (*.mkv *.MKV);;avi (*.avi *.AVI);;"
                                         "flv (*.flv *.FLV)");
const QString allFiles = QStringLiteral("Tüm dosyalar (*)");
const QString deleteQuestion = QStringLiteral("Seçili videolar listeden çıkartılsın mı?");
const QString deleteHighlightedQuestion =
    QStringLiteral("İşaretli video yok. Vurgulanan video listeden çıkartılsın mı?\n%1");
const QString unreadable = QStringLiteral("Bu dosya okunamadı.");
} // namespace Caption

enum Column { colName, colDuration, colType, colSize, colResolution };
constexpr int fixedColumnWidth = 90;

// Every kind the program takes first, each in any letter case, then the
// classic four kinds, then any file at all.
QString VideoFilters()
{
    QStringList patterns;
    for (const QString &extension : VideoExtensions())
        patterns << AnyCasePattern(extension);
    return Caption::allVideos + QStringLiteral(" (") + patterns.join(u' ') + QStringLiteral(");;") +
           Caption::fourKinds + QStringLiteral(";;") + Caption::allFiles;
}

QStringList defaultPickVideoFiles(QWidget *parent, const QString &filters)
{
    // The any-case patterns are for the dialog, not for reading.
    return QFileDialog::getOpenFileNames(parent, QString(), QString(), filters, nullptr,
                                         QFileDialog::HideNameFilterDetails);
}

// A file ffprobe could not read keeps its row, marked so the fallback texts
// are not taken for the file's own; a readable one tells its note (HDR).
void MarkReadable(QTreeWidgetItem *item, const VideoEntry &entry)
{
    const bool readable = entry.readable;
    const QIcon mark = readable ? QIcon() : QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    item->setIcon(colName, mark);
    for (int column = colName; column <= colResolution; ++column)
        item->setToolTip(column, readable ? EntryNote(entry) : Caption::unreadable);
}

// The columns are formatted from the typed values, so the list shows what
// the rest of the program works with.
void WriteEntry(QTreeWidgetItem *item, const VideoEntry &entry)
{
    item->setText(colName, entry.Caption);
    item->setText(colDuration, DurationText(entry.seconds));
    item->setText(colType, entry.typeText);
    item->setText(colSize, SizeText(entry.bytes));
    item->setText(colResolution, ResolutionText(entry));
    item->setCheckState(colName, entry.Checked ? Qt::Checked : Qt::Unchecked);
    MarkReadable(item, entry);
}

QStringList LocalPaths(const QMimeData *data)
{
    QStringList paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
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
    head->setSectionResizeMode(colName, QHeaderView::Stretch);
    for (int column = colDuration; column <= colResolution; ++column) {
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
    : QTreeWidget(parent), pickVideoFiles(defaultPickVideoFiles), m_model(new VideoListModel(this)),
      m_probes(new ProbeQueue(*workspace, DefaultProbeCount(), this))
{
    connect(m_probes, &ProbeQueue::EntryReady, m_model, &VideoListModel::Append);
    connect(m_model, &VideoListModel::EntryAppended, this, &VideoListView::ShowAppended);
    connect(m_model, &VideoListModel::EntryChanged, this, &VideoListView::ShowChanged);
    connect(m_model, &VideoListModel::EntryRemoved, this, &VideoListView::ShowRemoved);
    connect(m_model, &VideoListModel::Cleared, this, &VideoListView::ShowCleared);
    connect(m_model, &VideoListModel::SelectionChanged, this, &VideoListView::ShowSelection);
    connect(this, &QTreeWidget::itemChanged, this, &VideoListView::TakeCheckMark);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &VideoListView::TakeSelection);

    setObjectName(QStringLiteral("VideoList"));
    setHeaderLabels(Caption::columns);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);

    ArrangeColumns(header());
    KeepSelectionVisible(this);
}

QList<VideoEntry> VideoListView::Entries() const
{
    return m_model->Entries();
}

int VideoListView::Count() const
{
    return m_model->Count();
}

int VideoListView::SelectedIndex() const
{
    return m_model->SelectedIndex();
}

void VideoListView::SelectIndex(int index)
{
    m_model->Select(index);
    // Shown and scrolled to even when it was selected already.
    ShowSelection();
}

int VideoListView::TargetIndex()
{
    return m_model->TargetIndex();
}

VideoEntry VideoListView::EntryAt(int index) const
{
    return m_model->EntryAt(index);
}

void VideoListView::AppendEntry(const VideoEntry &entry)
{
    m_model->Append(entry);
}

void VideoListView::Clear()
{
    m_model->Clear();
}

void VideoListView::ShowAppended(int index)
{
    auto *item = new QTreeWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                   Qt::ItemNeverHasChildren);
    WriteEntry(item, m_model->EntryAt(index));
    const QScopedValueRollback showing(m_showingModel, true);
    insertTopLevelItem(index, item);
}

void VideoListView::ShowChanged(int index)
{
    QTreeWidgetItem *item = topLevelItem(index);
    if (!item)
        return;
    const QScopedValueRollback showing(m_showingModel, true);
    WriteEntry(item, m_model->EntryAt(index));
}

void VideoListView::ShowRemoved(int index)
{
    {
        const QScopedValueRollback showing(m_showingModel, true);
        delete takeTopLevelItem(index);
    }
    ShowSelection();
}

void VideoListView::ShowCleared()
{
    const QScopedValueRollback showing(m_showingModel, true);
    clear();
}

void VideoListView::ShowSelection()
{
    const QScopedValueRollback showing(m_showingModel, true);
    QTreeWidgetItem *item = topLevelItem(m_model->SelectedIndex());
    if (!item) {
        clearSelection();
        return;
    }
    setCurrentItem(item);
    scrollToItem(item);
}

void VideoListView::TakeCheckMark(QTreeWidgetItem *item, int column)
{
    if (m_showingModel || column != colName)
        return;
    m_model->SetChecked(indexOfTopLevelItem(item), item->checkState(colName) == Qt::Checked);
}

void VideoListView::TakeSelection()
{
    if (!m_showingModel)
        m_model->Select(HighlightedRow());
}

int VideoListView::HighlightedRow() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void VideoListView::AddVideoFile(const QString &AFileName)
{
    AddVideoFiles({AFileName});
}

void VideoListView::AddVideoFiles(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        if (QFileInfo(path).isFile())
            files << path;
    }
    if (files.isEmpty())
        return;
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
    m_model->Exchange(indexA, indexB);
    setUpdatesEnabled(true);
}

void VideoListView::actVideoLocalExecute()
{
    AddVideoFiles(pickVideoFiles(this, VideoFilters()));
}

void VideoListView::actVideoDeleteExecute()
{
    const QList<VideoEntry> entries = Entries();
    const bool anyChecked =
        std::any_of(entries.begin(), entries.end(), [](const VideoEntry &e) { return e.Checked; });
    if (!anyChecked) {
        DeleteHighlighted();
        return;
    }
    if (ShowMsgDlg(mtConfirmation, Caption::deleteQuestion, 0) == mrNo)
        return;
    setUpdatesEnabled(false);
    for (int i = Count() - 1; i >= 0; --i) {
        if (m_model->EntryAt(i).Checked)
            m_model->Remove(i);
    }
    setUpdatesEnabled(true);
}

// With nothing checked, "Sil" (or the Delete key) means the entry the user
// is on; it goes only after a yes.
void VideoListView::DeleteHighlighted()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    const QString name = QFileInfo(EntryAt(index).Caption).fileName();
    if (ShowMsgDlg(mtConfirmation, Caption::deleteHighlightedQuestion.arg(name), 0) == mrNo)
        return;
    m_model->Remove(index);
}

void VideoListView::actVideoUpExecute()
{
    const int index = SelectedIndex();
    if (index <= 0)
        return;
    ExchangeListItems(index, index - 1);
    SelectIndex(index - 1);
}

void VideoListView::actVideoDownExecute()
{
    const int index = SelectedIndex();
    if (index < 0 || index >= Count() - 1)
        return;
    ExchangeListItems(index, index + 1);
    SelectIndex(index + 1);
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
    for (int i = 0; i < Count(); ++i)
        m_model->SetChecked(i, newState(m_model->EntryAt(i).Checked));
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
