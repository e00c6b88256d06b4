/*
 * Checks when an ffprobe answer is remembered and when the file is probed again. The first test
 * goes through ProbeQueue and ProbeVideoFile with a wrapped ffprobe that logs its starts; the
 * others drive ProbeCache directly with made-up runs. The order of calls is Look, which gives a
 * ticket for the command and the file as it is now, then the probe, then Keep with that ticket;
 * Find gives the stored run back. Keep stores nothing for a failed run, a file changed since its
 * ticket, a file too new, or an answer over the size limit.
 */
#include "videolist/ProbeCache.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "videolist/MediaProbe.h"
#include "videolist/ProbeQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class ProbeCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clip is made before ffprobe is wrapped. The wrapper adds one line to the log per
        // start, which Runs() counts; with no log yet the count is 0.
        ASSERT_TRUE(TestMedia::MakeClip(clip, 1, true, "160x120"));
        ASSERT_TRUE(work.WrapProbe(QStringLiteral("echo run >> '%1'").arg(log)));
    }

    // How many times ffprobe has started.
    int Runs() const
    {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

    // The wait must outlast the settling time of the cache that the workspace's probes use. If
    // that time grows, this has to grow with it.
    static void WaitUntilSettled() { QThread::msleep(2100); }

    // Must stay declared before clip and log: members are initialised in this order, and both call
    // work.path().
    TestWorkspace work;
    const QString clip = work.path("clip.mp4");
    const QString log = work.path("probe runs.txt");
};

ToolRun Succeeded(const QStringList &lines)
{
    ToolRun run;
    run.started = true;
    run.exitCode = 0;
    run.lines = lines;
    return run;
}

// The command is never run here. The test program's own path stands in as a tool file that exists,
// and the arguments name the source.
ToolCommand AnyProbe(const QString &source)
{
    return {QCoreApplication::applicationFilePath(), {source, QStringLiteral("-show_streams")}};
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST_F(ProbeCacheTest, ASettledFileIsProbedOnceUntilItIsReplaced)
{
    WaitUntilSettled();
    ProbeQueue queue(work.workspace, 1);
    QList<VideoEntry> entries;
    QObject::connect(&queue, &ProbeQueue::EntryReady, [&](const VideoEntry &entry) { entries << entry; });
    // The same path twice: both entries must be delivered although ffprobe starts once.
    queue.Add({clip, clip});
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.DoneCount() == 2; }, 60000));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(Runs(), 1) << "the second look at the file finds the first one's answer";
    const VideoEntry again = ProbeVideoFile(work.workspace, clip);
    EXPECT_EQ(Runs(), 1);
    for (const VideoEntry &entry : {entries[1], again}) {
        EXPECT_TRUE(entry.readable);
        EXPECT_EQ(entry.width, entries[0].width);
        EXPECT_EQ(entry.seconds, entries[0].seconds);
        EXPECT_EQ(entry.bytes, entries[0].bytes);
        EXPECT_EQ(entry.AudioCodecs(), entries[0].AudioCodecs());
    }

    // Another file under the same name is probed, and while it is new its
    // answer is not kept.
    const QString other = work.path("other.mp4");
    ASSERT_TRUE(TestMedia::MakeClip(other, 1, false, "64x48"));
    // QFile::rename does not overwrite, so the old clip has to go first.
    ASSERT_TRUE(QFile::remove(clip) && QFile::rename(other, clip));
    EXPECT_EQ(ProbeVideoFile(work.workspace, clip).width, 64);
    EXPECT_EQ(ProbeVideoFile(work.workspace, clip).width, 64);
    // One run from before plus two for the new file, whose answer was not kept.
    EXPECT_EQ(Runs(), 3);
    WaitUntilSettled();
    ProbeVideoFile(work.workspace, clip);
    const VideoEntry settled = ProbeVideoFile(work.workspace, clip);
    // After the wait the first look probes and keeps its answer, making four runs; the second look
    // finds it.
    EXPECT_EQ(Runs(), 4);
    EXPECT_EQ(settled.width, 64);
    EXPECT_FALSE(settled.HasAudio());
}

TEST_F(ProbeCacheTest, KeepsOnlyWholeRunsOfFilesThatStayedTheSame)
{
    const QString dir = work.path("cache/");
    // A settling time of 0 lets answers for files just written be kept, so this test needs no
    // waiting.
    ProbeCache cache(dir, {.settleSeconds = 0});
    const ToolCommand probe = AnyProbe(clip);
    const QStringList answer = {"{", "  \"format\": {}", "}", ""};

    const ProbeCache::Ticket ticket = cache.Look(probe, clip);
    ASSERT_FALSE(ticket.key.isEmpty());
    // The failed run has the same lines as the good one, so the exit code alone makes the
    // difference.
    ToolRun failed = Succeeded(answer);
    failed.exitCode = 1;
    cache.Keep(ticket, probe, clip, failed);
    EXPECT_FALSE(cache.Find(ticket));
    cache.Keep(ticket, probe, clip, Succeeded(answer));
    const std::optional<ToolRun> found = cache.Find(ticket);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->succeeded());
    EXPECT_EQ(found->lines, answer);

    // Another tool, other arguments or a changed file ask another question.
    EXPECT_NE(cache.Look({probe.program, {clip}}, clip).key, ticket.key);
    EXPECT_NE(cache.Look({work.workspace.ToolPath(work.workspace.tools.FFProbe), probe.arguments}, clip).key,
              ticket.key);
    QFile grown(clip);
    ASSERT_TRUE(grown.open(QIODevice::Append));
    grown.write("x");
    grown.close();
    const ProbeCache::Ticket changed = cache.Look(probe, clip);
    EXPECT_NE(changed.key, ticket.key);
    EXPECT_FALSE(cache.Find(changed));

    // A file changed while it was probed, a file changed just now, an answer
    // too large to keep: none is remembered.
    ASSERT_TRUE(grown.open(QIODevice::Append));
    grown.write("y");
    grown.close();
    // This ticket was taken before "y" was added, so the file no longer matches it and the answer
    // must be dropped.
    cache.Keep(changed, probe, clip, Succeeded(answer));
    EXPECT_FALSE(cache.Find(changed));
    ProbeCache unsettled(dir);
    const ProbeCache::Ticket fresh = unsettled.Look(probe, clip);
    EXPECT_FALSE(fresh.settled);
    unsettled.Keep(fresh, probe, clip, Succeeded(answer));
    EXPECT_FALSE(unsettled.Find(fresh));
    // The answer has 16 characters even without line ends, over the limit of 8. The lookup goes
    // through the first cache on the same folder, which has no such limit, so it shows that
    // nothing was written.
    ProbeCache small(dir, {.entryBytes = 8, .settleSeconds = 0});
    const ProbeCache::Ticket now = small.Look(probe, clip);
    small.Keep(now, probe, clip, Succeeded(answer));
    EXPECT_FALSE(cache.Find(now));

    // An entry that is not what its name says is ignored.
    ASSERT_TRUE(Write(dir + QString::fromLatin1(now.key), "KalvestaProbe 1\nsomething else\n{}"));
    EXPECT_FALSE(cache.Find(now));
    EXPECT_FALSE(cache.Find(cache.Look(probe, work.path("no such file.mp4"))));
}

TEST_F(ProbeCacheTest, HoldsItsFolderToItsLimits)
{
    const QString dir = work.path("cache/");
    // The folder is counted after each Keep, hidden files included, so the limit of three must
    // hold at every step and not just at the end. The newest entry has to survive and the oldest
    // has to go.
    ProbeCache cache(dir, {.entries = 3, .settleSeconds = 0});
    QList<ProbeCache::Ticket> tickets;
    for (int i = 0; i < 6; ++i) {
        const QString source = work.path(QStringLiteral("source %1").arg(i));
        ASSERT_TRUE(Write(source, QByteArray(i + 1, 's')));
        tickets << cache.Look(AnyProbe(source), source);
        cache.Keep(tickets.last(), AnyProbe(source), source, Succeeded({"{}"}));
        EXPECT_LE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }
    EXPECT_TRUE(cache.Find(tickets.last()));
    EXPECT_FALSE(cache.Find(tickets.first()));

    // Six answers of 40 characters make 240, well over the 100 bytes allowed. The sources are
    // those written by the loop above.
    ProbeCache bytes(work.path("bytes/"), {.bytes = 100, .settleSeconds = 0});
    for (int i = 0; i < 6; ++i) {
        const QString source = work.path(QStringLiteral("source %1").arg(i));
        bytes.Keep(bytes.Look(AnyProbe(source), source), AnyProbe(source), source,
                   Succeeded({QString(40, u'x')}));
    }
    qint64 kept = 0;
    for (const QFileInfo &entry : QDir(work.path("bytes/")).entryInfoList(QDir::Files | QDir::Hidden))
        kept += entry.size();
    EXPECT_LE(kept, 100);
}

} // namespace
