#include "videolist/ProbeQueue.h"

#include "app/Workspace.h"
#include "tools/LineKeeper.h"
#include "tools/ProcessGroup.h"
#include "videolist/MediaProbe.h"

#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QThread>

struct ProbeQueue::Job
{
    QString path;
    QProcess *process = nullptr; // while it runs
    LineKeeper output;
    bool done = false;
    VideoEntry entry;
};

int DefaultProbeCount()
{
    return qMax(1, QThread::idealThreadCount());
}

ProbeQueue::ProbeQueue(const Workspace &workspace, int parallel, QObject *parent)
    : QObject(parent), FWorkspace(workspace), FParallel(qMax(1, parallel))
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
    // A probe writes nothing, so there is nothing to let it finish: each run's
    // process group is ended hard and waited for.
    for (const auto &job : FJobs) {
        if (QProcess *process = job->process) {
            process->disconnect(this);
            ProcessGroup::Signal(*process, false);
            process->kill(); // in case it had not made its own group yet
            process->waitForFinished();
            delete process;
        }
    }
    FDone += qint64(FJobs.size());
    FJobs.clear();
    FRunning = 0;
    emit Idle();
}

void ProbeQueue::WaitFor(qint64 number)
{
    if (FDone >= number || number > FAdded)
        return;
    QPointer<ProbeQueue> self(this);
    QEventLoop loop;
    const auto quitWhenDone = [this, &loop, number] {
        if (FDone >= number)
            loop.quit();
    };
    connect(this, &ProbeQueue::EntryReady, &loop, quitWhenDone);
    connect(this, &ProbeQueue::Idle, &loop, quitWhenDone);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    // Left early, the application is ending: no probe may outlive it.
    if (self && FDone < number)
        Stop();
}

void ProbeQueue::StartProbe(Job &job)
{
    const ToolCommand command = MediaProbeCommand(FWorkspace, job.path);
    auto *process = new QProcess(this);
    process->setProgram(command.program);
    process->setArguments(command.arguments);
    process->setWorkingDirectory(FWorkspace.folders.WorkDir);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    ProcessGroup::PlaceInOwnGroup(*process);
    job.process = process;
    ++FRunning;

    Job *target = &job;
    connect(process, &QProcess::readyReadStandardOutput, this,
            [target, process] { target->output.appendBytes(process->readAllStandardOutput()); });
    connect(process, &QProcess::finished, this, [this, target] { Finish(*target, true); });
    connect(process, &QProcess::errorOccurred, this, [this, target](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Finish(*target, false);
    });
    process->start();
}

void ProbeQueue::Finish(Job &job, bool started)
{
    QProcess *process = job.process;
    if (!process)
        return;
    job.output.appendBytes(process->readAllStandardOutput());
    ToolRun run;
    run.started = started;
    run.lines = job.output.lines();
    run.exitCode = started ? process->exitCode() : -1;
    run.crashed = started && process->exitStatus() == QProcess::CrashExit;
    job.entry = EntryFromProbe(job.path, run);
    job.done = true;
    job.output.clear();
    job.process = nullptr;
    process->disconnect(this);
    process->deleteLater();
    --FRunning;
    StartProbes();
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
