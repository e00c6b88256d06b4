#pragma once

#include "videolist/VideoEntry.h"

#include <QList>
#include <QObject>

// The video list's contents: the entries in render order and the one entry
// the user has selected. The list widget shows it and passes the user's
// clicks back; preview, thumbnail and render read the entries and the
// selection from here, so they work the same with or without a window.
class VideoListModel : public QObject
{
    Q_OBJECT
public:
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

signals:
    void EntryAppended(int index);
    // The entry at the index is another one now or has another check mark.
    void EntryChanged(int index);
    void EntryRemoved(int index);
    void Cleared();
    void SelectionChanged(int index);

private:
    bool IsIndex(int index) const { return index >= 0 && index < Count(); }

    QList<VideoEntry> m_entries;
    int m_selected = -1;
};
