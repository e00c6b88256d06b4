#pragma once

#include "videolist/VideoListModel.h"

#include <QStringList>
#include <QTreeView>
#include <functional>

class ProbeQueue;
struct Workspace;

// The add dialog's file filters: every kind the program takes first, each in
// any letter case, then the classic four kinds, then any file at all.
QString VideoFileFilters();

// The main window's list of source videos: a view of the list's model, one
// row per entry with its path, duration, type, size and resolution, and a
// check box. The list order is the render order; the selected row is the
// one preview and thumbnail use. The model holds the entries and the
// selection; the user's clicks on a row or its check box go to the model,
// and the model's changes show on the rows.
class VideoListView : public QTreeView
{
    Q_OBJECT
public:
    // The texts of the messages and questions it shows, each "%1" unfilled:
    // the message dialog is tried with every one.
    static QStringList MessageTexts();
    // The workspace must outlive the list; its tools probe every added file.
    explicit VideoListView(const Workspace *workspace, QWidget *parent = nullptr);

    // The entries and the selection, which everything else reads.
    VideoListModel &Videos() const { return *m_videos; }
    // How many ffprobe runs go at once for the files added from now on.
    void SetProbeCount(int count);

    // Probes the file and appends its entry; a path that names no file (a
    // folder does not count) adds nothing.
    void AddVideoFile(const QString &AFileName);
    // Probes the files, several at a time, and appends each whole entry, the
    // files taken together in their natural order (klip_2 before klip_10);
    // returns at once. The window handles its events throughout and between
    // any two entries.
    void AddVideoFiles(const QStringList &paths);
    // Ends the running probes at once; the files not yet appended are not.
    void StopAdding();
    // The dropped local paths: only the video kinds of IsVideoFileName. A
    // drop's names, like the dialog's, are taken as the bytes they stand for
    // (FileNameCodec).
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
    void FollowModelChanges();

    // The model's selection, shown on the rows.
    void ShowSelection();
    // The user's highlighting of a row, passed to the model.
    void TakeSelection();

    VideoListModel *m_videos;
    ProbeQueue *m_probes;
    // Set while the rows follow a change of the model: the view's own
    // selection signals then report no choice of the user's.
    bool m_followingModel = false;
};
