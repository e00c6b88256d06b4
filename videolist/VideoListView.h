#pragma once

#include "videolist/VideoEntry.h"

class ProbeQueue;
struct Workspace;

#include <QList>
#include <QStringList>
#include <QTreeWidget>
#include <functional>

// The main window's list of source videos: one row per file with its path,
// duration, type, size and resolution, and a check box. The list order is
// the render order; the selected row is the one preview and thumbnail use.
class VideoListView : public QTreeWidget
{
    Q_OBJECT
public:
    // The workspace must outlive the list; its tools probe every added file.
    explicit VideoListView(const Workspace *workspace, QWidget *parent = nullptr);

    QList<VideoEntry> Entries() const;
    int Count() const;
    int SelectedIndex() const; // -1 when none
    void SelectIndex(int index);
    // The entry a one-entry command works on: the highlighted one, or the
    // only one, which then becomes highlighted; -1 when there is none.
    int TargetIndex();
    VideoEntry EntryAt(int index) const;
    void AppendEntry(const VideoEntry &entry);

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
    // IsVideoFileName.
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
    const Workspace *FWorkspace;
    ProbeQueue *FProbes;
};
