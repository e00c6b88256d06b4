#include "render/JobPlan.h"

#include "encoding/RenderGeometry.h"
#include "encoding/TrimRule.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <vector>

namespace {

// Measured with ffmpeg 5.1 and x264 at "ultrafast": a 720p job takes about
// 90 MB with one thread and 130 MB with four; a 2160p one 260 MB and 430 MB.
constexpr qint64 fixedJobBytes = 64LL * 1024 * 1024;
constexpr qint64 sharedBytesPerPixel = 16;
constexpr qint64 threadBytesPerPixel = 16;

// Threads per job when jobs share the cores evenly; 0 when one job has them all.
int ThreadShare(int jobs, int cores)
{
    return jobs <= 1 ? 0 : std::max(1, cores / jobs);
}

// When the last of the jobs ends on this many slots, each job started in list
// order on the slot that frees first, all at one pace.
double RunEnd(int laneCount, const QList<double> &work)
{
    std::vector<double> lanes(size_t(std::max(1, laneCount)), 0.0);
    for (const double share : work)
        *std::min_element(lanes.begin(), lanes.end()) += share;
    return *std::max_element(lanes.begin(), lanes.end());
}

// The fewest slots, up to `jobs`, on which the run ends as early as on all.
int FewestJobsAsFast(int jobs, const QList<double> &work)
{
    if (work.size() <= jobs)
        return jobs;
    const double earliest = RunEnd(jobs, work);
    int fewest = jobs;
    for (int fewer = jobs - 1; fewer >= 1 && RunEnd(fewer, work) <= earliest * (1 + 1e-9); --fewer)
        fewest = fewer;
    return fewest;
}

} // namespace

MachineCapacity ThisMachine()
{
    MachineCapacity machine;
    machine.cores = std::max(1, QThread::idealThreadCount());
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly))
        machine.memoryBytes = MemTotalBytes(meminfo.readAll());
    return machine;
}

qint64 MemTotalBytes(const QByteArray &meminfo)
{
    for (const QByteArray &line : meminfo.split('\n')) {
        if (!line.startsWith("MemTotal:"))
            continue;
        const QList<QByteArray> words = line.mid(9).simplified().split(' ');
        bool ok = false;
        const qint64 kilobytes = words.value(0).toLongLong(&ok);
        return ok && kilobytes > 0 && words.value(1) == "kB" ? kilobytes * 1024 : 0;
    }
    return 0;
}

qint64 JobMemoryBytes(qint64 framePixels, int threads, int cores)
{
    // Left to itself, x264 takes one and a half threads per core.
    const qint64 count = threads > 0 ? threads : std::max(1, cores * 3 / 2);
    return fixedJobBytes +
           std::max<qint64>(0, framePixels) * (sharedBytesPerPixel + threadBytesPerPixel * count);
}

JobPlan PlanJobs(int requested, const QList<qint64> &framePixels, const MachineCapacity &machine,
                 const QList<double> &work)
{
    const int cores = std::max(1, machine.cores);
    const int entries = std::max(1, int(framePixels.size()));
    if (requested != kAutomaticJobs) {
        const int jobs = std::clamp(requested, 1, entries);
        return {jobs, ThreadShare(jobs, cores)};
    }
    const qint64 largest =
        framePixels.isEmpty() ? 0 : *std::max_element(framePixels.begin(), framePixels.end());
    int jobs = std::min(entries, cores);
    // Known memory only: without a figure the cores alone decide.
    while (jobs > 1 && machine.memoryBytes > 0 &&
           jobs * JobMemoryBytes(largest, ThreadShare(jobs, cores), cores) > machine.memoryBytes / 2)
        --jobs;
    jobs = FewestJobsAsFast(jobs, work.isEmpty() ? QList<double>(framePixels.size(), 1.0) : work);
    return {jobs, ThreadShare(jobs, cores)};
}

QList<qint64> JobFramePixels(const QList<VideoEntry> &entries, const RenderSettings &settings)
{
    const PixelSize output = SplitSizeText(ScaleSizeText(settings.cbRenderScale));
    const qint64 outputPixels = qint64(output.width) * output.height;
    QList<qint64> pixels;
    for (const VideoEntry &entry : entries)
        pixels << std::max(outputPixels, qint64(entry.width) * entry.height);
    return pixels;
}

QList<double> JobWork(const QList<VideoEntry> &entries, const RenderSettings &settings)
{
    const QList<qint64> pixels = JobFramePixels(entries, settings);
    QList<double> seconds;
    double known = 0;
    int knownCount = 0;
    for (const VideoEntry &entry : entries) {
        seconds << ExpectedOutputSeconds(entry.seconds, settings.edTimeStart, settings.edTimeEnd,
                                         settings.tbVideoSpeed);
        if (seconds.last() > 0) {
            known += seconds.last();
            ++knownCount;
        }
    }
    const double average = knownCount > 0 ? known / knownCount : 1.0;
    QList<double> work;
    for (qsizetype index = 0; index < entries.size(); ++index)
        work << double(pixels[index]) * (seconds[index] > 0 ? seconds[index] : average);
    return work;
}

JobPlan PlanRunJobs(int requested, const QList<VideoEntry> &entries, const RenderSettings &settings)
{
    return PlanJobs(requested, JobFramePixels(entries, settings), ThisMachine(), JobWork(entries, settings));
}
