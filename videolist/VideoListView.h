#pragma once

#include "videolist/VideoEntry.h"

class ProbeQueue;
class VideoListModel;
struct Workspace;

#include <QList>
#include <QStringList>
#include <QTreeWidget>
#include <functional>

// The main window's list of source videos: one row per file with its path,
// duration, type, size and resolution, and a check box. The list order is
// the render order; the selected row is the one preview and thumbnail use.
// The rows show the list's model, which holds the entries and the selection;
// the user's clicks on a row or its check box go to the model.
class VideoListView : public QTreeWidget
{
    Q_OBJECT
public:
    // The workspace must outlive the list; its tools probe every added file.
    explicit VideoListView(const Workspace *workspace, QWidget *parent = nullptr);

    VideoListModel &Model() const { return *m_model; }

    QList<VideoEntry> Entries() const;
    int Count() const;
    int SelectedIndex() const; // -1 when none
    void SelectIndex(int index);
    // The entry a one-entry command works on: the highlighted one, or the
    // only one, which then becomes highlighted; -1 when there is none.
    int TargetIndex();
    VideoEntry EntryAt(int index) const;
    void AppendEntry(const VideoEntry &entry);
    // Empties the list (the rows follow the model; QTreeWidget::clear would not).
    void Clear();

    // Probes the file and appends its entry; a path that names no file (a
    // folder does not count) adds nothing.
    void AddVideoFile(const QString &AFileName);
    // Probes the files, several at a time, and appends each whole entry in
    // the files' order; returns when the last is appended. The window handles
    // its events throughout and between any two entries.
    void AddVideoFiles(const QStringList &paths);
    // Ends the running probes at once; the files not yet appended are not.
    void StopAdding();
    // The dropped local paths, in dropped order: only the video kinds of
    // IsVideoFileName. A drop's names, like the dialog's, are taken as the
    // bytes they stand for (FileNameCodec).
    void VideoListDropFiles(const QStringList &paths);
    // Swaps the whole contents of two rows; the selection stays in place.
    void ExchangeListItems(int indexA, int indexB);

    void actVideoLocalExecute();
    void actVideoDeleteExecute();
    void actVideoUpExecute();
    void actVideoDownExecute();
    void actSelectAllExecute();
    void actSelectNoneExecute();
    void actSelectInvertExecute();

    // Where the video files are asked for, with the given name filters: the
    // platform's file dialog by default. Returns the chosen paths in the
    // dialog's order, none on cancel.
    std::function<QStringList(QWidget *parent, const QString &filters)> pickVideoFiles;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void DeleteHighlighted();
    void SetAllChecks(const std::function<bool(bool)> &newState);

    // The model's changes, shown on the rows.
    void ShowAppended(int index);
    void ShowChanged(int index);
    void ShowRemoved(int index);
    void ShowCleared();
    void ShowSelection();
    // The user's changes on the rows, passed to the model.
    void TakeCheckMark(QTreeWidgetItem *item, int column);
    void TakeSelection();
    int HighlightedRow() const;

    VideoListModel *m_model;
    ProbeQueue *m_probes;
    // Set while the rows are rewritten from the model: the tree's own
    // signals then report no change of the user's.
    bool m_showingModel = false;
};
