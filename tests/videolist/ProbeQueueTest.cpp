/*
 * Runs real probes through the queue and checks what its user relies on: order, the limit on
 * parallel runs, stopping, and clean-up at the end of its life. Add starts probes and returns the
 * number of the last file added; results then arrive through EntryReady while the event loop
 * turns. DoneCount rises for dropped files as well as for delivered ones, so waiting for a number
 * works after a stop too. Processes are counted from outside through ProbeClips::RunningChildren.
 */
#include "videolist/ProbeQueue.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tests/videolist/ProbeClips.h"
#include "videolist/MediaProbe.h"

#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The queue never waits itself: its user's event loop turns until the file
// with this number is handed out or dropped.
bool WaitFor(const ProbeQueue &queue, qint64 number)
{
    // Gives up after 60 seconds and returns false, so a stuck probe fails the test instead of
    // hanging it.
    return QTest::qWaitFor([&] { return queue.DoneCount() >= number; }, 60000);
}

class ProbeQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestMedia::MakeClip(sound, 1, true, "160x120"));
        ASSERT_TRUE(TestMedia::MakeClip(silent, 1, false, "64x48"));
        QFile junkFile(junk);
        ASSERT_TRUE(junkFile.open(QIODevice::WriteOnly));
        // A hundred plain letters under a video extension: the probe must report the file as
        // unreadable and the queue must still hand out its entry. The bytes reach the disk when
        // junkFile closes at the end of this function.
        junkFile.write(QByteArray(100, 'j'));
    }

    // Must stay declared before the paths: members are initialised in declaration order and the
    // paths are built from it.
    TestWorkspace work;
    const QString sound = work.path("sound.mp4");
    const QString silent = work.path("silent.mkv");
    const QString junk = work.path("junk.avi");
};

TEST_F(ProbeQueueTest, HandsOutWholeEntriesInOrderWithAtMostTheGivenRunsAtOnce)
{
    const QStringList paths = {silent, sound, junk, sound, silent, silent, sound};
    ProbeQueue queue(work.workspace, 2);
    QList<VideoEntry> entries;
    int mostRunning = 0;
    int idles = 0;
    QObject::connect(&queue, &ProbeQueue::EntryReady, [&](const VideoEntry &entry) {
        entries << entry;
        // Sampled at each delivery, the moment when a finished probe may already have been
        // replaced by the next one.
        mostRunning = qMax(mostRunning, queue.RunningCount());
    });
    QObject::connect(&queue, &ProbeQueue::Idle, [&] { ++idles; });

    const qint64 last = queue.Add(paths);
    // Files are numbered from 1, so on a fresh queue the last number equals the count, here 7.
    EXPECT_EQ(last, paths.size());
    EXPECT_EQ(queue.RunningCount(), 2);
    ASSERT_TRUE(WaitFor(queue, last));

    ASSERT_EQ(entries.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        // A direct probe of the same file is the reference, so the queue may neither lose fields
        // nor mix up results that finish out of order.
        const VideoEntry alone = ProbeVideoFile(work.workspace, paths[i]);
        EXPECT_EQ(entries[i].Caption, paths[i]);
        EXPECT_EQ(entries[i].seconds, alone.seconds) << i;
        EXPECT_EQ(entries[i].bytes, alone.bytes) << i;
        EXPECT_EQ(ResolutionText(entries[i]), ResolutionText(alone)) << i;
        EXPECT_EQ(entries[i].HasAudio(), alone.HasAudio()) << i;
        EXPECT_EQ(entries[i].AudioCodecs().value(0), alone.AudioCodecs().value(0)) << i;
        EXPECT_EQ(entries[i].readable, alone.readable) << i;
        EXPECT_EQ(entries[i].seconds, alone.seconds) << i;
        EXPECT_EQ(entries[i].bytes, alone.bytes) << i;
        EXPECT_EQ(entries[i].width, alone.width) << i;
        EXPECT_EQ(entries[i].height, alone.height) << i;
        EXPECT_EQ(entries[i].frameRate, alone.frameRate) << i;
        EXPECT_EQ(entries[i].audioStreams, alone.audioStreams) << i;
    }
    EXPECT_FALSE(entries[2].readable);
    EXPECT_LE(mostRunning, 2);
    // Idle marks the end of the whole batch, not of a single probe.
    EXPECT_EQ(idles, 1);
    EXPECT_TRUE(queue.IsIdle());
    EXPECT_EQ(queue.RunningCount(), 0);
    EXPECT_EQ(queue.DoneCount(), last);
}

TEST_F(ProbeQueueTest, StopEndsTheRunningProbesAtOnceAndDropsTheRest)
{
    ProbeQueue queue(work.workspace, 2);
    QStringList handedOut;
    QObject::connect(&queue, &ProbeQueue::EntryReady,
                     [&](const VideoEntry &entry) { handedOut << entry.Caption; });
    const qint64 last = queue.Add({sound, silent, sound, silent});
    EXPECT_EQ(ProbeClips::RunningChildren().size(), 2);

    queue.Stop();
    EXPECT_TRUE(ProbeClips::RunningChildren().isEmpty());
    EXPECT_TRUE(queue.IsIdle());
    // Dropped files count as done; otherwise a caller waiting for number 4 would wait until the
    // timeout.
    EXPECT_EQ(queue.DoneCount(), last);
    EXPECT_TRUE(WaitFor(queue, last));
    EXPECT_TRUE(handedOut.isEmpty());

    // The queue takes new files after a stop.
    ASSERT_TRUE(WaitFor(queue, queue.Add({silent})));
    // Exactly one entry also proves that none of the four dropped files turns up late while the
    // loop runs for the new one.
    EXPECT_EQ(handedOut, QStringList{silent});
}

TEST_F(ProbeQueueTest, EndingTheQueueEndsItsProbes)
{
    {
        // With room for three probes and four files, one file is still waiting when the queue is
        // destroyed at the end of this block.
        ProbeQueue queue(work.workspace, 3);
        queue.Add({sound, silent, sound, silent});
        EXPECT_EQ(ProbeClips::RunningChildren().size(), 3);
    }
    EXPECT_TRUE(ProbeClips::RunningChildren().isEmpty());
}

// Adding files returns at once: the probes run while the caller's event
// loop turns, a timer firing meanwhile.
TEST_F(ProbeQueueTest, ProbesRunWhileTheEventLoopTurns)
{
    ProbeQueue queue(work.workspace, 2);
    QList<VideoEntry> entries;
    int ticks = 0;
    // Stays -1 until an entry arrives, so the check for more than 0 below fails both without an
    // entry and when the timer had no chance to fire before the first one.
    int ticksAtFirstEntry = -1;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    QObject::connect(&queue, &ProbeQueue::EntryReady, [&](const VideoEntry &entry) {
        if (entries.isEmpty())
            ticksAtFirstEntry = ticks;
        entries << entry;
    });
    timer.start();
    const qint64 last = queue.Add({sound, silent, sound});
    // No entry may be delivered from inside Add, even though two probes have already started.
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_EQ(queue.RunningCount(), 2);
    ASSERT_TRUE(WaitFor(queue, last));
    EXPECT_GT(ticksAtFirstEntry, 0);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].Caption, silent);
}

} // namespace
