#include "tests/support/CliProcess.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// kalvesta-cli as a shell user meets it: in a private work area with the
// build's tools deployed.
class CliUnix : public ::testing::Test
{
protected:
    TestWorkspace tw;
    QString outputFolder = tw.path("out");

    void SetUp() override { QDir().mkpath(outputFolder); }

    QString clip(const QString &name, double seconds)
    {
        const QString path = tw.path("in/" + name);
        QDir().mkpath(QFileInfo(path).path());
        // Made under a plain name: ffmpeg reads a leading "-" as an option.
        const QString plain = tw.path("in/plain-" + QString::number(qHash(name)) + ".mp4");
        EXPECT_TRUE(TestMedia::MakeClip(plain, seconds, true, "160x120"));
        EXPECT_TRUE(QFile::rename(plain, path));
        return path;
    }

    // A render long enough to be caught while its ffmpeg runs.
    QStringList slowRender(const QString &source) const
    {
        return {"render",          "--output", outputFolder,     "--set",
                "cbRenderScale=6", "--set",    "tbVideoSpeed=5", source};
    }

    // Starts the CLI and waits until it runs the named tool; returns its pid.
    static qint64 startAndWaitForTool(QProcess &cli, const QStringList &arguments, const QString &toolName)
    {
        cli.start(QStringLiteral(KALVESTA_CLI_PATH), arguments);
        if (!cli.waitForStarted())
            return 0;
        qint64 tool = 0;
        (void)QTest::qWaitFor(
            [&] {
                for (qint64 child : DescendantProcesses(cli.processId()))
                    if (ProcessName(child) == toolName)
                        tool = child;
                return tool != 0 || cli.state() != QProcess::Running;
            },
            60000);
        return tool;
    }
};

TEST_F(CliUnix, DoubleDashEndsTheOptions)
{
    const QString dashed = clip("-x.mp4", 1);
    const CliResult probe = RunCliIn(tw.path("in"), {"probe", "--", "-x.mp4"});
    EXPECT_EQ(probe.exitCode, 0) << probe.err.toStdString();
    EXPECT_TRUE(probe.out.startsWith("-x.mp4\t00:00:01\t")) << probe.out.toStdString();

    const CliResult command =
        RunCliIn(tw.path("in"), {"command", "--set", "cbRenderScale=6", "--", "-x.mp4"});
    EXPECT_EQ(command.exitCode, 0) << command.err.toStdString();
    EXPECT_TRUE(command.out.contains(dashed)) << command.out.toStdString();

    const CliResult render = RunCliIn(
        tw.path("in"), {"render", "--output", outputFolder, "--set", "cbRenderScale=6", "--", "-x.mp4"});
    EXPECT_EQ(render.exitCode, 0) << render.err.toStdString();
    EXPECT_TRUE(QFileInfo(outputFolder + "/-x.mp4").isFile());

    // Without "--" an unknown option is still refused.
    const CliResult option =
        RunCliIn(tw.path("in"), {"render", "--output", outputFolder, "--frobnicate", "-x.mp4"});
    EXPECT_EQ(option.exitCode, 2);
}

TEST_F(CliUnix, ControlCharactersInNamesArePrintedEscaped)
{
    const QString name = QStringLiteral("a\tb\x1b[31mc\nd\x7f.mp4");
    const QString source = clip(name, 1);
    const CliResult probe = RunCli({"probe", source, tw.path("in/gone\r.mp4")});
    EXPECT_EQ(probe.exitCode, 1);
    const QString escaped = tw.path("in/") + "a\\tb\\e[31mc\\nd\\x7f.mp4";
    // One line per file, the name as its first field.
    EXPECT_EQ(probe.out.count('\n'), 1) << probe.out.toStdString();
    EXPECT_TRUE(probe.out.startsWith(escaped + "\t00:00:01\t")) << probe.out.toStdString();
    EXPECT_FALSE(probe.out.contains(QChar(0x1b)));
    EXPECT_EQ(probe.err, "Dosya bulunamadı: " + tw.path("in/gone\\r.mp4") + "\n");

    const CliResult render = RunCli({"render", "--output", outputFolder, "--set", "cbRenderScale=6", source});
    EXPECT_EQ(render.exitCode, 0) << render.err.toStdString();
    EXPECT_TRUE(render.err.contains("[1/1] " + escaped + " tamam")) << render.err.toStdString();
    EXPECT_FALSE(render.err.contains(QChar(0x1b)));
}

// A closed standard error, or a reader of it that goes away, costs only the
// progress text: the run goes on and ends as usual.
TEST_F(CliUnix, ClosedStandardErrorLosesOnlyTheProgressText)
{
    const QString source = clip("clip.mp4", 1);
    const struct
    {
        const char *name;
        QString shell;
    } cases[] = {
        {"closed", QStringLiteral("\"$@\" 2>&-; echo $? > \"$STATUS\"")},
        {"reader gone",
         QStringLiteral("\"$@\" 2>&1 | head -c 1 > /dev/null; echo ${PIPESTATUS[0]} > \"$STATUS\"")},
    };
    int round = 0;
    for (const auto &c : cases) {
        const QString output = tw.path(QStringLiteral("out%1").arg(++round));
        QDir().mkpath(output);
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("STATUS", tw.path("status"));
        shell.setProcessEnvironment(environment);
        shell.start("bash", QStringList{"-c", c.shell, "bash", QStringLiteral(KALVESTA_CLI_PATH), "render",
                                        "--output", output, "--set", "cbRenderScale=6", source, source});
        ASSERT_TRUE(shell.waitForFinished(120000)) << c.name;
        QFile status(tw.path("status"));
        ASSERT_TRUE(status.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(status.readAll().trimmed(), "0") << c.name;
        EXPECT_TRUE(QFileInfo(output + "/clip.mp4").isFile()) << c.name;
        EXPECT_TRUE(QFileInfo(output + "/clip (2).mp4").isFile()) << c.name;
    }
}

// SIGHUP (the terminal closed) stops like SIGTERM does; SIGKILL gives the
// program no say, and the kernel ends its tool with it.
TEST_F(CliUnix, HangupStopsTheRunAndAKilledProgramTakesItsToolAlong)
{
    const QString source = clip("long.mp4", 2);
    {
        QProcess cli;
        const qint64 tool = startAndWaitForTool(cli, slowRender(source), "ffmpeg");
        ASSERT_NE(tool, 0);
        ::kill(static_cast<pid_t>(cli.processId()), SIGHUP);
        ASSERT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli.exitCode(), 129);
        EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardError()).contains("durduruldu"));
        EXPECT_TRUE(AllEnded({tool}));
    }
    {
        QProcess cli;
        const qint64 tool = startAndWaitForTool(cli, slowRender(source), "ffmpeg");
        ASSERT_NE(tool, 0);
        ASSERT_TRUE(ProcessAlive(tool));
        ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
        ASSERT_TRUE(cli.waitForFinished(60000));
        EXPECT_TRUE(AllEnded({tool}));
    }
}

// A probe that takes its time (a stand-in ffprobe that sleeps) is ended by
// an interrupt, not waited for.
TEST_F(CliUnix, InterruptDuringASlowProbeEndsItAtOnce)
{
    const QString source = clip("clip.mp4", 0.5);
    const QString marker = tw.path("probe-finished");
    const QString ffprobe = tw.workspace.ToolPath(tw.workspace.tools.FFProbe);
    QFile::remove(ffprobe);
    QFile script(ffprobe);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nsleep 60 && touch '" + marker.toUtf8() + "'\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    QProcess cli;
    const qint64 probe = startAndWaitForTool(cli, {"render", "--output", outputFolder, source}, "ffprobe");
    ASSERT_NE(probe, 0);
    const QList<qint64> tree = DescendantProcesses(cli.processId());
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 130);
    EXPECT_TRUE(AllEnded(tree));
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_TRUE(QDir(outputFolder).isEmpty());
}

} // namespace

// The printed command, pasted into a POSIX shell, runs exactly that ffmpeg
// command, whatever the file's name holds: nothing in it is run, expanded or
// sent to the terminal.
TEST_F(CliUnix, CommandLinePastedIntoAShellRunsExactlyThat)
{
    const QString stem =
        QStringLiteral("kötü $(touch PWNED) `touch PWNED2` 'tek' \"çift\" $HOME; x\nsatır\x1b[31m %s\\n");
    const QString source = clip(stem + ".mp4", 1);
    const QString scratch = tw.path("scratch");
    QDir().mkpath(scratch);
    const CliResult command =
        RunCliIn(scratch, {"command", "--output", outputFolder, "--set", "cbRenderScale=6", source});
    ASSERT_EQ(command.exitCode, 0) << command.err.toStdString();
    EXPECT_EQ(command.out.count(u'\n'), 1) << command.out.toStdString();
    EXPECT_TRUE(command.out.endsWith(u'\n'));
    EXPECT_FALSE(command.out.contains(QChar(0x1b)));

    const CliResult pasted = RunProgram("sh", scratch, {"-c", command.out});
    ASSERT_EQ(pasted.exitCode, 0) << pasted.err.toStdString();
    const QString output = outputFolder + "/" + stem + ".mp4";
    EXPECT_TRUE(TestMedia::Probe(output, "stream=codec_type").contains("codec_type=video"))
        << output.toStdString();
    EXPECT_EQ(QDir(outputFolder).entryList(QDir::Files | QDir::Hidden), QStringList{stem + ".mp4"});
    EXPECT_TRUE(QDir(scratch).isEmpty());
    EXPECT_EQ(QDir(tw.path("in")).entryList(QDir::Files | QDir::Hidden), QStringList{stem + ".mp4"});
    EXPECT_FALSE(QFileInfo::exists(tw.path("PWNED")));
}

// A work folder that cannot be made (the data folder lies below a file) is
// said to be so, before any tool runs.
TEST_F(CliUnix, UnusableWorkFolderIsReportedBeforeAnyWork)
{
    const QString source = clip("a.mp4", 1);
    QFile file(tw.path("dosya"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", tw.path("dosya/veri"));
    const QStringList commands[] = {
        {"probe", source},
        {"render", "--output", outputFolder, source},
        {"command", source},
    };
    for (const QStringList &arguments : commands) {
        SCOPED_TRACE(arguments.first().toStdString());
        const CliResult result = RunCli(arguments, environment);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains("Çalışma klasörü kullanılamıyor: " + tw.path("dosya/veri/Kalvesta/")))
            << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(tw.path("dosya") + " bir klasör değil")) << result.err.toStdString();
        EXPECT_TRUE(QDir(outputFolder).isEmpty());
    }
}
