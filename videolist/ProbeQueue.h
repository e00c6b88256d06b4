#pragma once

#include "tools/ToolRun.h"
#include "videolist/ProbeCache.h"
#include "videolist/VideoEntry.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <memory>

struct Workspace;

// How many ffprobe runs go at once by default: one per core. A probe is
// almost all ffprobe starting up (loading its libraries), which keeps one
// core busy, so more runs than cores only queue inside the system.
int DefaultProbeCount();

// Probes files with several ffprobe runs at a time on the calling thread and
// hands out each file's whole entry in the order the files were added. A file
// the probe cache remembers takes no run. The
// runs are asynchronous processes: nothing here waits, the thread keeps
// handling its events, and after each entry handed out it handles them again
// before the next. Whoever needs an entry listens for EntryReady or Idle.
class ProbeQueue : public QObject
{
    Q_OBJECT
public:
    // The workspace must outlive the queue.
    explicit ProbeQueue(const Workspace &workspace, int parallel = DefaultProbeCount(),
                        QObject *parent = nullptr);
    // Ends the running probes at once.
    ~ProbeQueue() override;

    // Queues the files after those already queued and returns the number of
    // the last one; files are numbered from 1 over the queue's life.
    qint64 Add(const QStringList &paths);
    // Ends every running probe at once and drops the queued files; none of
    // them is handed out.
    void Stop();
    // How many probes may run at once from now on (at least one); the
    // running ones go on.
    void SetParallel(int parallel);

    // How many files are handed out or dropped by a stop so far.
    qint64 DoneCount() const { return FDone; }
    int RunningCount() const { return FRunning; }
    bool IsIdle() const { return FJobs.empty(); }

signals:
    // One file's entry, in the order the files were added.
    void EntryReady(const VideoEntry &entry);
    // Every queued file is handed out or dropped.
    void Idle();

private:
    struct Job;
    void StartProbe(Job &job);
    void Finish(Job &job, const ToolRun &run);
    void Ready(Job &job, const ToolRun &run);
    void StartProbes();
    void HandOut();

    const Workspace &FWorkspace;
    ProbeCache FCache;
    int FParallel;
    std::deque<std::unique_ptr<Job>> FJobs; // the head is the next to hand out
    qint64 FAdded = 0;
    qint64 FDone = 0;
    int FRunning = 0;
    bool FStarting = false;
    QTimer FHandOut; // hands out the head's entry once it is ready
};
