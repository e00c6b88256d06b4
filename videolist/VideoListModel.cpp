#include "videolist/VideoListModel.h"

#include <algorithm>

VideoListModel::VideoListModel(QObject *parent) : QObject(parent) {}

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
    m_entries.append(entry);
    emit EntryAppended(Count() - 1);
}

void VideoListModel::Remove(int index)
{
    if (!IsIndex(index))
        return;
    m_entries.removeAt(index);
    // The selection stays on its entry. A removed selected entry passes it
    // to the entry that takes its place, or to the one before when it was
    // the last, as a list widget with one selected row does.
    const int selected = m_selected;
    if (index < selected)
        --m_selected;
    else if (index == selected)
        m_selected = std::min(index, Count() - 1);
    emit EntryRemoved(index);
    if (m_selected != selected)
        emit SelectionChanged(m_selected);
}

void VideoListModel::Clear()
{
    const bool hadSelection = m_selected >= 0;
    m_entries.clear();
    m_selected = -1;
    emit Cleared();
    if (hadSelection)
        emit SelectionChanged(-1);
}

void VideoListModel::Exchange(int indexA, int indexB)
{
    if (!IsIndex(indexA) || !IsIndex(indexB) || indexA == indexB)
        return;
    m_entries.swapItemsAt(indexA, indexB);
    emit EntryChanged(indexA);
    emit EntryChanged(indexB);
}

void VideoListModel::SetChecked(int index, bool checked)
{
    if (!IsIndex(index) || m_entries.at(index).Checked == checked)
        return;
    m_entries[index].Checked = checked;
    emit EntryChanged(index);
}
