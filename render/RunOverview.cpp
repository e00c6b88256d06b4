#include "render/RunOverview.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool isOver(RenderRow::State state)
{
    return state != RenderRow::State::Waiting && state != RenderRow::State::Running;
}

// The job's work is behind it: it ran to its end, well or not. A stopped or
// skipped job's work is still to do.
bool isDone(RenderRow::State state)
{
    return isOver(state) && state != RenderRow::State::Stopped && state != RenderRow::State::Skipped;
}

// The job wrote its whole output: its time tells the pace of the run.
bool IsWhole(RenderRow::State state)
{
    return state == RenderRow::State::Succeeded || state == RenderRow::State::Warning;
}

} // namespace

RunOverview::RunOverview(const QList<int> &plannedSeconds, int parallelJobs)
    : m_parallel(qMax(1, parallelJobs))
{
    for (int seconds : plannedSeconds) {
        Job job;
        job.seconds = qMax(0, seconds);
        m_jobs.append(job);
    }
}

void RunOverview::Update(const RenderJobModel &model, qint64 nowMs)
{
    for (int index = 0; index < model.Count() && index < m_jobs.size(); ++index) {
        const RenderRow &row = model.Row(index);
        Job &job = m_jobs[index];
        // A job set to run again starts its times afresh.
        if (row.state == RenderRow::State::Waiting && isOver(job.state))
            job.startMs = job.endMs = job.reportMs = -1;
        if (row.state == RenderRow::State::Running && job.startMs < 0)
            job.startMs = nowMs;
        if (isOver(row.state) && !isOver(job.state))
            job.endMs = nowMs;
        job.state = row.state;
        const int percent = qBound(0, row.percent, 100);
        if (percent != job.percent || job.reportMs < 0)
            job.reportMs = nowMs;
        job.percent = percent;
        if (row.expected > 0)
            job.seconds = row.expected;
    }
}

// How long one second of output takes: the finished jobs' times over their
// lengths; before the first has finished, the running jobs' pace up to their
// last reports.
std::optional<double> RunOverview::MsPerSecond() const
{
    qint64 spentMs = 0;
    qint64 seconds = 0;
    for (const Job &job : m_jobs) {
        if (IsWhole(job.state) && job.seconds > 0) {
            spentMs += job.endMs - job.startMs;
            seconds += job.seconds;
        }
    }
    if (seconds > 0)
        return double(spentMs) / double(seconds);
    // Before then, the running jobs' pace together: one job's few reports
    // say little on their own.
    double doneSeconds = 0;
    for (const Job &job : m_jobs) {
        if (job.state == RenderRow::State::Running && job.percent > 0 && job.seconds > 0) {
            spentMs += job.reportMs - job.startMs;
            doneSeconds += job.seconds * job.percent / 100.0;
        }
    }
    if (doneSeconds > 0 && spentMs > 0)
        return double(spentMs) / doneSeconds;
    return std::nullopt;
}

// A whole job's time: by its length where known, else as long as the finished
// jobs took on average.
std::optional<qint64> RunOverview::JobMs(const Job &job, std::optional<double> msPerSecond) const
{
    if (job.seconds > 0 && msPerSecond)
        return std::llround(job.seconds * *msPerSecond);
    qint64 spentMs = 0;
    int finished = 0;
    for (const Job &other : m_jobs) {
        if (IsWhole(other.state)) {
            spentMs += other.endMs - other.startMs;
            ++finished;
        }
    }
    if (finished == 0)
        return std::nullopt;
    return spentMs / finished;
}

std::optional<qint64> RunOverview::Remaining(qint64 nowMs) const
{
    const std::optional<double> msPerSecond = MsPerSecond();
    std::vector<qint64> lanes; // what each job slot still has to do
    std::vector<qint64> waiting;
    for (const Job &job : m_jobs) {
        if (isOver(job.state))
            continue;
        const std::optional<qint64> whole = JobMs(job, msPerSecond);
        if (!whole)
            return std::nullopt;
        if (job.state == RenderRow::State::Waiting) {
            waiting.push_back(*whole);
            continue;
        }
        // A running job: what its length still asks for. ffmpeg's reports
        // trail the encoder's work, so they are trusted only once the job has
        // outrun that. A short job's last report can then be long past and
        // far behind (25 % shown while it ends): its own pace counts to the
        // moment of that report, and what is left is never more than its
        // unfinished share at the run's pace.
        const qint64 spent = nowMs - job.startMs;
        if (spent < *whole) {
            lanes.push_back(*whole - spent);
        } else if (job.percent > 0) {
            const qint64 share = std::llround(*whole * (100 - job.percent) / 100.0);
            const qint64 paced =
                std::llround((job.reportMs - job.startMs) * (100 - job.percent) / double(job.percent)) -
                (nowMs - job.reportMs);
            lanes.push_back(qBound(qint64(0), paced, share));
        } else {
            lanes.push_back(0);
        }
    }
    while (lanes.size() < size_t(m_parallel))
        lanes.push_back(0);
    // The run starts the waiting jobs in list order, each as a slot frees.
    for (const qint64 jobMs : waiting)
        *std::min_element(lanes.begin(), lanes.end()) += jobMs;
    return *std::max_element(lanes.begin(), lanes.end());
}

// The share of the run's work that is done, weighted by the jobs' lengths
// when all are known, otherwise one share each.
int RunOverview::Percent() const
{
    if (m_jobs.isEmpty())
        return 0;
    const bool lengthsKnown =
        std::all_of(m_jobs.begin(), m_jobs.end(), [](const Job &job) { return job.seconds > 0; });
    double done = 0;
    double whole = 0;
    for (const Job &job : m_jobs) {
        const double weight = lengthsKnown ? job.seconds : 1.0;
        whole += weight;
        if (isDone(job.state))
            done += weight;
        else if (job.state == RenderRow::State::Running)
            done += weight * job.percent / 100.0;
    }
    return qBound(0, int(done * 100 / whole), 100);
}

RunSummary RunOverview::Summary(qint64 nowMs) const
{
    RunSummary summary;
    summary.total = static_cast<int>(m_jobs.size());
    for (const Job &job : m_jobs) {
        switch (job.state) {
        case RenderRow::State::Succeeded:
        case RenderRow::State::Warning: // complete; kept under a name of its own
            ++summary.done;
            break;
        case RenderRow::State::Failed:
        case RenderRow::State::Incomplete: // not done: its output did not replace the earlier one
            ++summary.failed;
            break;
        case RenderRow::State::Stopped:
        case RenderRow::State::Skipped:
            ++summary.stopped;
            break;
        case RenderRow::State::Waiting:
        case RenderRow::State::Running:
            ++summary.left;
            break;
        }
    }
    summary.elapsedMs = nowMs;
    summary.percent = Percent();
    if (summary.left > 0)
        summary.remainingMs = Remaining(nowMs);
    return summary;
}
