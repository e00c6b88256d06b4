#include "videolist/ProbeQueue.h"

#include "base/Workspace.h"
#include "tools/ToolProcess.h"
#include "videolist/MediaProbe.h"

#include <QPointer>
#include <QThread>

struct ProbeQueue::Job
{
    QString path;
    ProbeCache::Ticket ticket;
    std::unique_ptr<ToolProcess> process; // while it runs
    bool done = false;
    VideoEntry entry;
};

int DefaultProbeCount()
{
    return qMax(1, QThread::idealThreadCount());
}

ProbeQueue::ProbeQueue(const Workspace &workspace, int parallel, QObject *parent)
    : QObject(parent), FWorkspace(workspace), FCache(workspace.folders.ProbeCacheDir),
      FParallel(qMax(1, parallel))
{
    // Entries go out one per timer pass, never straight from a finished run:
    // the event loop lets posted events and other ready processes go before
    // timers, and a timer started now comes after every timer already due,
    // so the window handles all kinds of events between two entries.
    FHandOut.setSingleShot(true);
    FHandOut.setInterval(0);
    connect(&FHandOut, &QTimer::timeout, this, &ProbeQueue::HandOut);
}

ProbeQueue::~ProbeQueue()
{
    QSignalBlocker quiet(this);
    Stop();
}

qint64 ProbeQueue::Add(const QStringList &paths)
{
    for (const QString &path : paths) {
        auto job = std::make_unique<Job>();
        job->path = path;
        FJobs.push_back(std::move(job));
        ++FAdded;
    }
    StartProbes();
    return FAdded;
}

void ProbeQueue::Stop()
{
    if (FJobs.empty())
        return;
    // A probe writes nothing, so there is nothing to let it finish: dropping
    // a run's process ends its group hard.
    FDone += qint64(FJobs.size());
    FJobs.clear();
    FRunning = 0;
    emit Idle();
}

void ProbeQueue::SetParallel(int parallel)
{
    FParallel = qMax(1, parallel);
    StartProbes();
}

void ProbeQueue::StartProbe(Job &job)
{
    const ToolCommand command = MediaProbeCommand(FWorkspace, job.path);
    job.ticket = FCache.Look(command, job.path);
    if (const std::optional<ToolRun> remembered = FCache.Find(job.ticket)) {
        Ready(job, *remembered);
        return;
    }
    job.process = std::make_unique<ToolProcess>();
    ++FRunning;
    Job *target = &job;
    connect(job.process.get(), &ToolProcess::Finished, this,
            [this, target](const ToolRun &run) { Finish(*target, run); });
    job.process->Start(command.program, command.arguments, FWorkspace.folders.WorkDir);
}

void ProbeQueue::Finish(Job &job, const ToolRun &run)
{
    FCache.Keep(job.ticket, MediaProbeCommand(FWorkspace, job.path), job.path, run);
    // Finished comes from inside the process object: it goes once that returns.
    job.process.release()->deleteLater();
    --FRunning;
    Ready(job, run);
    StartProbes();
}

void ProbeQueue::Ready(Job &job, const ToolRun &run)
{
    job.entry = EntryFromProbe(job.path, run);
    job.done = true;
    if (&job == FJobs.front().get() && !FHandOut.isActive())
        FHandOut.start();
}

void ProbeQueue::StartProbes()
{
    // A run that cannot start ends at once, inside this loop: the outermost
    // call does the starting.
    if (FStarting)
        return;
    FStarting = true;
    for (const auto &job : FJobs) {
        if (FRunning >= FParallel)
            break;
        if (!job->done && !job->process)
            StartProbe(*job);
    }
    FStarting = false;
}

void ProbeQueue::HandOut()
{
    if (FJobs.empty() || !FJobs.front()->done)
        return;
    const VideoEntry entry = FJobs.front()->entry;
    FJobs.pop_front();
    ++FDone;
    // The receivers may add files, stop the queue or even delete it.
    QPointer<ProbeQueue> self(this);
    emit EntryReady(entry);
    if (!self)
        return;
    if (FJobs.empty())
        emit Idle();
    else if (FJobs.front()->done && !FHandOut.isActive())
        FHandOut.start();
}
