#include "render/JobPlan.h"
#include "tests/render/RenderCliFixture.h"
#include "tests/render/RenderTestKit.h"
#include "tests/support/CliProcess.h"
#include "tests/support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

using namespace RenderTestKit;

namespace {

// kalvesta-cli render running several jobs at once.
class RenderJobsCli : public RenderCli
{
};

} // namespace

// Jobs run side by side write exactly what one job after another writes:
// the names are claimed before any job starts (numbered ones included), and
// the same commands give the same bytes. Without "Tam CPU" the commands name
// no thread count, so they are the same whatever runs beside them (with it,
// each job's encoder gets its share of the cores, and x264's output depends
// on its thread count).
TEST_F(RenderJobsCli, JobsSideBySideWriteWhatOneAtATimeWrites)
{
    const QStringList files{clip("a.mp4", 1), clip("b.mov", 1, false), clip("sub/a.mp4", 1), clip("c.mkv", 1),
                            clip("d.mp4", 1)};
    QMap<QString, QMap<QString, QByteArray>> written;
    QMap<QString, QString> summaries;
    for (const QString jobs : {"1", "2", "3"}) {
        const QString folder = tw.path("out-" + jobs);
        QDir().mkpath(folder);
        // An earlier result of the same name is replaced in both runs alike.
        QFile earlier(folder + "/c.mp4");
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        const CliResult result =
            RunCli(QStringList{"render", "--output", folder, "--jobs", jobs, "--set", "cbRenderScale=6",
                               "--set", "cbBitrate=500", "--set", "full-cpu=0"} +
                   files);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        summaries[jobs] = result.err.trimmed().split(u'\n').last();
        for (const QString &name : FolderNames(folder))
            written[jobs][name] = FileBytes(folder + "/" + name);
    }
    EXPECT_EQ(written["1"].keys(), QStringList({"a (2).mp4", "a.mp4", "b.mp4", "c.mp4", "d.mp4"}));
    for (const QString jobs : {"2", "3"}) {
        EXPECT_EQ(summaries[jobs], summaries["1"]) << jobs.toStdString();
        EXPECT_EQ(written[jobs].keys(), written["1"].keys()) << jobs.toStdString();
        for (const QString &name : written["1"].keys())
            EXPECT_TRUE(written[jobs][name] == written["1"][name])
                << jobs.toStdString() << " " << name.toStdString();
    }
}

// With several jobs at once each command gives the job's share of the cores
// to its decoder (before the input), its encoder and its filter graph, the
// same share for every job; a job alone names no thread count and leaves
// ffmpeg every core ("--jobs auto" of one file, as `command` prints it).
TEST_F(RenderJobsCli, EachOfSeveralJobsNamesItsShareOfTheCores)
{
    const QStringList files{clip("a.mp4", 0.5), clip("b.mp4", 0.5), clip("c.mp4", 0.5)};
    const CliResult several = render(files, {"--jobs", "3", "--print-commands"});
    ASSERT_EQ(several.exitCode, 0) << several.err.toStdString();
    const QString share = QString::number(PlanJobs(3, {1, 1, 1}, ThisMachine()).threadsPerJob);
    const QStringList lines = several.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 3) << several.out.toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(lines[i].contains(" -y -threads " + share + " -i " + files[i] + " -threads " + share +
                                      " -filter_complex_threads " + share + " -preset "))
            << lines[i].toStdString();
        EXPECT_TRUE(ProbeSummary(outputFolder + "/" + QFileInfo(files[i]).completeBaseName() + ".mp4")
                        .contains("codec_type=video"));
    }
    for (const QString jobs : {"auto", "4"}) {
        const CliResult alone = render({files[0]}, {"--jobs", jobs, "--print-commands"});
        ASSERT_EQ(alone.exitCode, 0) << alone.err.toStdString();
        EXPECT_FALSE(alone.out.contains("threads")) << alone.out.toStdString();
    }
}

// ffmpeg's decoder threads change no decoded frame: the command of a job
// alone, without the six decoder threads earlier versions gave it, writes
// the very bytes the command with them writes.
TEST_F(RenderJobsCli, NoDecoderThreadCapWritesTheSameBytes)
{
    const QString source = clip("a.mp4", 1);
    ASSERT_EQ(render({source}).exitCode, 0);
    const QString capped = tw.path("capped");
    QDir().mkpath(capped);
    const CliResult command =
        RunCli({"command", "--output", capped, "--set", "cbRenderScale=6", "--set", "cbBitrate=500", source});
    ASSERT_EQ(command.exitCode, 0) << command.err.toStdString();
    ASSERT_FALSE(command.out.contains("threads")) << command.out.toStdString();
    QString line = command.out;
    line.replace(" -y -i ", " -y -threads 6 -i ");
    const CliResult run = RunProgram("sh", capped, {"-c", line});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(FileBytes(capped + "/a.mp4") == FileBytes(outputFolder + "/a.mp4"));
}

// The jobs at once are planned for the jobs the checks keep: a job left alone
// after the others were left out has every core, as a run of it alone would,
// and two kept of three asked for share the cores between the two.
TEST_F(RenderJobsCli, JobsLeftOutLeaveTheirCoresToThoseKept)
{
    const QStringList shorter{clip("a.mp4", 0.5), clip("b.mp4", 0.5)};
    const QStringList longer{clip("c.mp4", 2), clip("d.mp4", 2)};
    const QStringList trim{"--jobs", "3", "--print-commands", "--set", "trim-start=1"};
    const CliResult alone = render(shorter + longer.mid(0, 1), trim);
    EXPECT_EQ(alone.exitCode, 1) << alone.err.toStdString();
    EXPECT_TRUE(alone.err.trimmed().endsWith(
        "3 video işlendi: 1 tamam, 0 uyarı, 0 eksik, 0 hata, 0 durduruldu, 2 atlandı"))
        << alone.err.toStdString();
    EXPECT_TRUE(alone.out.contains(" -i " + longer[0] + " ")) << alone.out.toStdString();
    EXPECT_FALSE(alone.out.contains("threads")) << alone.out.toStdString();
    EXPECT_NEAR(ProbeSeconds(outputFolder + "/c.mp4"), 1, 0.1);

    QDir(outputFolder).removeRecursively();
    QDir().mkpath(outputFolder);
    const CliResult two = render(shorter.mid(0, 1) + longer, trim);
    EXPECT_EQ(two.exitCode, 1) << two.err.toStdString();
    const QString share = QString::number(PlanJobs(3, {1, 1}, ThisMachine()).threadsPerJob);
    const QStringList lines = two.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << two.out.toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(lines[i].contains(" -threads " + share + " -i " + longer[i] + " -threads " + share + " "))
            << lines[i].toStdString();
        EXPECT_NEAR(ProbeSeconds(outputFolder + "/" + QFileInfo(longer[i]).fileName()), 1, 0.1);
    }
}
