#pragma once

#include "render/RenderJobModel.h"

#include <QList>
#include <optional>

// The whole run at a glance.
struct RunSummary
{
    int total = 0;
    int done = 0; // finished well
    int failed = 0;
    int stopped = 0; // stopped or skipped: will not run any more
    int left = 0;    // waiting or running
    qint64 elapsedMs = 0;
    std::optional<qint64> remainingMs; // none while there is no basis for it
    int percent = 0;                   // of the whole run, 0 to 100
};

// Follows the rows of one run and keeps when each job started and ended, to
// tell how far the run is and how long it may still take. The time left comes
// from the finished jobs (how long a second of output took them) and, before
// any job has finished, from the running job's progress. With several jobs at
// once, the waiting jobs are laid out on the job slots as the run will start
// them - each on the slot that frees first - and the run ends with the last
// slot. The caller gives the time (milliseconds since the run started), so a
// recorded run replays exactly.
class RunOverview
{
public:
    // A run ended after this long is worth telling a desktop that looks elsewhere.
    static constexpr qint64 alertAfterMs = 60 * 1000;

    // plannedSeconds: each job's expected output length as known before the
    // run (0 when unknown); ffmpeg's own figure replaces it once read.
    // parallelJobs: how many jobs run at once.
    explicit RunOverview(const QList<int> &plannedSeconds, int parallelJobs = 1);

    void Update(const RenderJobModel &model, qint64 nowMs);
    RunSummary Summary(qint64 nowMs) const;

private:
    struct Job
    {
        RenderRow::State state = RenderRow::State::Waiting;
        qint64 startMs = -1;
        qint64 endMs = -1;
        int percent = 0;
        qint64 reportMs = -1; // when the percentage last changed
        int seconds = 0;      // expected output length, 0 when unknown
    };
    std::optional<double> MsPerSecond() const;
    std::optional<qint64> JobMs(const Job &job, std::optional<double> msPerSecond) const;
    std::optional<qint64> Remaining(qint64 nowMs) const;
    int Percent() const;

    QList<Job> m_jobs;
    int m_parallel = 1;
};
