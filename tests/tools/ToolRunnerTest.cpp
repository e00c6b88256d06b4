#include "tools/ToolRunner.h"
#include "tests/support/ProcessState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

ToolCommand shell(const QString &script)
{
    // Tests use sh to make tools with precise output; the program never does.
    return ToolCommand{QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, {}, {}};
}

TEST(ToolRunner, CollectsOutputOfBothStreamsAsLines)
{
    const ToolRun run =
        RunToolAndWait(shell("printf 'a\\r\\nb\\n'; printf 'err\\n' >&2; exit 3"), QDir::tempPath());
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.lines.contains("a"));
    EXPECT_TRUE(run.lines.contains("b"));
    EXPECT_TRUE(run.lines.contains("err"));
}

// Shell code that waits until the file exists: the tool writes its next piece
// only once the test has received the last one, so every piece arrives on its
// own however busy the machine is.
QString waitForFile(const QString &path)
{
    return QStringLiteral("while [ ! -e '%1' ]; do sleep 0.01; done").arg(path);
}

TEST(ToolRunner, KeepsLinesWholeAcrossSeparateWrites)
{
    QTemporaryDir dir;
    const QString script = QStringLiteral("printf 'ab'; %1; printf 'c\\r'; %2; printf '\\nd'")
                               .arg(waitForFile(dir.filePath("1")), waitForFile(dir.filePath("2")));
    QStringList pieces;
    const ToolRun run = RunToolAndWait(shell(script), dir.path(), [&](const QString &piece, bool &) {
        pieces << piece;
        QFile(dir.filePath(QString::number(pieces.size()))).open(QIODevice::WriteOnly);
    });
    EXPECT_EQ(pieces, QStringList({"ab", "c\r", "\nd"}));
    EXPECT_EQ(run.lines, QStringList({"abc", "d"}));
    EXPECT_TRUE(run.succeeded());
}

// A tool that ends by a signal nobody here sent has crashed, and the run
// names that signal, so a reason can say how the tool ended.
TEST(ToolRunner, ToolEndedByASignalOfItsOwnReportsTheSignal)
{
    struct Case
    {
        const char *script;
        bool crashed;
        int signal;
    };
    const Case cases[] = {
        {"kill -SEGV $$", true, SIGSEGV},
        {"kill -KILL $$", true, SIGKILL},
        {"kill -ABRT $$", true, SIGABRT},
        {"exit 3", false, 0},
    };
    for (const Case &c : cases) {
        const ToolRun run = RunToolAndWait(shell(c.script), QDir::tempPath());
        EXPECT_TRUE(run.started) << c.script;
        EXPECT_EQ(run.crashed, c.crashed) << c.script;
        EXPECT_EQ(run.crashSignal, c.signal) << c.script;
        EXPECT_FALSE(run.succeeded()) << c.script;
    }
    // The second stage of a pipe counts too.
    ToolCommand pipe = shell("echo x");
    pipe.pipeProgram = QStringLiteral("/bin/sh");
    pipe.pipeArguments = QStringList{QStringLiteral("-c"), QStringLiteral("cat >/dev/null; kill -BUS $$")};
    const ToolRun piped = RunToolAndWait(pipe, QDir::tempPath());
    EXPECT_TRUE(piped.crashed);
    EXPECT_EQ(piped.crashSignal, SIGBUS);
}

TEST(ToolRunner, SilentToolGivesNoLinesAndNoCallback)
{
    int calls = 0;
    const ToolRun run =
        RunToolAndWait(shell("true"), QDir::tempPath(), [&](const QString &, bool &) { ++calls; });
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.lines.isEmpty());
    EXPECT_EQ(calls, 0);
}

TEST(ToolRunner, ToolThatCannotStartGivesEmptyResult)
{
    int calls = 0;
    const auto count = [&](const QString &, bool &) { ++calls; };
    const ToolRun missingTool =
        RunToolAndWait({"/nonexistent/ffmpeg", {"-version"}, {}, {}}, QDir::tempPath(), count);
    const ToolRun missingFolder = RunToolAndWait(shell("echo hi"), "/nonexistent/folder/", count);
    for (const ToolRun &run : {missingTool, missingFolder}) {
        EXPECT_FALSE(run.started);
        EXPECT_TRUE(run.lines.isEmpty());
    }
    EXPECT_EQ(calls, 0);
}

TEST(ToolRunner, ArgumentsAreNeverInterpretedByAShell)
{
    QTemporaryDir dir;
    const QString trap = dir.filePath("pwned");
    const ToolRun run = RunToolAndWait(
        {"/bin/echo", {QStringLiteral("x\"; touch %1; echo \"").arg(trap)}, {}, {}}, dir.path());
    EXPECT_TRUE(run.succeeded());
    EXPECT_FALSE(QFile::exists(trap));
}

TEST(ToolRunner, StopEndsTheRunsTreeButNotOtherProcesses)
{
    QTemporaryDir dir;
    // An unrelated "sleep" of the same name must survive the stop.
    QProcess bystander;
    bystander.start("sleep", {"600"});
    ASSERT_TRUE(bystander.waitForStarted());

    const QString childPidFile = dir.filePath("child.pid");
    int calls = 0;
    const ToolRun run = RunToolAndWait(
        shell(QStringLiteral("sleep 30 & echo $! > '%1'; echo first; sleep 30; echo second; wait")
                  .arg(childPidFile)),
        dir.path(), [&](const QString &, bool &stop) {
            ++calls;
            stop = true;
        });
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(run.lines, QStringList({"first"}));

    QFile pidFile(childPidFile);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 childPid = pidFile.readAll().trimmed().toLongLong();
    EXPECT_TRUE(AllEnded({childPid}));
    EXPECT_EQ(bystander.state(), QProcess::Running);
    bystander.kill();
    bystander.waitForFinished();
}

// The kernel ends a tool whose program died without a word (SIGKILL, a
// crash); the stand-in program here is a second test process.
TEST(ToolRunner, ToolsDieWithTheProgramThatStartedThem)
{
    if (qEnvironmentVariableIsSet("KALVESTA_ORPHAN_PID_FILE")) {
        // The stand-in: runs a tool that would take long and writes its pid.
        const QString pidFile = qEnvironmentVariable("KALVESTA_ORPHAN_PID_FILE");
        RunToolAndWait(shell(QStringLiteral("echo $$ > '%1'; sleep 30").arg(pidFile)), QDir::tempPath());
        return;
    }
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("tool.pid");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KALVESTA_ORPHAN_PID_FILE", pidFile);
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=ToolRunner.ToolsDieWithTheProgramThatStartedThem"});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(pidFile).size() > 0; }, 60000));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 tool = file.readAll().trimmed().toLongLong();
    ASSERT_TRUE(ProcessAlive(tool));
    program.kill();
    program.waitForFinished();
    EXPECT_TRUE(AllEnded({tool}));
}

TEST(ToolRunner, GracefulStopThenHardEndForToolsThatIgnoreIt)
{
    // The tool notes the polite request and carries on for ever, so once the
    // run is back, only the hard end can have ended it.
    QTemporaryDir dir;
    const QString politeRequest = dir.filePath("got-term");
    ToolRunner runner;
    const ToolRun run =
        runner.Run(shell(QStringLiteral("trap \"touch '%1'\" TERM; echo started; while :; do sleep 0.1; done")
                             .arg(politeRequest)),
                   dir.path(), [&](const QString &, bool &) { runner.Stop(); });
    EXPECT_TRUE(run.stopped);
    EXPECT_TRUE(QFileInfo::exists(politeRequest));
}

TEST(ToolRunner, EventsAreHandledWhileAToolRuns)
{
    // The tool ends well only when a timer of this program has fired while
    // it ran, and gives up after a minute when none does.
    QTemporaryDir dir;
    const QString marker = dir.filePath("timer-fired");
    QTimer::singleShot(50, [&] { QFile(marker).open(QIODevice::WriteOnly); });
    const ToolRun run = RunToolAndWait(
        shell(QStringLiteral(
                  "i=0; while [ ! -e '%1' ]; do i=$((i+1)); [ $i -gt 6000 ] && exit 1; sleep 0.01; done")
                  .arg(marker)),
        dir.path());
    EXPECT_TRUE(run.succeeded());
}

TEST(ToolRunner, PipesFirstStageIntoSecond)
{
    const ToolCommand command{"/bin/echo", {"piped text"}, "/bin/cat", {}};
    const ToolRun run = RunToolAndWait(command, QDir::tempPath());
    EXPECT_TRUE(run.succeeded());
    EXPECT_EQ(run.lines, QStringList({"piped text"}));
}

} // namespace
