#include "render/RunOverview.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

using State = RenderRow::State;

enum Event { Start, Report, End };
struct Moment
{
    qint64 ms;
    int job;
    Event event;
    int percent;
};

// A run of three jobs (4, 8 and 6 seconds of 1280 × 720 output through
// libx264 "medium"), recorded from ffmpeg's own reports. The times are the
// encoder's processor time, which is its wall time on an idle machine, so
// the recording is free of whatever else the recording machine was doing.
const Moment recordedRun[] = {
    {0, 0, Start, -1},      {220, 0, Report, 0},    {280, 0, Report, 0},    {350, 0, Report, 0},
    {430, 0, Report, 0},    {490, 0, Report, 0},    {580, 0, Report, 0},    {840, 0, Report, 0},
    {1000, 0, Report, 2},   {1090, 0, Report, 5},   {1190, 0, Report, 9},   {1310, 0, Report, 14},
    {1490, 0, Report, 21},  {1620, 0, Report, 27},  {1760, 0, Report, 33},  {1890, 0, Report, 39},
    {2000, 0, Report, 44},  {2120, 0, Report, 49},  {3120, 0, Report, 98},  {3169, 0, End, 100},
    {3169, 1, Start, -1},   {3449, 1, Report, 0},   {3469, 1, Report, 0},   {3519, 1, Report, 0},
    {3569, 1, Report, 0},   {3629, 1, Report, 0},   {3729, 1, Report, 0},   {3819, 1, Report, 0},
    {3929, 1, Report, 0},   {4199, 1, Report, 0},   {4329, 1, Report, 0},   {4479, 1, Report, 1},
    {4549, 1, Report, 2},   {4629, 1, Report, 4},   {4759, 1, Report, 6},   {4859, 1, Report, 8},
    {5039, 1, Report, 10},  {5109, 1, Report, 12},  {5229, 1, Report, 14},  {5359, 1, Report, 16},
    {5479, 1, Report, 18},  {5589, 1, Report, 20},  {5689, 1, Report, 22},  {5859, 1, Report, 24},
    {5979, 1, Report, 26},  {6099, 1, Report, 28},  {6239, 1, Report, 31},  {6369, 1, Report, 34},
    {6489, 1, Report, 36},  {6679, 1, Report, 39},  {6839, 1, Report, 42},  {6919, 1, Report, 43},
    {7069, 1, Report, 46},  {7189, 1, Report, 48},  {7329, 1, Report, 50},  {7429, 1, Report, 52},
    {7549, 1, Report, 54},  {7649, 1, Report, 56},  {7809, 1, Report, 60},  {7949, 1, Report, 62},
    {8069, 1, Report, 65},  {8209, 1, Report, 67},  {8389, 1, Report, 71},  {8519, 1, Report, 74},
    {9589, 1, Report, 99},  {9661, 1, End, 100},    {9661, 2, Start, -1},   {9901, 2, Report, 0},
    {9981, 2, Report, 0},   {10061, 2, Report, 0},  {10121, 2, Report, 0},  {10191, 2, Report, 0},
    {10251, 2, Report, 0},  {10321, 2, Report, 0},  {10561, 2, Report, 0},  {10621, 2, Report, 0},
    {10741, 2, Report, 0},  {10891, 2, Report, 2},  {10961, 2, Report, 4},  {11121, 2, Report, 8},
    {11241, 2, Report, 10}, {11331, 2, Report, 12}, {11451, 2, Report, 16}, {11551, 2, Report, 19},
    {11681, 2, Report, 22}, {11801, 2, Report, 26}, {11951, 2, Report, 30}, {12091, 2, Report, 34},
    {12181, 2, Report, 37}, {12281, 2, Report, 40}, {12411, 2, Report, 43}, {12581, 2, Report, 46},
    {12661, 2, Report, 48}, {12741, 2, Report, 50}, {12881, 2, Report, 53}, {12981, 2, Report, 55},
    {13101, 2, Report, 58}, {13241, 2, Report, 60}, {13331, 2, Report, 62}, {13461, 2, Report, 65},
    {13551, 2, Report, 67}, {14571, 2, Report, 98}, {14627, 2, End, 100},
};

// Replays moments into a model as the job runner would write them.
class Replay
{
public:
    explicit Replay(const QList<int> &planned, int parallelJobs = 1) : overview(planned, parallelJobs)
    {
        QList<RenderJob> jobs;
        for (int i = 0; i < planned.size(); ++i)
            jobs << RenderJob{QStringLiteral("/in/%1.mp4").arg(i), {}, {}};
        model.SetJobs(jobs);
    }
    void Apply(const Moment &moment)
    {
        RenderRow row = model.Row(moment.job);
        row.state = moment.event == Start ? State::Running
                    : moment.event == End ? State::Succeeded
                                          : row.state;
        row.percent = moment.event == Start ? -1 : moment.percent;
        model.SetRow(moment.job, row);
        overview.Update(model, moment.ms);
    }
    void Set(int job, State state, int percent = -1, qint64 ms = 0)
    {
        RenderRow row = model.Row(job);
        row.state = state;
        row.percent = percent;
        model.SetRow(job, row);
        overview.Update(model, ms);
    }

    RenderJobModel model;
    RunOverview overview;
};

TEST(RunOverview, TimeLeftOfARecordedRunIsWithinTenPercentOnceTheFirstJobHasEnded)
{
    Replay replay({4, 8, 6});
    const qint64 endMs = std::end(recordedRun)[-1].ms;
    bool firstEnded = false;
    bool secondEnded = false;
    int lastPercent = 0;
    for (const Moment &moment : recordedRun) {
        replay.Apply(moment);
        const RunSummary summary = replay.overview.Summary(moment.ms);
        EXPECT_GE(summary.percent, lastPercent) << moment.ms;
        lastPercent = summary.percent;
        const qint64 truth = endMs - moment.ms;
        if (!firstEnded && moment.event != End) {
            // Hidden until the running job has made some progress.
            EXPECT_EQ(summary.remainingMs.has_value(), moment.percent > 0) << moment.ms;
        }
        if (moment.event == End && moment.job == 0)
            firstEnded = true;
        if (firstEnded && !secondEnded && truth > 0) {
            ASSERT_TRUE(summary.remainingMs.has_value()) << moment.ms;
            EXPECT_LE(std::abs(*summary.remainingMs - truth), truth / 10)
                << "at " << moment.ms << " ms: " << *summary.remainingMs << " against " << truth;
        }
        if (secondEnded && truth > 0) {
            // Later the error stays a small share of the whole run.
            ASSERT_TRUE(summary.remainingMs.has_value()) << moment.ms;
            EXPECT_LE(std::abs(*summary.remainingMs - truth), endMs / 20) << moment.ms;
        }
        if (moment.event == End && moment.job == 1)
            secondEnded = true;
    }
    const RunSummary last = replay.overview.Summary(endMs);
    EXPECT_EQ(last.done, 3);
    EXPECT_EQ(last.left, 0);
    EXPECT_EQ(last.percent, 100);
    EXPECT_FALSE(last.remainingMs.has_value());
    EXPECT_EQ(last.elapsedMs, endMs);
}

TEST(RunOverview, CountsEveryStateOnce)
{
    Replay replay({1, 1, 1, 1, 1, 1});
    replay.Set(0, State::Succeeded, 100);
    replay.Set(1, State::Failed);
    replay.Set(2, State::Stopped, 40);
    replay.Set(3, State::Skipped);
    replay.Set(4, State::Running, 50);
    const RunSummary summary = replay.overview.Summary(0);
    EXPECT_EQ(summary.total, 6);
    EXPECT_EQ(summary.done, 1);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(summary.stopped, 2);
    EXPECT_EQ(summary.left, 2);
    // Two jobs ran to their end (one well, one not) and half of one more:
    // 2.5 of 6. The stopped and the skipped job's work is still to do.
    EXPECT_EQ(summary.percent, 41);
}

TEST(RunOverview, AfterAStopTheShareDoneLeavesOutStoppedAndSkippedJobs)
{
    Replay replay({1, 1, 1, 1, 1, 1, 1});
    replay.Set(0, State::Succeeded, 100);
    replay.Set(1, State::Succeeded, 100);
    replay.Set(2, State::Stopped, 60);
    for (int job = 3; job < 7; ++job)
        replay.Set(job, State::Skipped);
    EXPECT_EQ(replay.overview.Summary(0).percent, 28) << "2 of 7";
}

TEST(RunOverview, AJobRunAgainStartsItsTimesAfresh)
{
    Replay replay({10, 10});
    replay.Set(0, State::Running, -1, 0);
    replay.Set(0, State::Succeeded, 100, 10000);
    replay.Set(1, State::Running, -1, 10000);
    replay.Set(1, State::Stopped, 20, 12000);
    EXPECT_EQ(replay.overview.Summary(12000).percent, 50);
    // "Yeniden Dene" later: the job waits, then runs from its start again.
    replay.Set(1, State::Waiting, -1, 20000);
    replay.Set(1, State::Running, -1, 20000);
    const RunSummary summary = replay.overview.Summary(25000);
    ASSERT_TRUE(summary.remainingMs.has_value());
    // A second of output took 1 s in the first job: 5 of its 10 s are left.
    EXPECT_EQ(*summary.remainingMs, 5000);
    replay.Set(1, State::Succeeded, 100, 30000);
    EXPECT_EQ(replay.overview.Summary(30000).percent, 100);
}

TEST(RunOverview, PercentWeighsJobsByLengthWhenAllAreKnown)
{
    const struct
    {
        QList<int> planned;
        int percent;
    } cases[] = {{{30, 10}, 75}, {{10, 30}, 25}, {{0, 30}, 50}};
    for (const auto &c : cases) {
        Replay replay(c.planned);
        replay.Set(0, State::Succeeded, 100);
        EXPECT_EQ(replay.overview.Summary(0).percent, c.percent) << c.planned[0] << "," << c.planned[1];
    }
}

TEST(RunOverview, UnknownLengthsFallBackToTheFinishedJobsAverage)
{
    Replay replay({0, 0, 0});
    replay.Set(0, State::Running, -1, 0);
    EXPECT_FALSE(replay.overview.Summary(500).remainingMs.has_value()) << "no basis yet";
    replay.Set(0, State::Succeeded, 100, 10000);
    replay.Set(1, State::Running, -1, 10000);
    const RunSummary summary = replay.overview.Summary(14000);
    ASSERT_TRUE(summary.remainingMs.has_value());
    // The running job still needs 6 s of its 10, the waiting one all 10.
    EXPECT_EQ(*summary.remainingMs, 16000);
}

// With several jobs at once the jobs' times overlap: the time left is that
// of the busiest job slot once the waiting jobs are laid out on the slots in
// list order, not the sum of every job's time.
TEST(RunOverview, TimeLeftCountsJobsRunningSideBySide)
{
    const struct
    {
        const char *name;
        int jobs;
        int parallel;
        int running; // started at 10 s after the first two
        qint64 remainingMs;
    } cases[] = {
        // Two 10 s jobs took 10 s side by side; the jobs started at 10 s
        // need 6 s more at 14 s, a waiting one 10 s.
        {"two running, none waiting", 4, 2, 2, 6000}, {"two running, one waiting", 5, 2, 2, 16000},
        {"three slots, one waiting", 5, 3, 2, 10000}, {"one at a time", 5, 1, 1, 26000},
        {"more slots than jobs", 3, 4, 1, 6000},
    };
    for (const auto &c : cases) {
        Replay replay(QList<int>(c.jobs, 10), c.parallel);
        replay.Set(0, State::Running, -1, 0);
        replay.Set(1, State::Running, -1, 0);
        replay.Set(0, State::Succeeded, 100, 10000);
        replay.Set(1, State::Succeeded, 100, 10000);
        for (int job = 2; job < 2 + c.running; ++job)
            replay.Set(job, State::Running, 0, 10000);
        const RunSummary summary = replay.overview.Summary(14000);
        ASSERT_TRUE(summary.remainingMs.has_value()) << c.name;
        EXPECT_EQ(*summary.remainingMs, c.remainingMs) << c.name;
    }
}

// 20 four-second clips, 15 at once, recorded in the render window every
// 100 ms: ffmpeg reports a short job only a few times, and two jobs of the
// first wave still show 25 % and 45 % when the others have ended. At the
// half-way point the time left is right within 20 %, and it stays within
// 20 % of that until the first wave has ended.
TEST(RunOverview, TimeLeftOfShortJobsSideBySideIsRightAtTheHalfWayPoint)
{
    struct Job
    {
        qint64 startMs;
        QList<QPair<qint64, int>> reports;
        qint64 endMs;
    };
    const QList<Job> jobs = {
        {0, {{191, 1}, {685, 57}}, 1079},
        {0, {{191, 1}, {685, 63}}, 987},
        {0, {{191, 1}, {685, 62}}, 1179},
        {0, {{191, 1}, {685, 59}}, 1079},
        {0, {{191, 1}, {685, 67}, {872, 99}}, 987},
        {0, {{191, 1}, {685, 53}}, 1179},
        {0, {{191, 1}, {685, 57}}, 1179},
        {0, {{191, 1}, {685, 55}}, 1079},
        {0, {{288, 1}, {685, 56}}, 1179},
        {0, {{477, 1}, {872, 25}}, 1469},
        {0, {{191, 1}, {685, 46}, {1179, 97}}, 1271},
        {0, {{191, 1}, {685, 64}}, 1079},
        {0, {{288, 1}, {685, 53}}, 1179},
        {0, {{288, 1}, {771, 51}}, 1179},
        {0, {{477, 1}, {987, 45}}, 1469},
        {987, {{1079, 1}, {1571, 58}}, 2051},
        {1079, {{1179, 1}, {1675, 63}}, 2051},
        {1079, {{1271, 1}, {1675, 66}}, 2051},
        {1079, {{1271, 1}, {1769, 71}}, 2051},
        {1079, {{1271, 1}, {1769, 70}}, 2051},
    };
    QList<Moment> moments;
    for (int job = 0; job < jobs.size(); ++job) {
        moments.append({jobs[job].startMs, job, Start, -1});
        for (const auto &[ms, percent] : jobs[job].reports)
            moments.append({ms, job, Report, percent});
        moments.append({jobs[job].endMs, job, End, 100});
    }
    std::stable_sort(moments.begin(), moments.end(),
                     [](const Moment &a, const Moment &b) { return a.ms < b.ms; });
    Replay replay(QList<int>(jobs.size(), 4), 15);
    const qint64 endMs = 2051;
    std::optional<qint64> halfWayTruth;
    for (int i = 0; i < moments.size(); ++i) {
        replay.Apply(moments[i]);
        if (i + 1 < moments.size() && moments[i + 1].ms == moments[i].ms)
            continue; // the window shows the run once every row of the moment is in
        const RunSummary summary = replay.overview.Summary(moments[i].ms);
        const qint64 truth = endMs - moments[i].ms;
        if (!halfWayTruth && summary.done >= 10) {
            halfWayTruth = truth;
            ASSERT_TRUE(summary.remainingMs.has_value());
            EXPECT_LE(std::abs(*summary.remainingMs - truth), truth / 5)
                << "at " << moments[i].ms << " ms: " << *summary.remainingMs << " against " << truth;
        } else if (halfWayTruth && summary.done < 15 && truth > 0) {
            ASSERT_TRUE(summary.remainingMs.has_value()) << moments[i].ms;
            EXPECT_LE(std::abs(*summary.remainingMs - truth), *halfWayTruth / 5)
                << "at " << moments[i].ms << " ms: " << *summary.remainingMs << " against " << truth;
        }
    }
    EXPECT_TRUE(halfWayTruth.has_value());
}
} // namespace
