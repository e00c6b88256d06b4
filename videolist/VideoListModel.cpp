#include "videolist/VideoListModel.h"

#include "videolist/EntryNote.h"

#include "tools/FileNameCodec.h"
#include "videolist/MediaProbe.h"
#include "videolist/VideoFileName.h"

#include <QStringList>
#include <algorithm>

namespace {
namespace Caption {
const QStringList columns = {QStringLiteral("Dosya Adı"), QStringLiteral("Süre"), QStringLiteral("Tür"),
                             QStringLiteral("Dosya Boyutu"), QStringLiteral("Çözünürlük")};
const QString unreadable = QStringLiteral("Bu dosya okunamadı.");
} // namespace Caption
} // namespace

VideoListModel::VideoListModel(QObject *parent) : QAbstractTableModel(parent) {}

VideoEntry VideoListModel::EntryAt(int index) const
{
    return IsIndex(index) ? m_entries.at(index) : VideoEntry{};
}

void VideoListModel::Select(int index)
{
    const int selected = IsIndex(index) ? index : -1;
    if (selected == m_selected)
        return;
    m_selected = selected;
    emit SelectionChanged(m_selected);
}

int VideoListModel::TargetIndex()
{
    if (Count() == 1)
        Select(0);
    return m_selected;
}

void VideoListModel::Append(const VideoEntry &entry)
{
    beginInsertRows({}, Count(), Count());
    m_entries.append(entry);
    endInsertRows();
}

void VideoListModel::Remove(int index)
{
    if (!IsIndex(index))
        return;
    beginRemoveRows({}, index, index);
    m_entries.removeAt(index);
    // The selection stays on its entry. A removed selected entry passes it
    // to the entry that takes its place, or to the one before when it was
    // the last, as a list widget with one selected row does.
    const int selected = m_selected;
    if (index < selected)
        --m_selected;
    else if (index == selected)
        m_selected = std::min(index, Count() - 1);
    endRemoveRows();
    if (m_selected != selected)
        emit SelectionChanged(m_selected);
}

void VideoListModel::Clear()
{
    const bool hadSelection = m_selected >= 0;
    beginResetModel();
    m_entries.clear();
    m_selected = -1;
    endResetModel();
    if (hadSelection)
        emit SelectionChanged(-1);
}

void VideoListModel::Exchange(int indexA, int indexB)
{
    if (!IsIndex(indexA) || !IsIndex(indexB) || indexA == indexB)
        return;
    m_entries.swapItemsAt(indexA, indexB);
    RowChanged(indexA);
    RowChanged(indexB);
}

void VideoListModel::SetChecked(int index, bool checked)
{
    if (!IsIndex(index) || m_entries.at(index).Checked == checked)
        return;
    m_entries[index].Checked = checked;
    emit dataChanged(this->index(index, colName), this->index(index, colName), {Qt::CheckStateRole});
}

void VideoListModel::RowChanged(int index)
{
    emit dataChanged(this->index(index, 0), this->index(index, colCount - 1));
}

// The columns are formatted here, from the typed values, so the list and
// `kalvesta-cli probe` show what the rest of the program works with. A name
// shows a byte that is no UTF-8 as U+FFFD, as file managers do.
QString VideoListModel::ColumnText(const VideoEntry &entry, int column)
{
    switch (column) {
    case colName:
        return FileNameForDisplay(entry.Caption);
    case colDuration:
        return DurationText(entry.seconds);
    case colType:
        return FileNameForDisplay(TypeText(entry.Caption));
    case colSize:
        return SizeText(entry.bytes);
    case colResolution:
        return ResolutionText(entry);
    default:
        return {};
    }
}

int VideoListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count();
}

int VideoListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(colCount);
}

// The name column may be cut short in a narrow window: its tooltip holds the
// whole path. A file ffprobe could not read keeps its row, and every column
// says so, so its fallback texts are not taken for the file's own.
QVariant VideoListModel::ToolTip(const VideoEntry &entry, int column) const
{
    QStringList lines;
    if (column == colName)
        lines << FileNameForDisplay(entry.Caption);
    if (!entry.readable)
        lines << Caption::unreadable;
    else if (const QString note = EntryNote(entry); !note.isEmpty())
        lines << note;
    return lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
}

QVariant VideoListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const VideoEntry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return ColumnText(entry, index.column());
    case Qt::ToolTipRole:
        return ToolTip(entry, index.column());
    case Qt::CheckStateRole:
        return index.column() == colName ? QVariant(int(entry.Checked ? Qt::Checked : Qt::Unchecked))
                                         : QVariant();
    case ReadableRole:
        return entry.readable;
    default:
        return {};
    }
}

bool VideoListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != colName ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

// Nothing is edited in place; the name column carries the check box.
Qt::ItemFlags VideoListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == colName)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant VideoListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= colCount)
        return {};
    return Caption::columns.at(section);
}
