#pragma once

#include "videolist/VideoEntry.h"

#include <QAbstractTableModel>
#include <QList>

// The video list's contents as a table: the entries in render order, their
// check marks and the one entry the user has selected. The list view shows
// it and passes the user's clicks back; preview, thumbnail, render and the
// command line read the entries and the selection from here, so they work
// the same with or without a window.
class VideoListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { colName, colDuration, colType, colSize, colResolution, colCount };
    enum Role {
        ReadableRole = Qt::UserRole + 1, // bool: ffprobe could read the file
    };

    explicit VideoListModel(QObject *parent = nullptr);

    const QList<VideoEntry> &Entries() const { return m_entries; }
    int Count() const { return int(m_entries.size()); }
    // An empty entry for an index outside the list.
    VideoEntry EntryAt(int index) const;
    int SelectedIndex() const { return m_selected; } // -1 when none
    // An index outside the list selects none.
    void Select(int index);
    // The entry a one-entry command works on: the selected one, or the only
    // one, which then becomes selected; -1 when there is none.
    int TargetIndex();

    void Append(const VideoEntry &entry);
    // A removed selected entry passes the selection on to its neighbour.
    void Remove(int index);
    void Clear();
    // Swaps two entries, check marks included; the selection stays at its index.
    void Exchange(int indexA, int indexB);
    void SetChecked(int index, bool checked);

    // The texts of one entry's columns, formatted from its typed values.
    static QString ColumnText(const VideoEntry &entry, int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void SelectionChanged(int index);

private:
    bool IsIndex(int index) const { return index >= 0 && index < Count(); }
    QVariant ToolTip(const VideoEntry &entry, int column) const;
    void RowChanged(int index);

    QList<VideoEntry> m_entries;
    int m_selected = -1;
};
