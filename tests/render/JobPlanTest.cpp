#include "render/JobPlan.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 GiB = 1024LL * 1024 * 1024;
constexpr qint64 px720p = 1280 * 720;
constexpr qint64 px1080p = 1920 * 1080;
constexpr qint64 px2160p = 3840 * 2160;

QList<qint64> Frames(int count, qint64 pixels)
{
    return QList<qint64>(count, pixels);
}

} // namespace

// How many jobs run at once and each one's threads, from the jobs asked for,
// the machine's cores and memory and the jobs' frames.
TEST(JobPlan, SharesTheCoresWithinHalfTheMemory)
{
    const struct
    {
        int requested, cores;
        qint64 memory;
        QList<qint64> frames;
        JobPlan plan;
        QList<double> work; // empty: all alike
    } cases[] = {
        // "Otomatik": one job per core, each on its own core, in as few
        // slots as end the run as early: two waves of 10, not 15 and 5.
        {kAutomaticJobs, 15, 23 * GiB, Frames(20, px720p), {10, 1}},
        {kAutomaticJobs, 15, 23 * GiB, Frames(30, px720p), {15, 1}},
        {kAutomaticJobs, 15, 23 * GiB, Frames(31, px720p), {11, 1}},
        {kAutomaticJobs, 2, 8 * GiB, Frames(20, px720p), {2, 1}},
        {kAutomaticJobs, 2, 8 * GiB, Frames(3, px720p), {2, 1}},
        {kAutomaticJobs, 15, 23 * GiB, Frames(15, px720p), {15, 1}},
        // One long job ends the run whatever the rest do: three slots do the
        // rest by then, and the long job gets five threads.
        {kAutomaticJobs, 15, 23 * GiB, Frames(20, px720p), {3, 5}, QList<double>{10} + QList<double>(19, 1)},
        // Unlike jobs, none much longer: every core.
        {kAutomaticJobs, 4, 23 * GiB, Frames(6, px720p), {4, 1}, {3, 1, 2, 2, 1, 3}},
        // Fewer entries than cores: each job takes its share.
        {kAutomaticJobs, 15, 23 * GiB, Frames(3, px1080p), {3, 5}},
        {kAutomaticJobs, 16, 23 * GiB, {px720p, 100 * 100}, {2, 8}},
        // One job, or one core: ffmpeg has the machine to itself.
        {kAutomaticJobs, 15, 23 * GiB, Frames(1, px2160p), {1, 0}},
        {kAutomaticJobs, 1, 23 * GiB, Frames(5, px720p), {1, 0}},
        {kAutomaticJobs, 4, 23 * GiB, {}, {1, 0}},
        // Memory: the jobs stay under half of it, judged by the largest frame.
        {kAutomaticJobs, 16, 8 * GiB, Frames(20, px2160p), {10, 1}},
        {kAutomaticJobs, 16, 8 * GiB, Frames(24, px2160p), {12, 1}},
        {kAutomaticJobs, 8, 1 * GiB, Frames(8, px1080p), {3, 2}},
        {kAutomaticJobs, 8, 1 * GiB, Frames(7, px720p) + Frames(1, px1080p), {3, 2}},
        {kAutomaticJobs, 16, 2 * GiB, Frames(20, px2160p), {1, 0}},
        {kAutomaticJobs, 15, 0, Frames(15, px2160p), {15, 1}}, // memory unknown
        // A count asked for is kept, up to the entries, and shares the cores.
        {4, 15, 23 * GiB, Frames(20, px720p), {4, 3}},
        {8, 15, 23 * GiB, Frames(3, px720p), {3, 5}},
        {1, 15, 23 * GiB, Frames(20, px720p), {1, 0}},
        {20, 15, 1 * GiB, Frames(20, px2160p), {20, 1}},
        {2, 1, 23 * GiB, Frames(2, px720p), {2, 1}},
    };
    for (const auto &c : cases) {
        const JobPlan plan = PlanJobs(c.requested, c.frames, MachineCapacity{c.cores, c.memory}, c.work);
        EXPECT_EQ(plan.jobs, c.plan.jobs) << c.requested << " " << c.cores << " " << c.frames.size();
        EXPECT_EQ(plan.threadsPerJob, c.plan.threadsPerJob) << c.requested << " " << c.cores;
    }
}

// What ffmpeg 5.1 with x264 took at most (resident), on 15 cores; the
// estimate must not fall below it.
TEST(JobPlan, MemoryEstimateStaysAboveWhatFfmpegTook)
{
    const struct
    {
        qint64 pixels;
        int threads;
        qint64 measured;
    } cases[] = {
        {px720p, 1, 91196 * 1024},   {px720p, 4, 127384 * 1024},  {px720p, 0, 307772 * 1024},
        {px2160p, 1, 288944 * 1024}, {px2160p, 4, 495816 * 1024}, {px2160p, 0, 1562240 * 1024},
    };
    for (const auto &c : cases)
        EXPECT_GT(JobMemoryBytes(c.pixels, c.threads, 15), c.measured) << c.pixels << " " << c.threads;
}

TEST(JobPlan, JobFramesAreTheLargerOfSourceAndOutput)
{
    VideoEntry hd, small, unknown;
    hd.width = 1920;
    hd.height = 1080;
    small.width = 320;
    small.height = 240;
    RenderSettings settings; // 720p
    EXPECT_EQ(JobFramePixels({hd, small, unknown}, settings), QList<qint64>({px1080p, px720p, px720p}));
    settings.cbRenderScale = 0; // 2160p
    EXPECT_EQ(JobFramePixels({hd}, settings), QList<qint64>({px2160p}));
}

// A job's work: its frame times its output's length after cuts and speed;
// one of unknown length counts as the known ones' average.
TEST(JobPlan, JobWorkIsFrameTimesOutputLength)
{
    VideoEntry hd, small, unknown;
    hd.width = 1920;
    hd.height = 1080;
    hd.seconds = 30;
    small.seconds = 10;
    RenderSettings settings; // 720p
    settings.tbVideoSpeed = 200;
    EXPECT_EQ(JobWork({hd, small, unknown}, settings),
              QList<double>({px1080p * 15.0, px720p * 5.0, px720p * 10.0}));
}

TEST(JobPlan, MemoryIsMemTotalOfMeminfo)
{
    EXPECT_EQ(MemTotalBytes("MemTotal:       24146852 kB\nMemFree:         1000 kB\n"), 24146852LL * 1024);
    EXPECT_EQ(MemTotalBytes("MemFree:         1000 kB\nMemTotal: 2048 kB"), 2048 * 1024);
    for (const char *text : {"", "MemFree: 1000 kB\n", "MemTotal: lots kB\n", "MemTotal: 2048 MB\n"})
        EXPECT_EQ(MemTotalBytes(text), 0) << text;
    const MachineCapacity machine = ThisMachine();
    EXPECT_GE(machine.cores, 1);
    EXPECT_GT(machine.memoryBytes, 0);
}
