#include "render/OutputSwap.h"
#include "tests/render/RenderTestKit.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace RenderTestKit;

namespace {

// One line per item, so that a failure reads as text.
std::string Lines(const QStringList &items)
{
    return items.join(u'\n').toStdString();
}

const QStringList smallRender{"--set", "cbRenderScale=6", "--set", "cbBitrate=500"};

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// kalvesta-cli render --shard over a batch whose names need numbering across
// the shares: two sources with one base name in different folders (and a
// third in yet another), a source lying in the output folder under the name
// another source's output would take, and an earlier run's result that is
// overwritten as usual. The output folder also holds a temporary output of a
// program on another machine sharing it, which no run may sweep.
class RenderShard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        outputFolder = tw.path("out");
        QDir().mkpath(outputFolder);
        QString otherHost = ThisHostTag();
        otherHost[0] = otherHost[0] == u'0' ? u'1' : u'0';
        foreignTemporary = QStringLiteral(".kv-%1-%2-0000000a.mp4").arg(otherHost).arg(EndedPid());
    }

    // Generates the first `count` sources of the batch, "in/x.mp4" to be put
    // into the output folder by ResetOutputFolder.
    void MakeSources(qsizetype count)
    {
        const QStringList names{"in/a/clip.mp4", "in/b/clip.mov", "in/c/x.mkv", "in/x.mp4",
                                "in/old.mov",    "in/d/clip.avi", "in/e.mp4"};
        for (const QString &name : names.mid(0, count)) {
            const QString path = tw.path(name);
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(TestMedia::MakeClip(path, 0.5, true, "64x48")) << name.toStdString();
            sources << (name == "in/x.mp4" ? outputFolder + "/x.mp4" : path);
        }
    }

    // The output folder as it stands before a run.
    void ResetOutputFolder()
    {
        ASSERT_TRUE(QDir(outputFolder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(outputFolder));
        if (QFileInfo::exists(tw.path("in/x.mp4")))
            ASSERT_TRUE(QFile::copy(tw.path("in/x.mp4"), outputFolder + "/x.mp4"));
        WriteFile(outputFolder + "/old.mp4", "an earlier run's result");
        WriteFile(outputFolder + "/" + foreignTemporary, "another machine is writing this");
    }

    QStringList RenderArguments(const QStringList &shard) const
    {
        return QStringList{"render", "--output", outputFolder, "--print-commands"} + shard + smallRender +
               sources;
    }

    TestWorkspace tw;
    QString outputFolder;
    QStringList sources;
    QString foreignTemporary;
};

// Each shard's printed commands by its number, from `parallel --tag` lines.
QMap<QString, QStringList> CommandsByShard(const QString &taggedOutput)
{
    QMap<QString, QStringList> commands;
    for (const QString &line : taggedOutput.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        commands[line.left(tab)] << line.mid(tab + 1);
    }
    return commands;
}

// The commands without the thread counts, which give each job its share of
// the cores and so depend on how many jobs run beside it.
QStringList WithoutThreadCounts(QStringList commands)
{
    static const QRegularExpression counts(QStringLiteral(" -(filter_complex_)?threads [0-9]+"));
    for (QString &command : commands)
        command.remove(counts);
    return commands;
}

} // namespace

TEST_F(RenderShard, ThreeSharesUnderGnuParallelWriteWhatOneRunWrites)
{
    const QString parallel = QStandardPaths::findExecutable("parallel");
    ASSERT_FALSE(parallel.isEmpty()) << "GNU parallel is missing: scripts/install-deps.sh installs it";
    MakeSources(7);

    ResetOutputFolder();
    const CliResult one = RunCli(RenderArguments({}));
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    const QStringList commands = one.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(commands.size(), sources.size()) << one.out.toStdString();
    const QStringList names = FolderNames(outputFolder);
    EXPECT_EQ(Lines(names), Lines({foreignTemporary, "clip (2).mp4", "clip (3).mp4", "clip.mp4", "e.mp4",
                                   "old.mp4", "x (2).mp4", "x (3).mp4", "x.mp4"}));
    EXPECT_TRUE(ProbeSummary(outputFolder + "/old.mp4").contains("codec_type=video"));

    ResetOutputFolder();
    const CliResult shards =
        RunProgram(parallel, tw.root(),
                   QStringList{"--will-cite", "--tag", "-q", QStringLiteral(KALVESTA_CLI_PATH)} +
                       RenderArguments({"--shard", "{}/3"}) + QStringList{":::", "1", "2", "3"});
    ASSERT_EQ(shards.exitCode, 0) << shards.err.toStdString();
    EXPECT_EQ(Lines(FolderNames(outputFolder)), Lines(names));
    EXPECT_TRUE(ProbeSummary(outputFolder + "/old.mp4").contains("codec_type=video"));
    // Each shard ran exactly its round-robin share of the one run's commands,
    // byte for byte but for the share of the cores, and in order; together
    // they ran each command once.
    const QMap<QString, QStringList> byShard = CommandsByShard(shards.out);
    EXPECT_EQ(Lines(byShard.keys()), Lines({"1", "2", "3"})) << shards.out.toStdString();
    for (int number = 1; number <= 3; ++number) {
        QStringList share;
        for (qsizetype i = number - 1; i < commands.size(); i += 3)
            share << commands[i];
        EXPECT_EQ(Lines(WithoutThreadCounts(byShard.value(QString::number(number)))),
                  Lines(WithoutThreadCounts(share)))
            << "shard " << number;
    }
}

TEST_F(RenderShard, BadShareIsRefusedInTurkishBeforeAnythingRuns)
{
    MakeSources(1);
    ResetOutputFolder();
    const QStringList before = FolderNames(outputFolder);
    for (const char *value : {"0/3", "4/3", "1/0", "3", "1/3/4", "-1/3", "a/b", "", " 1/3"}) {
        const CliResult result = RunCli(RenderArguments({"--shard", QString::fromUtf8(value)}));
        EXPECT_EQ(result.exitCode, 2) << value;
        EXPECT_EQ(result.err.trimmed(), QStringLiteral("Geçersiz --shard değeri: %1 (K/N biçiminde olmalı, "
                                                       "1 ≤ K ≤ N).")
                                            .arg(QString::fromUtf8(value)))
            << value;
        EXPECT_TRUE(result.out.isEmpty());
    }
    const CliResult noValue = RunCli(RenderArguments({}) + QStringList{"--shard"});
    EXPECT_EQ(noValue.exitCode, 2);
    EXPECT_TRUE(noValue.err.startsWith("usage: kalvesta-cli render")) << noValue.err.toStdString();
    EXPECT_EQ(Lines(FolderNames(outputFolder)), Lines(before));
}

// A share is checked as the whole batch is: a missing file of another share
// stops every share, as it stops one run. A share with no job (more shares
// than files) renders nothing and succeeds.
TEST_F(RenderShard, ShareChecksTheWholeBatchAndMayHaveNoJob)
{
    MakeSources(2);
    ResetOutputFolder();
    const QStringList before = FolderNames(outputFolder);
    const CliResult missing = RunCli(QStringList{"render", "--output", outputFolder, "--shard", "1/2"} +
                                     smallRender + QStringList{sources[0], tw.path("in/none.mp4")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("Dosya bulunamadı")) << missing.err.toStdString();

    const CliResult empty =
        RunCli(QStringList{"render", "--output", outputFolder, "--print-commands", "--shard", "3/3"} +
               smallRender + QStringList{sources[0], sources[1]});
    EXPECT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    EXPECT_TRUE(empty.out.isEmpty()) << empty.out.toStdString();
    EXPECT_TRUE(empty.err.trimmed().endsWith(
        "0 video işlendi: 0 tamam, 0 uyarı, 0 eksik, 0 hata, 0 durduruldu, 0 atlandı"))
        << empty.err.toStdString();
    EXPECT_EQ(Lines(FolderNames(outputFolder)), Lines(before));
}
