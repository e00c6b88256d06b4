#pragma once

#include "RenderJob.h"
#include "ToolRunner.h"
#include "Workspace.h"

#include <QList>
#include <QObject>
#include <functional>

// What the log shows of one job.
struct RenderRow
{
    enum class State { Waiting, Running, Succeeded, Failed, Stopped, Skipped };

    QString sourcePath;
    QString outputPath;   // set when the job starts
    QString startText;    // "Başlangıç"
    QString endText;      // "Bitiş"
    QString elapsedText;  // "Süre", live while the job runs
    QString progressText; // "İşlem": the last percentage
    int expected = 0;     // expected output length in seconds, 0 while unknown
    State state = State::Waiting;
    QStringList lastLines; // a failed job: the end of ffmpeg's output
};

// Where and how the jobs of one run are written.
struct RenderTarget
{
    QString outputFolder; // as the user gave it
    QString extension;    // without a dot, e.g. "mp4"
    int timeStart = 0;    // seconds cut from the start and the end, and the
    int timeEnd = 0;      // playback speed in percent: they give each job's
    int videoSpeed = 100; // expected length
};

// Runs the render jobs one after another through the tool runner and keeps one
// row per job. Shared by the render window and the command-line front end;
// both only watch the rows change.
class RenderJobRunner : public QObject
{
    Q_OBJECT
public:
    // Asks whether a tool file is the expected build (reporting a mismatch to
    // the user itself). May throw KalvestaError when the file cannot be read.
    using ToolCheck = std::function<bool(const QString &toolName)>;

    static constexpr int failureLineCount = 12;

    RenderJobRunner(const Workspace &workspace, const QList<RenderJob> &jobs, const RenderTarget &target,
                    ToolCheck checkTool, QObject *parent = nullptr);

    bool OutputFolderExists() const;

    // Runs every job; returns when the last has ended or been skipped. A run
    // happens once: a second call does nothing.
    void Run();
    // Ends the running job's tool and skips the jobs after it.
    void Stop();

    bool HasRun() const { return m_started; }
    bool IsRunning() const { return m_running; }
    bool StopRequested() const { return m_abort; }
    int Count() const { return static_cast<int>(m_rows.size()); }
    const RenderRow &Row(int index) const { return m_rows.at(index); }
    int CountInState(RenderRow::State state) const;

signals:
    void JobEntered(int index); // the loop reached this job (its row becomes the active one)
    void RowChanged(int index);
    void Finished();

private:
    void RunJob(int index);
    ToolCommand JobCommand(int index) const;
    void EndJob(int index, const ToolRun &run, qint64 elapsedMs);

    Workspace m_workspace;
    QList<RenderJob> m_jobs;
    RenderTarget m_target;
    ToolCheck m_checkTool;
    QList<RenderRow> m_rows;
    OutputNames m_outputNames;
    ToolRunner m_tool;
    bool m_started = false;
    bool m_running = false;
    bool m_abort = false;
};
