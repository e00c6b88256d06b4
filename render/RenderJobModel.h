#pragma once

#include "render/RenderJob.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// What the log shows of one job.
struct RenderRow
{
    // Incomplete: ffmpeg ended well but the output is shorter than the
    // content (a damaged or cut source); shown as "Eksik". Warning: the output
    // is complete, but the source was damaged or held less than its header
    // claimed; shown as "Uyarı". Both keep their output (never replacing an
    // earlier file).
    enum class State { Waiting, Running, Succeeded, Failed, Stopped, Skipped, Incomplete, Warning };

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

// How the window and the report show a row's state: one entry per state.
struct RenderStateLook
{
    RenderRow::State state;
    QString progress; // what "İşlem" says; empty: the percentage so far
    QString word;     // the word the command line tells an ended job by; empty while it runs
    QString
        countLabel; // the overview's count of rows in this state, "%1" the number; empty: not counted alone
    QString barColour;  // the colour of the bar in "İşlem" ("#rrggbb")
    QString outputNote; // the line under the file's name, "%1" the output file's name
    bool finished;      // the job has run to its end, well or not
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
        ExpectedRole,   // int: expected output length in seconds
        BarColourRole,  // QString: the bar's colour in "İşlem" ("#rrggbb")
        OutputNoteRole, // QString: what became of the output, for the line under the file's name
    };

    explicit RenderJobModel(QObject *parent = nullptr);

    void SetJobs(const QList<RenderJob> &jobs);
    void SetRow(int index, const RenderRow &row);

    int Count() const { return static_cast<int>(m_rows.size()); }
    const RenderRow &Row(int index) const { return m_rows.at(index); }
    int CountInState(RenderRow::State state) const;

    // What "İşlem" says: the percentage while running, "100%" for a finished
    // job, "Uyarı", "Eksik", "Hata", "Durduruldu" and "Atlandı" (never ran)
    // for the others; nothing for a job still waiting.
    static QString ProgressText(const RenderRow &row);
    // The word the command line tells an ended job's state by: "tamam",
    // "uyarı", "eksik", "Hata", "durduruldu", "atlandı".
    static QString StateWord(RenderRow::State state);
    // The look of a state; every state has one.
    static const RenderStateLook &Look(RenderRow::State state);
    static const QList<RenderStateLook> &Looks();
    // The states a job ends in, in the order a run's end counts them: "tamam",
    // "uyarı", "eksik", "Hata", "durduruldu", "atlandı".
    static const QList<RenderRow::State> &EndStates();
    // The jobs that have run to their end, well or not.
    int FinishedCount() const;
    // Why a job failed, ended short or was warned about, as one text; empty
    // for every other job.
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
