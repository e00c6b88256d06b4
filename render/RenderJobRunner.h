#pragma once

#include "app/Workspace.h"
#include "render/OutputVerdict.h"
#include "render/RenderBatch.h"
#include "render/RenderJob.h"
#include "render/RenderJobModel.h"
#include "tools/ToolRunner.h"

#include <QList>
#include <QObject>

class RenderProgress;
#include <functional>
#include <memory>
#include <optional>

// Runs the render jobs one after another through the tool runner and keeps one
// row per job in its model. Shared by the render window and the command-line
// front end; both only watch the rows change. Each job writes into a hidden
// temporary file that replaces the final name only when the job has finished;
// a failed or stopped job removes it, so earlier results and sources stay as
// they were.
class RenderJobRunner : public QObject
{
    Q_OBJECT
public:
    // Asks whether a tool file is the expected build (reporting a mismatch to
    // the user itself). May throw KalvestaError when the file cannot be read.
    using ToolCheck = std::function<bool(const QString &toolName)>;

    static constexpr int failureLineCount = 12;

    RenderJobRunner(const Workspace &workspace, const RenderBatch &batch, ToolCheck checkTool,
                    QObject *parent = nullptr);
    // Jobs made elsewhere: jobs without an output path get one here, with the
    // same protection of sources and earlier outputs as a batch gives.
    RenderJobRunner(const Workspace &workspace, const QList<RenderJob> &jobs, const RenderTarget &target,
                    ToolCheck checkTool, QObject *parent = nullptr);

    // For a run whose files are still being probed (a batch made from the
    // source paths): called when the loop reaches a job, after the tool check,
    // to get the job's ffmpeg arguments and its source's length (the rest of
    // the job given is not used). It may wait, handling events (the running
    // probes', a stop's). Nothing (the probes were stopped) stops the run as
    // Stop() does: this job and the rest are skipped.
    using ArgumentSource = std::function<std::optional<RenderJob>(int index)>;
    void SetArgumentSource(ArgumentSource source) { m_argumentSource = std::move(source); }

    bool OutputFolderExists() const;

    // Runs every job; returns when the last has ended or been skipped. A run
    // happens once: a second call does nothing. The batch's picture copies
    // are let go when the run ends with nothing to run again. First the
    // output folders are swept of the temporary files that killed programs
    // left there. A job whose trims leave nothing of its source fails without
    // running; a job succeeds only when its output is sound (OutputVerdict),
    // and ends "Eksik" when it is clearly shorter than expected. A failure
    // users meet is told first in one Turkish sentence (FailureReasons).
    void Run();
    // After a run: the jobs that failed, ended short ("Eksik"), were stopped
    // or were skipped.
    QList<int> JobsToRunAgain() const;
    // Runs those jobs again, in job order, with the same arguments and output
    // names as before; returns when the last has ended. Does nothing while a
    // run goes on or before the first.
    void RunAgain();
    // Ends the running job's tool and skips the jobs after it.
    void Stop();

    bool HasRun() const { return m_started; }
    bool IsRunning() const { return m_running; }
    // The run has ended (normally or by an error): nothing runs any more.
    bool IsFinished() const { return m_started && !m_running; }
    bool StopRequested() const { return m_abort; }
    int Count() const { return m_model->Count(); }
    const RenderRow &Row(int index) const { return m_model->Row(index); }
    int CountInState(RenderRow::State state) const { return m_model->CountInState(state); }
    RenderJobModel *Model() const { return m_model; }

signals:
    void JobEntered(int index); // the loop reached this job (its row becomes the active one)
    void RowChanged(int index);
    void Finished();

private:
    void Init();
    void RunJobs(const QList<int> &indexes);
    void RunEnded();
    void SetRow(int index, const RenderRow &row);
    void SweepOutputFolders() const;
    void FetchArguments(int index);
    bool RefuseTrim(int index);
    void RunJob(int index);
    ToolCommand JobCommand(int index, const QString &outputPath) const;
    OutputVerdict Verdict(int index, const ToolRun &run, const QString &temporaryPath,
                          const RenderProgress &progress) const;
    QStringList LeadWithPlainReason(int index, const ToolRun &run, const QStringList &reason) const;
    void EndJob(int index, const ToolRun &run, const OutputVerdict &verdict, const QString &temporaryPath,
                qint64 elapsedMs);
    QStringList FailureReason(const ToolRun &run) const;

    Workspace m_workspace;
    QList<RenderJob> m_jobs;
    RenderTarget m_target;
    ToolCheck m_checkTool;
    ArgumentSource m_argumentSource;
    std::shared_ptr<const OverlayCopies> m_pictures;
    RenderJobModel *m_model;
    ToolRunner m_tool;
    bool m_started = false;
    bool m_running = false;
    bool m_abort = false;
};
