/*
 * Checks how one batch is divided into shares that can run apart, and how they stay out of each
 * other's way in a common output folder. A text such as "2/3" becomes a share, the share picks its
 * jobs round robin, and the output names come from the whole batch, so separate runs agree on
 * them. Results are written under a temporary name and then renamed. That name carries a machine
 * tag and a process number, from which the sweep decides which leftovers may go.
 */
#include "render/BatchShard.h"
#include "base/Workspace.h"
#include "render/LeftoverOutputs.h"
#include "render/OutputSwap.h"
#include "render/RenderBatch.h"
#include "tests/support/ProcessState.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Creates the folders on the way and replaces what the file held. A failed assertion in here
// leaves only this helper, so the calling test goes on, with the failure recorded.
void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Keeps the order of the jobs, which the comparisons below rely on.
QStringList OutputPaths(const RenderBatch &batch)
{
    QStringList paths;
    for (const RenderJob &job : batch.Jobs())
        paths << job.outputPath;
    return paths;
}

// One line per item, so that a failure reads as text.
std::string Lines(const QStringList &items)
{
    return items.join(u'\n').toStdString();
}

// A batch whose names need numbering across shares: two sources with one base
// name in different folders, a source lying in the output folder under the
// name another source's output would take, and an earlier run's result that
// is overwritten as usual.
class ShardedBatch : public ::testing::Test
{
protected:
    // The order of the names matters, since numbers are given out in source order: "in/a/clip.mp4"
    // comes first and keeps the plain name. The file "out/old.mp4" is written but not listed as a
    // source, which is what allows it to be overwritten.
    void SetUp() override
    {
        workspace.folders = WorkFolders::Below(dir.filePath("work"));
        workspace.folders.CreateFolders();
        for (const char *name : {"in/a/clip.mp4", "in/b/clip.mov", "in/c/x.mkv", "out/x.mp4", "in/old.mov",
                                 "in/d/clip.avi", "in/e.mp4"}) {
            sources << dir.filePath(name);
            Write(sources.last(), "source");
        }
        Write(dir.filePath("out/old.mp4"), "an earlier run's result");
    }

    // Builds the batch anew on each call, so its names are worked out against the files on disk at
    // that moment, as in a run started separately.
    RenderBatch Whole() const
    {
        return RenderBatch(workspace, sources, RenderSettings{}, dir.filePath("out"));
    }

    QTemporaryDir dir;
    Workspace workspace;
    QStringList sources;
};

} // namespace

TEST(BatchShard, TakesOnlyKOverNWithKFromOneToN)
{
    const struct
    {
        const char *text;
        // The marker for refusal can be 0 because a valid share number starts at 1.
        int number; // 0: refused
        int count;
    } cases[] = {
        {"1/1", 1, 1},
        {"1/3", 1, 3},
        {"3/3", 3, 3},
        {"2/10", 2, 10},
        {"07/12", 7, 12},
        {"0/3", 0, 0},
        {"4/3", 0, 0},
        {"1/0", 0, 0},
        {"0/0", 0, 0},
        {"-1/3", 0, 0},
        {"+1/3", 0, 0},
        {"1/-3", 0, 0},
        {"1", 0, 0},
        {"1/", 0, 0},
        {"/3", 0, 0},
        {"1/3/4", 0, 0},
        {" 1/3", 0, 0},
        {"1/3 ", 0, 0},
        {"1/3\n", 0, 0},
        {"a/b", 0, 0},
        {"", 0, 0},
        {"1.0/3", 0, 0},
        {"9999999999/9999999999", 0, 0},
    };
    // Leading zeros are accepted ("07/12" is 7 of 12), while signs, blanks and a closing newline
    // are refused; a pattern ending in a plain "$" would let that newline through. The ten-digit
    // row does not fit a 32-bit int and has to be refused, not wrapped.
    for (const auto &c : cases) {
        const std::optional<BatchShard> shard = ParseBatchShard(QString::fromUtf8(c.text));
        ASSERT_EQ(shard.has_value(), c.number > 0) << c.text;
        if (shard) {
            EXPECT_EQ(shard->number, c.number) << c.text;
            EXPECT_EQ(shard->count, c.count) << c.text;
        }
    }
}

TEST(BatchShard, DealsEveryJobToExactlyOneShareRoundRobin)
{
    for (int count = 1; count <= 5; ++count) {
        for (int job = 0; job < 11; ++job) {
            int holders = 0;
            for (int number = 1; number <= count; ++number) {
                if (BatchShard{number, count}.Holds(job)) {
                    ++holders;
                    // Jobs count from 0 and shares from 1. With three shares, job 7 goes to 7 % 3
                    // + 1 = share 2.
                    EXPECT_EQ(number, job % count + 1) << job << " of " << count;
                }
            }
            EXPECT_EQ(holders, 1) << job << " of " << count;
        }
    }
}

// "out/x.mp4" is itself a source, so "in/c/x.mkv" moves on to "x (2).mp4" and that source's own
// output to "x (3).mp4". The third clip lies further down the list and still gets the next free
// number, "clip (3).mp4".
TEST_F(ShardedBatch, WholeBatchNumbersSharedNamesAndSpareSources)
{
    const QString out = QDir::cleanPath(dir.filePath("out")) + u'/';
    EXPECT_EQ(OutputPaths(Whole()),
              QStringList({out + "clip.mp4", out + "clip (2).mp4", out + "x (2).mp4", out + "x (3).mp4",
                           out + "old.mp4", out + "clip (3).mp4", out + "e.mp4"}));
}

TEST_F(ShardedBatch, EachShareHasItsJobsWithTheWholeBatchNames)
{
    const RenderBatch whole = Whole();
    // Runs to 8 shares for 7 jobs, so the share 8/8 has no jobs and has to come out empty without
    // failing.
    for (int count = 1; count <= 8; ++count) {
        for (int number = 1; number <= count; ++number) {
            const RenderBatch share = whole.Share(BatchShard{number, count});
            QStringList expectedSources;
            QStringList expectedOutputs;
            // Walks the whole batch in steps of the share count: share 2 of 3 starts at index 1
            // and takes jobs 1 and 4. Names and order both have to match the whole batch's.
            for (int i = number - 1; i < whole.Count(); i += count) {
                expectedSources << whole.Jobs().at(i).sourcePath;
                expectedOutputs << whole.Jobs().at(i).outputPath;
            }
            QStringList shareSources;
            for (const RenderJob &job : share.Jobs())
                shareSources << job.sourcePath;
            EXPECT_EQ(Lines(shareSources), Lines(expectedSources)) << number << "/" << count;
            EXPECT_EQ(Lines(OutputPaths(share)), Lines(expectedOutputs)) << number << "/" << count;
            EXPECT_EQ(share.Target().outputFolder, whole.Target().outputFolder);
            EXPECT_EQ(share.Pictures(), whole.Pictures()) << "one set of picture copies";
        }
    }
}

// A share that starts late finds the outputs the other shares have written
// meanwhile (put in place by rename, as a job does); its names stay those
// the batch gave before anything was written.
TEST_F(ShardedBatch, NamesStayWhenOtherSharesHaveWrittenTheirOutputs)
{
    const QStringList before = OutputPaths(Whole());
    // Shares 1 and 2 of 3 are done (the earlier result "old.mp4" replaced
    // among them) when share 3 names its jobs.
    for (int number = 1; number <= 2; ++number) {
        // Made anew for each share, so share 2 is named after share 1 has already put "clip.mp4",
        // "x (3).mp4" and "e.mp4" in place. Numbering that avoided every existing file would go
        // astray here.
        const RenderBatch share = Whole().Share(BatchShard{number, 3});
        for (const RenderJob &job : share.Jobs()) {
            const QString temporary = TemporaryOutputPath(job.outputPath);
            Write(temporary, "a share's result");
            ASSERT_TRUE(PutOutputInPlace(temporary, job.outputPath));
        }
    }
    // Compares all seven names, including the two of share 3 that are not written yet: "x (2).mp4"
    // and "clip (3).mp4".
    EXPECT_EQ(Lines(OutputPaths(Whole())), Lines(before));
}

TEST(TemporaryOutputHost, NamesCarryThisMachinesTag)
{
    const QString tag = ThisHostTag();
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern("[0-9a-f]{6}")).match(tag).hasMatch())
        << tag.toStdString();
    QTemporaryDir dir;
    const QString name = QFileInfo(TemporaryOutputPath(dir.filePath("clip.mp4"))).fileName();
    EXPECT_TRUE(name.startsWith(".kv-" + tag + "-")) << name.toStdString();
    // Reading the name back has to give the same tag and process number that went into it, since
    // the sweep has nothing but the name and the file's age to go by.
    EXPECT_EQ(TemporaryOutputHost(name), tag);
    EXPECT_EQ(TemporaryOutputOwner(name), QCoreApplication::applicationPid());

    const struct
    {
        const char *name;
        // 0 means that the name is not recognised as a temporary output. An empty host beside a
        // real owner marks a name without a machine tag.
        qint64 owner;
        const char *host;
    } names[] = {
        {".kv-0a1b2c-42-0123abcd.mp4", 42, "0a1b2c"}, {".kv-123456-7-deadbeef", 7, "123456"},
        {".kv-123456-0123abcd.mp4", 123456, ""}, // an earlier version's short name
        {".kv-4242-0123abcd.mp4", 4242, ""},          {".tatil.kalvesta-12-ffffffff.avi", 12, ""},
        {".kv-0a1b2-42-0123abcd.mp4", 0, ""},         {".kv-0a1b2g-42-0123abcd.mp4", 0, ""},
        {".kv-0a1b2c-x-0123abcd.mp4", 0, ""},         {".kv-0a1b2c-42-0123.mp4", 0, ""},
        {"kv-0a1b2c-42-0123abcd.mp4", 0, ""},
    };
    // The number of parts decides how a name is read: in ".kv-123456-7-deadbeef" the digits 123456
    // are the tag and 7 the process, while in ".kv-123456-0123abcd.mp4" they are the process. A
    // tag of five digits, a letter beyond f, a short random part or a missing first dot each void
    // the whole name.
    for (const auto &n : names) {
        EXPECT_EQ(TemporaryOutputOwner(QString::fromUtf8(n.name)), n.owner) << n.name;
        EXPECT_EQ(TemporaryOutputHost(QString::fromUtf8(n.name)), QString::fromUtf8(n.host)) << n.name;
    }
}

// In a folder shared by several machines a process number says nothing about
// another machine's process: its files go only once a day old.
TEST(TemporaryOutputHost, SweepLeavesAnotherMachinesFilesUntilADayOld)
{
    const QString self = ThisHostTag();
    QString other = self;
    // Swaps the first digit between 0 and 1, so the tag surely differs from this machine's and is
    // still six hex digits.
    other[0] = self[0] == u'0' ? u'1' : u'0';
    const qint64 ended = EndedPid();
    ASSERT_GT(ended, 0);
    const qint64 live = QCoreApplication::applicationPid();
    // Seven zeros and one letter make the eight hex digits a name needs, so the letter has to lie
    // between a and f.
    const auto name = [](const QString &host, qint64 pid, char random) {
        return QStringLiteral(".kv-%1-%2-0000000%3.mp4").arg(host).arg(pid).arg(QLatin1Char(random));
    };
    const QString otherRunning = name(other, ended, 'a'); // its pid means nothing here
    const QString otherLive = name(other, live, 'b');
    const QString otherOld = name(other, ended, 'c');
    const QString ownDead = name(self, ended, 'd');
    const QString ownLive = name(self, live, 'e');
    // Has a running owner and is removed all the same: past a day, age outranks the process number
    // on this machine too.
    const QString ownOld = name(self, live, 'f');
    QTemporaryDir dir;
    for (const QString &file : {otherRunning, otherLive, otherOld, ownDead, ownLive, ownOld})
        Write(dir.filePath(file), "partial");
    for (const QString &file : {otherOld, ownOld}) {
        QFile old(dir.filePath(file));
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        // 25 hours back, an hour past the limit, so the time the test itself takes cannot tip the
        // result. The file has to be open for its time to be set.
        ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-25 * 3600),
                                    QFileDevice::FileModificationTime));
    }

    QStringList removed = SweepLeftoverOutputs(dir.path());
    removed.sort();
    QStringList expected{otherOld, ownDead, ownOld};
    expected.sort();
    EXPECT_EQ(Lines(removed), Lines(expected));
    QStringList kept{otherRunning, otherLive, ownLive};
    kept.sort();
    // The hidden flag is needed because the names begin with a dot; without it the listing would
    // be empty on Unix. Looking at the folder as well shows that the files reported as removed are
    // really gone.
    EXPECT_EQ(Lines(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name)), Lines(kept));
}
