#pragma once

#include "encoding/ParallelJobs.h"
#include "encoding/RenderSettings.h"
#include "videolist/VideoEntry.h"

#include <QByteArray>
#include <QList>

// What this machine offers a run: the cores this process may use and the
// memory installed (0 when unknown).
struct MachineCapacity
{
    int cores = 1;
    qint64 memoryBytes = 0;
};

// The cores from the process's CPU affinity (so `taskset` counts) and the
// memory from /proc/meminfo.
MachineCapacity ThisMachine();

// MemTotal of a /proc/meminfo text in bytes; 0 when it names none.
qint64 MemTotalBytes(const QByteArray &meminfo);

// How a run uses the machine: how many jobs at once, and how many threads
// each job's decoder, filter graph and encoder get. A job that has the whole
// machine to itself (threadsPerJob 0) is left to ffmpeg's own choice, which
// is every core.
struct JobPlan
{
    int jobs = 1;
    int threadsPerJob = 0;
    bool operator==(const JobPlan &) const = default;
};

// The memory one job takes, by the largest frame it decodes or encodes and
// its thread count (0: ffmpeg's own choice on every core), from measurements
// of ffmpeg 5.1 with x264: a fixed part, and per pixel a part for the frames
// every job keeps and a part for each thread's own frames.
qint64 JobMemoryBytes(qint64 framePixels, int threads, int cores);

// requested: the jobs asked for, or kAutomaticJobs ("Otomatik"). Never more
// jobs than frames given (one per job, the larger of the source's and the
// output's frame) and at least one. Several jobs share the cores evenly, so
// none waits for a core another job's threads hold. "Otomatik" runs one job
// per core: a job of one thread keeps its core busy all through, while a job
// with several threads leaves them idle in the steps ffmpeg does one after
// another (an HD job with every core keeps only about four busy), so one
// thread per job is the most a machine does. Memory bounds it: the jobs
// together stay under half of the machine's memory. A count asked for is
// kept as it is, up to the number of jobs.
// work: each job's share of the work, in list order (empty: all alike). Of
// the job counts that end the run as early as one job per core would, with
// the jobs started in list order as slots free, "Otomatik" takes the fewest:
// 20 like jobs on 15 cores run as two waves of 10 rather than 15 and then 5,
// which ends no later, and a wave's jobs then run at the pace the next
// wave's will, so the time left judged by the first wave holds.
JobPlan PlanJobs(int requested, const QList<qint64> &framePixels, const MachineCapacity &machine,
                 const QList<double> &work = {});

// Each entry's larger frame: its source's or the output's.
QList<qint64> JobFramePixels(const QList<VideoEntry> &entries, const RenderSettings &settings);

// Each entry's work: its larger frame times its output's expected length; an
// entry of unknown length counts as long as the average of the known ones.
QList<double> JobWork(const QList<VideoEntry> &entries, const RenderSettings &settings);

// The plan of a run of these entries with these settings on this machine;
// what "Başlat" and `kalvesta-cli render` both run by.
JobPlan PlanRunJobs(int requested, const QList<VideoEntry> &entries, const RenderSettings &settings);
