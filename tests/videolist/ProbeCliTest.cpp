#include "MediaProbe.h"
#include "TestMedia.h"
#include "TestWorkspace.h"

#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs kalvesta-cli in `folder`; it inherits the test's private data folder.
CliRun RunCli(const QStringList &arguments, const QString &folder)
{
    QProcess cli;
    cli.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(KALVESTA_CLI_PATH), arguments);
    cli.waitForFinished(60000);
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            QString::fromUtf8(cli.readAllStandardOutput()), QString::fromUtf8(cli.readAllStandardError())};
}

TEST(ProbeCli, PrintsOneTabSeparatedLinePerFile)
{
    TestWorkspace work;
    ASSERT_TRUE(TestMedia::MakeClip(work.path("clip.mp4"), 2, true, "320x240"));
    ASSERT_TRUE(TestMedia::MakeClip(work.path("MUTE.MKV"), 1, false, "160x120"));
    QLocale::setDefault(QLocale::c());
    const QString sizeText = SizeText(QFileInfo(work.path("clip.mp4")).size());
    QLocale::setDefault(QLocale::system());

    const CliRun run = RunCli({"probe", "clip.mp4", "missing.mp4", work.path("MUTE.MKV")}, work.root());
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    const QStringList first = lines[0].split(u'\t');
    ASSERT_EQ(first.size(), 6);
    EXPECT_EQ(first[0], "clip.mp4");
    EXPECT_EQ(first.mid(1, 2), (QStringList{"00:00:02", "mp4"}));
    EXPECT_EQ(first[3], sizeText);
    EXPECT_EQ(first.mid(4), (QStringList{"320x240", "audio"}));
    const QStringList second = lines[1].split(u'\t');
    EXPECT_EQ(second[0], work.path("MUTE.MKV"));
    EXPECT_EQ(second.mid(4), (QStringList{"160x120", "noaudio"}));
    EXPECT_EQ(run.err, "Dosya bulunamadı: missing.mp4\n");
}

TEST(ProbeCli, AllFoundExitsZero)
{
    TestWorkspace work;
    ASSERT_TRUE(TestMedia::MakeClip(work.path("clip.mp4"), 1, true, "160x120"));
    const CliRun run = RunCli({"probe", work.path("clip.mp4")}, work.root());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(work.path("clip.mp4") + "\t00:00:01\tmp4\t"));
    EXPECT_TRUE(run.err.isEmpty());
}

TEST(ProbeCli, SaysWhatIsMissing)
{
    TestWorkspace bare(false);
    const CliRun noTools = RunCli({"probe", "x.mp4"}, bare.root());
    EXPECT_EQ(noTools.exitCode, 2);
    EXPECT_TRUE(noTools.err.contains("deploy-tools.sh")) << noTools.err.toStdString();
    const CliRun noFiles = RunCli({"probe"}, bare.root());
    EXPECT_EQ(noFiles.exitCode, 2);
    EXPECT_TRUE(noFiles.err.contains("usage")) << noFiles.err.toStdString();
}

} // namespace
