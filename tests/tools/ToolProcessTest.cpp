#include "tools/ToolProcess.h"
#include "tests/support/ProcessState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

constexpr int waitMs = 20000;

// Starts sh with the script and waits (the event loop turning) for its end.
struct ShellRun
{
    ToolProcess process;
    std::optional<ToolRun> run;
    int finishedCount = 0;

    ShellRun()
    {
        QObject::connect(&process, &ToolProcess::Finished, &process, [this](const ToolRun &r) {
            run = r;
            ++finishedCount;
        });
    }
    void Start(const QString &script, const QString &workDir = QDir::tempPath())
    {
        // Tests use sh to make tools with precise behaviour; the program never does.
        process.Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, workDir);
    }
    bool Wait()
    {
        return QTest::qWaitFor([this] { return run.has_value(); }, waitMs);
    }
};

qint64 ReadPid(const QString &file)
{
    if (!QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, waitMs))
        return 0;
    QFile pidFile(file);
    return pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toLongLong() : 0;
}

TEST(ToolProcess, ReportsHowTheToolEnded)
{
    struct Case
    {
        const char *name;
        QString script;
        bool succeeded;
        int exitCode;
        bool crashed;
        int crashSignal;
        QStringList lines;
    };
    const Case cases[] = {
        {"success", "echo out; echo err >&2", true, 0, false, 0, {"out", "err"}},
        {"exit code", "echo x; exit 3", false, 3, false, 0, {"x"}},
        // A crash keeps its signal, so it can be named to the user.
        {"segfault", "echo before; kill -SEGV $$", false, -1, true, SIGSEGV, {"before"}},
        {"abort", "kill -ABRT $$", false, -1, true, SIGABRT, {}},
        {"killed from outside", "kill -KILL $$", false, -1, true, SIGKILL, {}},
    };
    for (const Case &c : cases) {
        ShellRun shell;
        shell.Start(c.script);
        ASSERT_TRUE(shell.Wait()) << c.name;
        const ToolRun &run = *shell.run;
        EXPECT_TRUE(run.started) << c.name;
        EXPECT_FALSE(run.stopped) << c.name;
        EXPECT_EQ(run.succeeded(), c.succeeded) << c.name;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(run.crashed, c.crashed) << c.name;
        EXPECT_EQ(run.crashSignal, c.crashSignal) << c.name;
        EXPECT_EQ(run.lines, c.lines) << c.name;
        EXPECT_EQ(shell.finishedCount, 1) << c.name;
        EXPECT_FALSE(shell.process.IsRunning()) << c.name;
    }
}

// A caller must never be re-entered from inside Start(): even a tool that
// cannot start is told from the event loop.
TEST(ToolProcess, ToolThatCannotStartEndsLaterNotInsideStart)
{
    struct Case
    {
        const char *name;
        QString program;
        QString workDir;
    };
    const Case cases[] = {
        {"missing program", "/nonexistent/ffmpeg", QDir::tempPath()},
        {"missing folder", "/bin/true", "/nonexistent/folder/"},
        {"no folder", "/bin/true", ""},
    };
    for (const Case &c : cases) {
        ToolProcess process;
        std::optional<ToolRun> run;
        QObject::connect(&process, &ToolProcess::Finished, &process, [&](const ToolRun &r) { run = r; });
        process.Start(c.program, {}, c.workDir);
        EXPECT_FALSE(run.has_value()) << c.name;
        EXPECT_TRUE(process.IsRunning()) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.has_value(); }, waitMs)) << c.name;
        EXPECT_FALSE(run->started) << c.name;
        EXPECT_FALSE(run->succeeded()) << c.name;
        EXPECT_FALSE(process.IsRunning()) << c.name;
    }
}

// The caller's event loop keeps turning while a tool runs: a timer fires
// again and again, and nothing waits inside Start().
TEST(ToolProcess, EventLoopKeepsTurningWhileAToolRuns)
{
    QTemporaryDir dir;
    const QString release = dir.filePath("release");
    ShellRun shell;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The tool ends only once the loop has turned many times.
        if (++ticks == 20)
            QFile(release).open(QIODevice::WriteOnly);
    });
    timer.start();
    shell.Start(QStringLiteral("while [ ! -e '%1' ]; do sleep 0.01; done; echo done").arg(release));
    ASSERT_TRUE(shell.Wait());
    EXPECT_GE(ticks, 20);
    EXPECT_TRUE(shell.run->succeeded());
    EXPECT_EQ(shell.run->lines, QStringList({"done"}));
}

TEST(ToolProcess, StopAsksPolitelyThenEndsHard)
{
    struct Case
    {
        const char *name;
        QString script;
    };
    const Case cases[] = {
        {"ends when asked", "echo $$ > \"$0\"; sleep 30 & wait"},
        {"ignores the request", "trap '' TERM; echo $$ > \"$0\"; while :; do sleep 0.1; done"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath("pid");
        ToolProcess process;
        std::optional<ToolRun> run;
        QObject::connect(&process, &ToolProcess::Finished, &process, [&](const ToolRun &r) { run = r; });
        process.Start("/bin/sh", {"-c", c.script, pidFile}, dir.path());
        const qint64 pid = ReadPid(pidFile);
        ASSERT_GT(pid, 0) << c.name;
        const QList<qint64> tree = QList<qint64>{pid} + DescendantProcesses(pid);
        process.Stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.has_value(); }, waitMs)) << c.name;
        EXPECT_TRUE(run->stopped) << c.name;
        EXPECT_FALSE(run->crashed) << c.name;
        EXPECT_FALSE(run->succeeded()) << c.name;
        EXPECT_TRUE(AllEnded(tree)) << c.name;
    }
}

// The owner is what guarantees that no tool outlives the program: whatever
// destroys it (a window closing, the program ending) ends its tool and
// everything the tool started, without a Finished.
TEST(ToolProcess, DestroyingTheOwnerEndsTheToolsWholeTree)
{
    QTemporaryDir dir;
    const QString childFile = dir.filePath("child");
    auto process = std::make_unique<ToolProcess>();
    int finished = 0;
    QObject::connect(process.get(), &ToolProcess::Finished, [&] { ++finished; });
    process->Start("/bin/sh", {"-c", "trap '' TERM; sleep 30 & echo $! > \"$0\"; wait", childFile},
                   dir.path());
    const qint64 child = ReadPid(childFile);
    ASSERT_GT(child, 0);
    const qint64 tool = process->ProcessId();
    process.reset();
    EXPECT_TRUE(AllEnded({tool, child}));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 0);
}

TEST(ToolProcess, PipesOneToolIntoAnother)
{
    ToolProcess writer;
    ToolProcess reader;
    std::optional<ToolRun> written, read;
    QObject::connect(&writer, &ToolProcess::Finished, [&](const ToolRun &r) { written = r; });
    QObject::connect(&reader, &ToolProcess::Finished, [&](const ToolRun &r) { read = r; });
    writer.PipeInto(reader);
    reader.Start("/bin/sh", {"-c", "tr a-z A-Z; echo reader-note"}, QDir::tempPath());
    writer.Start("/bin/sh", {"-c", "echo piped text; echo writer-note >&2"}, QDir::tempPath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return written && read; }, waitMs));
    // The writer's standard output went into the pipe: only its messages are its lines.
    EXPECT_EQ(written->lines, QStringList({"writer-note"}));
    EXPECT_EQ(read->lines, QStringList({"PIPED TEXT", "reader-note"}));
    EXPECT_TRUE(written->succeeded());
    EXPECT_TRUE(read->succeeded());
}

// A tool that writes for hours (a preview) keeps no lines; its bytes are
// still read, so its pipe never fills up and it is not held back.
TEST(ToolProcess, WithoutKeptLinesOutputIsReadButNotKept)
{
    ToolProcess process;
    process.SetKeepLines(false);
    qsizetype bytes = 0;
    int texts = 0;
    std::optional<ToolRun> run;
    QObject::connect(&process, &ToolProcess::BytesRead, [&](const QByteArray &b) { bytes += b.size(); });
    QObject::connect(&process, &ToolProcess::OutputRead, [&] { ++texts; });
    QObject::connect(&process, &ToolProcess::Finished, [&](const ToolRun &r) { run = r; });
    process.Start("/bin/sh", {"-c", "head -c 1000000 /dev/zero | tr '\\0' 'x'"}, QDir::tempPath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.has_value(); }, waitMs));
    EXPECT_TRUE(run->succeeded());
    EXPECT_EQ(bytes, 1000000);
    EXPECT_EQ(texts, 0);
    EXPECT_TRUE(run->lines.isEmpty());
}

} // namespace
