#pragma once

#include "base/Workspace.h"
#include "render/OutputClaim.h"
#include "render/OutputVerdict.h"
#include "render/RenderBatch.h"
#include "render/RenderJob.h"
#include "render/RenderJobModel.h"
#include "tools/ToolRun.h"

#include <QList>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class RenderProgress;
struct ToolCommand;

// Runs the render jobs in list order, one at a time or several at once, and
// keeps one row per job in its model. Shared by the render window and the
// command-line front end; both only watch the rows change. Nothing here
// waits: each job's ffmpeg is a ToolProcess, and its end starts the next job,
// so the caller's event loop keeps turning all through the run. Each job
// writes into a hidden temporary file that replaces the final name only when
// the job has finished; a failed or stopped job removes it, so earlier results
// and sources stay as they were. Every output name is decided when the runner
// is made and claimed on its folder when the run starts, in job order, before
// any job starts (OutputClaim.h): a name another run or shard holds, or a
// file that appeared under a name that was to be new, gives the job the next
// free name. Running jobs side by side changes neither the names nor the
// protection of sources and earlier outputs.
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
    // Running jobs end with the runner (their tools and temporary files).
    ~RenderJobRunner() override;

    // For a run whose files are still being probed (a batch made from the
    // source paths): asked when the run reaches a job, after the tool check,
    // for the job's ffmpeg arguments and its source's length (the rest of the
    // job given is not used). It must not wait: nothing means "not yet", and
    // the run holds the job (and those after it) until ArgumentsMayBeReady()
    // is called. A stop meanwhile skips this job and the rest.
    using ArgumentSource = std::function<std::optional<RenderJob>(int index)>;
    void SetArgumentSource(ArgumentSource source) { m_argumentSource = std::move(source); }
    void ArgumentsMayBeReady();

    // How many jobs run at once (at least 1, the default: one after another).
    void SetParallelJobs(int count) { m_parallel = qMax(1, count); }
    int ParallelJobs() const { return m_parallel; }

    bool OutputFolderExists() const;

    // Starts the run and returns; Finished tells when the last job has ended
    // or been skipped (it may come before Run() returns, when no job had to
    // run). A run happens once: a second call does nothing. An error of a
    // tool check before any job runs is thrown from here; a later one ends
    // the run as a stop does and is told through RunError. The batch's picture copies
    // are let go when the run ends. First the output folders are swept of
    // the temporary files that killed programs left there. A job whose trims
    // leave nothing of its source fails without running; a job succeeds only
    // when its output is sound (OutputVerdict), and ends "Eksik" when it is
    // clearly shorter than expected. A failure users meet is told first in
    // one Turkish sentence (FailureReasons); the picture copies stay while a
    // job may still run again.
    void Run();
    // After a run: the jobs that failed, ended short ("Eksik"), were stopped
    // or were skipped.
    QList<int> JobsToRunAgain() const;
    // Starts those jobs again, in job order, with the same arguments and
    // output names as before, and returns; Finished tells when the last has
    // ended. Does nothing while a run goes on or before the first.
    void RunAgain();
    // Ends every running job's tool and skips the jobs not started yet; a
    // stop before Run() skips every job.
    void Stop();
    int RunningJobs() const { return int(m_active.size()); }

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
    void JobEntered(int index); // the run reached this job (its row becomes the active one)
    void RowChanged(int index);
    void RunError(const QString &text);
    // Every output name of the jobs about to run is claimed on its folder
    // (Run and RunAgain, before the first of them starts): from here on the
    // rows name the files the jobs write, numbers included.
    void NamesClaimed();
    void Finished();

private:
    struct ActiveJob;
    void Init();
    void SetRow(int index, const RenderRow &row);
    void SweepOutputFolders() const;
    void Dispatch();
    void DispatchReported();
    bool EnterJob(int index);
    bool FetchArguments(int index);
    bool RefuseTrim(int index);
    void ClaimNames();
    bool KeepOutput(int index, RenderRow &row, const QString &temporaryPath);
    void StartJob(int index);
    void StartMeasuring(ActiveJob *job);
    void MeasuringEnded(ActiveJob *job, const ToolRun &run);
    void StartRender(ActiveJob *job, const QStringList &arguments);
    void SyncThenEnd(ActiveJob *job, const ToolRun &run);
    void JobEnded(ActiveJob *job, const ToolRun &run, const OutputVerdict &verdict);
    void EndRunWhenIdle();
    ToolCommand JobCommand(const QStringList &arguments, const QString &outputPath) const;
    OutputVerdict Verdict(int index, const ToolRun &run, const QString &temporaryPath,
                          const RenderProgress &progress, const QString &notSynced) const;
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
    std::vector<std::unique_ptr<ActiveJob>> m_active;
    HeldClaims m_claims; // the output names of the jobs of this pass not ended yet
    int m_parallel = 1;
    QList<int> m_order; // the jobs of this pass: all, or those run again
    int m_next = 0;     // the first of m_order not started, refused or skipped yet
    int m_entered = -1; // the last job JobEntered was sent for
    bool m_dispatching = false;
    bool m_started = false;
    bool m_running = false;
    bool m_abort = false;
    // Handing the outputs to the disk: a slow or stalled device holds up
    // these threads, never the window's or the other jobs' events.
    QThreadPool m_disk;
};
