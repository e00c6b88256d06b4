#include "tests/updater/UpdaterTestKit.h"
#include "updater/ProcessKiller.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// A running copy is asked to close (SIGTERM) and given the grace to do so in
// order; only one that will not is ended by force (SIGKILL). The wait is
// the event loop's: Start() returns at once and Finished follows.
TEST(ProcessEnding, AsksWithSigtermFirstAndForcesWithSigkillAfterTheGrace)
{
    struct Case
    {
        const char *mode;
        int graceMs;
        QProcess::ExitStatus exitStatus;
        int exitCode; // the signal that ended it, for a crash exit
        bool closedInOrder;
    };
    // The copy that ignores SIGTERM waits out the grace, so the test keeps it short.
    const Case cases[] = {
        {"--close-on-term", kCloseGraceMs, QProcess::NormalExit, 0, true},
        {"--wait", kCloseGraceMs, QProcess::CrashExit, SIGTERM, false},
        {"--ignore-term", 300, QProcess::CrashExit, SIGKILL, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        QTemporaryDir dir;
        const QString program = dir.filePath("kv-end-standin");
        WriteBytes(program, StandInBytes(8), true);
        QProcess copy;
        copy.start(program, {c.mode});
        ASSERT_TRUE(copy.waitForStarted());
        if (QString::fromUtf8(c.mode) != "--wait")
            ASSERT_EQ(WaitForFileText(dir.filePath("ready.txt")), "ready\n");

        ProcessKiller killer;
        int ended = -1;
        QObject::connect(&killer, &ProcessKiller::Finished, [&](int count) { ended = count; });
        killer.Start(*IdentityAt(program), c.graceMs);
        EXPECT_EQ(ended, -1) << "the wait runs on the event loop, not inside Start()";
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended >= 0; }, c.graceMs + 20000));
        EXPECT_EQ(ended, 1);

        ASSERT_TRUE(WaitForEnd(copy));
        EXPECT_EQ(copy.exitStatus(), c.exitStatus);
        EXPECT_EQ(copy.exitCode(), c.exitCode);
        EXPECT_EQ(QFile::exists(dir.filePath("closed.txt")), c.closedInOrder);
    }
}

} // namespace
