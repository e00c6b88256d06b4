#include "render/OutputClaim.h"
#include "tests/render/RenderCliFixture.h"
#include "tests/render/RenderTestKit.h"
#include "tests/support/CliProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <sched.h>

using namespace RenderTestKit;

namespace {

// A clip whose picture and sound are noise, so the encoders spend the rate
// they are asked for, with its sound as AAC at 160 kbps.
bool MakeNoisyClip(const QString &path, int seconds)
{
    QDir().mkpath(QFileInfo(path).path());
    const QString length = QString::number(seconds);
    return RunProgram("ffmpeg", {},
                      {"-v",
                       "error",
                       "-y",
                       "-f",
                       "lavfi",
                       "-i",
                       "testsrc2=size=320x240:rate=25:duration=" + length + ",noise=alls=15:allf=t",
                       "-f",
                       "lavfi",
                       "-i",
                       "anoisesrc=amplitude=0.3:sample_rate=48000:duration=" + length,
                       "-ac",
                       "2",
                       "-c:v",
                       "libx264",
                       "-preset",
                       "ultrafast",
                       "-crf",
                       "10",
                       "-c:a",
                       "aac",
                       "-b:a",
                       "160k",
                       "-shortest",
                       path})
               .exitCode == 0;
}

// The first core this process may run on: the real run is held to it, as
// x264's frame threads hold to the rate only over more seconds than these
// clips have (on 15 cores a 5-second clip comes out about 18 % larger than
// asked for, a 20-second one 2 %), and a test must not depend on the cores.
QString FirstCore()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        for (int core = 0; core < CPU_SETSIZE; ++core)
            if (CPU_ISSET(core, &cores))
                return QString::number(core);
    return QStringLiteral("0");
}

// The dry run's lines: header, one per job, "Toplam", "Boş alan".
QList<QStringList> Rows(const QString &out)
{
    QList<QStringList> rows;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts))
        rows << line.split(u'\t');
    return rows;
}

} // namespace

// In bitrate mode the dry run's estimate is within 10 % of the file the run
// then writes, for both rates and containers; the dry run itself writes
// nothing (no output, no claim, no temporary file).
TEST_F(RenderCli, DryRunEstimatesTheRealSizeWithinTenPercent)
{
    const struct
    {
        int seconds;
        int kbps;
        const char *container;
        // One more setting: the sound's rate counts as the command names it,
        // and each video codec writes the bitrate asked for.
        const char *extra = "audio=Kopyala";
    } cases[] = {{4, 800, "mp4"},
                 {6, 2000, "mp4"},
                 {5, 800, "mkv"},
                 {5, 2000, "mkv"},
                 {5, 300, "mp4", "audio=MP3"},
                 {5, 300, "mkv", "audio=Yok"},
                 {5, 300, "mkv", "loudness=-16 LUFS"},
                 {5, 800, "mp4", "video-codec=H.265"},
                 {5, 800, "mkv", "video-codec=AV1"},
                 {5, 800, "webm", "video-codec=VP9"}};
    for (const auto &c : cases) {
        const QString name = QStringLiteral("gürültü-%1-%2-%3").arg(c.seconds).arg(c.kbps).arg(&c - cases);
        const QString source = tw.path("in/" + name + ".mp4");
        ASSERT_TRUE(MakeNoisyClip(source, c.seconds));
        const QStringList settings{"--set", "size=240p",
                                   "--set", "bitrate=" + QString::number(c.kbps),
                                   "--set", QStringLiteral("container=") + c.container,
                                   "--set", QString::fromUtf8(c.extra)};
        const QString output = outputFolder + "/" + name + "." + c.container;
        const QStringList before = FolderNames(outputFolder);
        QStringList dryRun{"render", "--dry-run", "--output", outputFolder};
        const CliResult estimate = RunCli(dryRun + settings + QStringList{source});
        ASSERT_EQ(estimate.exitCode, 0) << estimate.err.toStdString();
        EXPECT_EQ(FolderNames(outputFolder), before);
        const QList<QStringList> rows = Rows(estimate.out);
        ASSERT_EQ(rows.size(), 4) << estimate.out.toStdString();
        EXPECT_EQ(rows[0], (QStringList{"Çıktı", "Süre", "Tahmini Boyut", "bayt"}));
        EXPECT_EQ(rows[1].value(0), output);
        EXPECT_EQ(rows[1].value(1), QStringLiteral("00:00:0%1").arg(c.seconds));
        EXPECT_FALSE(rows[1].value(2).contains("yaklaşık")) << "bitrate mode is no approximation";
        EXPECT_EQ(rows[2].value(0), "Toplam");
        EXPECT_EQ(rows[2].value(3), rows[1].value(3));
        EXPECT_EQ(rows[3].value(0), "Boş alan");
        EXPECT_GT(rows[3].value(3).toLongLong(), 0);
        const qint64 estimated = rows[1].value(3).toLongLong();

        const CliResult run =
            RunProgram("taskset", {},
                       QStringList{"-c", FirstCore(), KALVESTA_CLI_PATH, "render", "--output", outputFolder} +
                           settings + QStringList{source});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const qint64 real = QFileInfo(output).size();
        const double error = double(estimated) / double(real) - 1;
        std::cout << name.toStdString() << "." << c.container << ": estimated " << estimated << ", written "
                  << real << " bytes, error " << std::round(error * 1000) / 10 << " %\n";
        EXPECT_LT(std::abs(error), 0.10) << estimated << " against " << real;
    }
}

// The dry run starts no ffmpeg: one that would leave a mark never does.
TEST_F(RenderCli, DryRunStartsNoFfmpeg)
{
    const QString source = clip("işaret.mp4", 1);
    const QString ffmpeg = tw.workspace.ToolPath(tw.workspace.tools.FFMpeg);
    const QString mark = tw.path("ffmpeg-ran");
    QFile::remove(ffmpeg);
    QFile script(ffmpeg);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch '" + mark.toUtf8() + "'\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(script.permissions() | QFile::ExeOwner));
    const CliResult run = render({source}, {"--dry-run", "--print-commands"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(ffmpeg + " -y ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("\n" + outputFolder + "/işaret.mp4\t00:00:01\t")) << run.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mark));
    EXPECT_TRUE(FolderNames(outputFolder).isEmpty());
}

// The dry run tells what the run would do: a file that cannot be read is
// left out (status 1), a taken name is renamed past a name another machine's
// run has claimed, and the listing names the file the run would write.
TEST_F(RenderCli, DryRunTellsTheNamesAndTheLeftOutAsTheRunWould)
{
    const QString source = clip("tatil.mp4", 1);
    const QString broken = tw.path("in/bozuk.mp4");
    QFile text(broken);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("video değil\n");
    text.close();
    QFile taken(outputFolder + "/tatil.mp4");
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    QFile held(ClaimPath(outputFolder + "/tatil (2).mp4"));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.write("xxxxxx 1\n");
    held.close();
    const QStringList before = FolderNames(outputFolder);
    const CliResult run = render({source, broken}, {"--dry-run", "--existing", "rename"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(broken + " atlandı: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(source + " -> " + outputFolder + "/tatil (3).mp4: "))
        << run.err.toStdString();
    const QList<QStringList> rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 4) << run.out.toStdString();
    EXPECT_EQ(rows[1].value(0), outputFolder + "/tatil (3).mp4");
    EXPECT_EQ(FolderNames(outputFolder), before);
    // The run writes the file the dry run named.
    EXPECT_EQ(render({source, broken}, {"--existing", "rename"}).exitCode, 1);
    EXPECT_TRUE(QFileInfo(outputFolder + "/tatil (3).mp4").size() > 0);
}

// A run whose estimate exceeds the room in its output folder (a small tmpfs
// in a private mount namespace) is refused with the sizes before anything is
// written; the dry run tells the same; --yes starts it (and the full disk
// then fails the job).
TEST_F(RenderCli, ARunThatWouldNotFitIsRefusedUnlessYes)
{
    if (RunProgram("unshare", {}, {"-m", "true"}).exitCode != 0)
        GTEST_SKIP() << "no private mount namespaces here";
    const QString source = clip("büyük.mp4", 4);
    const char script[] = "mount -t tmpfs -o size=256k tmpfs \"$1\" || exit 97\n"
                          "folder=$1; shift\n"
                          "\"$@\"; echo \"refused=$?\"; ls -A \"$folder\" | sed 's/^/name=/'\n"
                          "\"$@\" --dry-run; echo \"dry=$?\"; ls -A \"$folder\" | sed 's/^/name=/'\n"
                          "\"$@\" --yes; echo \"yes=$?\"\n";
    const CliResult run =
        RunProgram("unshare", {},
                   {"-m", "sh", "-c", script, "sh", outputFolder, KALVESTA_CLI_PATH, "render", "--output",
                    outputFolder, "--set", "size=240p", "--set", "bitrate=2000", source});
    if (run.exitCode == 97 || !run.out.contains("refused="))
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    EXPECT_TRUE(run.out.contains("refused=2\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("dry=2\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("yes=1\n")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("name=")) << "nothing was written before --yes: " << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Boş alan\t\t256 KB\t262144\n")) << run.out.toStdString();
    const QString refusal = QStringLiteral("kalvesta-cli render: Tahmini toplam boyut (");
    EXPECT_EQ(run.err.count(refusal), 2) << run.err.toStdString();
    EXPECT_TRUE(
        run.err.contains(") çıktı klasöründeki boş alandan (256 KB) büyük. İşlem başlatılmadı; yine de "
                         "başlatmak için --yes verin.\n"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("[1/1] " + source + " Hata"))
        << "--yes ran the job: " << run.err.toStdString();
}
