#pragma once

#include "render/RenderJob.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// What the log shows of one job.
struct RenderRow
{
    // Incomplete: ffmpeg ended well but the output is clearly shorter than
    // expected (a damaged source); shown as "Eksik".
    enum class State { Waiting, Running, Succeeded, Failed, Stopped, Skipped, Incomplete };

    QString sourcePath;
    QString outputPath;   // the final name the job writes
    QString startText;    // "Başlangıç"
    QString endText;      // "Bitiş"
    QString elapsedText;  // "Süre", live while the job runs
    QString progressText; // the last percentage ("80%"), empty before the first report
    int percent = -1;     // the last percentage as a number, -1 before the first report
    int expected = 0;     // expected output length in seconds, 0 while unknown
    State state = State::Waiting;
    QStringList lastLines; // a failed or short job: why (for a failed run, the end of ffmpeg's
                           // output without its banner)
    QStringList notes;     // what the output leaves out of the source, told in any state
};

// The rows of one run, one per job in job order, as a table the render window
// shows and the command-line report reads. Only the job runner changes it.
class RenderJobModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { colFile, colStart, colEnd, colElapsed, colProgress, colCount };
    enum Role {
        StateRole = Qt::UserRole + 1, // RenderRow::State as int
        StartRole,                    // start time text
        EndRole,                      // end time text
        ElapsedRole,                  // elapsed time text
        PercentRole,                  // int: 100 for a finished job, -1 before the first report
        LastLinesRole,                // QStringList: why a job failed (empty otherwise)
        SourcePathRole,
        OutputPathRole,
        ExpectedRole, // int: expected output length in seconds
    };

    explicit RenderJobModel(QObject *parent = nullptr);

    void SetJobs(const QList<RenderJob> &jobs);
    void SetRow(int index, const RenderRow &row);

    int Count() const { return static_cast<int>(m_rows.size()); }
    const RenderRow &Row(int index) const { return m_rows.at(index); }
    int CountInState(RenderRow::State state) const;

    // What "İşlem" says: the percentage while running, "100%" for a finished
    // job, "Hata", "Eksik", "Durduruldu" and "Atlandı" (never ran) for the
    // others; nothing for a job still waiting.
    static QString ProgressText(const RenderRow &row);
    // Why a job failed or ended short, as one text; empty for every other job.
    static QString DetailsText(const RenderRow &row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant DisplayText(const RenderRow &row, int column) const;
    QVariant ToolTip(const RenderRow &row, int column) const;

    QList<RenderRow> m_rows;
};
