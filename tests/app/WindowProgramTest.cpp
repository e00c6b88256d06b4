#include "app/SettingsFile.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tests/support/XvfbSession.h"
#include "tools/FileNameCodec.h"
#include "tools/ProcessGroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The window program (a stand-in running the real start-up with a scripted
// user) in a private work area with the build's tools deployed.
class WindowProgram : public ::testing::Test
{
protected:
    TestWorkspace tw;

    // `listed`: how many entries the list role waits for.
    void start(QProcess &program, const QString &role, const QStringList &files,
               const QString &workingFolder = QString(), int listed = 0)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KALVESTA_STANDIN", role);
        environment.insert("KALVESTA_STANDIN_OUTPUT", tw.path("out"));
        environment.insert("KALVESTA_STANDIN_COUNT", QString::number(listed));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(workingFolder);
        // File names that are not UTF-8 reach the program as their bytes.
        ProcessGroup::PrepareStart(program, false, QStringLiteral(KALVESTA_STANDIN_PATH), files);
        program.start(QStringLiteral(KALVESTA_STANDIN_PATH), files);
        ASSERT_TRUE(program.waitForStarted());
    }

    // Waits until the program runs every named tool; their pids.
    static QList<qint64> waitForTools(const QProcess &program, const QStringList &names)
    {
        QList<qint64> tools;
        (void)QTest::qWaitFor(
            [&] {
                tools.clear();
                QStringList seen;
                for (qint64 pid : DescendantProcesses(program.processId()))
                    if (names.contains(ProcessName(pid))) {
                        tools << pid;
                        seen << ProcessName(pid);
                    }
                return std::all_of(names.begin(), names.end(),
                                   [&](const QString &n) { return seen.contains(n); }) ||
                       program.state() != QProcess::Running;
            },
            60000);
        return tools;
    }

    QString clip(const QString &name, double seconds, const QString &size = "160x120")
    {
        const QString path = tw.path("in/" + name);
        QDir().mkpath(tw.path("in"));
        EXPECT_TRUE(TestMedia::MakeClip(path, seconds, true, size));
        return path;
    }
};

// "kalvesta FILE…" (and so "Open with") adds the files as a drop does: every
// video kind in any letter case, in their natural order, relative names made
// whole.
// The named files it does not take are told in one message. The window shows
// the program's icon.
TEST_F(WindowProgram, FilesOnTheCommandLineFillTheList)
{
    const QString first = clip("first.mp4", 1);
    const QString second = clip("SECOND.MKV", 2);
    const QString phone = tw.path("in/IMG_0001.MOV");
    ASSERT_TRUE(QFile::copy(first, phone));
    QFile notes(tw.path("in/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();

    QProcess program;
    start(program, "list", {"SECOND.MKV", notes.fileName(), "gone.mp4", first, "IMG_0001.MOV"}, tw.path("in"),
          3);
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_EQ(out, "message\tBu dosyalar listeye eklenmedi: | " + tw.path("in/gone.mp4") +
                       " (dosya bulunamadı) | " + notes.fileName() + " (video dosyası değil)\n" + "icon\n" +
                       first + "\t00:00:01\n" + phone + "\t00:00:01\n" + second + "\t00:00:02\n");
}

// A name that is not UTF-8 is added as the file of those bytes; a name of
// something that is no file is told with its reason (and never opened).
TEST_F(WindowProgram, NameThatIsNoUtf8IsAddedAndAFifoIsToldWhy)
{
    const QString odd = clip(FileNameFromBytes("tatil \xFD\xFF.mp4"), 1);
    // QTemporaryDir cannot remove the name it cannot list.
    const auto removeOdd = qScopeGuard([&] { ::unlink(FileNameBytes(odd).constData()); });
    ASSERT_EQ(::mkfifo(QFile::encodeName(tw.path("in/pipe.mp4")).constData(), 0600), 0);
    QProcess program;
    start(program, "list", {FileNameFromBytes("tatil \xFD\xFF.mp4"), "pipe.mp4"}, tw.path("in"), 1);
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QByteArray expected =
        "message\tBu dosyalar listeye eklenmedi: | " + tw.path("in/pipe.mp4").toUtf8() +
        " (bir FIFO (adlandırılmış boru), video dosyası değil)\nicon\n" + FileNameBytes(odd) + "\t00:00:01\n";
    EXPECT_EQ(program.readAllStandardOutput(), expected);
}

// Only video files on the command line: nothing is said.
TEST_F(WindowProgram, CommandLineOfVideosAloneSaysNothing)
{
    const QString first = clip("first.mp4", 1);
    QProcess program;
    start(program, "list", {first}, tw.path("in"), 1);
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()), "icon\n" + first + "\t00:00:01\n");
}

// SIGTERM (a logout, a service manager) and SIGHUP (the terminal closed) close
// the program in order: the running job is stopped, the settings are written,
// and no tool is left behind.
TEST_F(WindowProgram, TerminateAndHangupDuringARenderLeaveNoToolBehind)
{
    const QString source = clip("long.mp4", 20, "320x240");
    QDir().mkpath(tw.path("out"));
    for (int signalNumber : {SIGTERM, SIGHUP}) {
        QFile::remove(tw.workspace.folders.SettingsFile());
        QProcess program;
        start(program, "render", {source});
        const QList<qint64> tools = waitForTools(program, {"ffmpeg"});
        ASSERT_EQ(tools.size(), 1) << signalNumber;
        ::kill(static_cast<pid_t>(program.processId()), signalNumber);
        ASSERT_TRUE(program.waitForFinished(60000)) << signalNumber;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << signalNumber;
        EXPECT_EQ(program.exitCode(), 0) << signalNumber;
        EXPECT_TRUE(AllEnded(tools)) << signalNumber;
        EXPECT_EQ(SettingsFile::LoadOutputFolder(tw.workspace.folders.SettingsFile()), tw.path("out"));
    }
}

TEST_F(WindowProgram, TerminateAndHangupDuringAPreviewLeaveNoToolBehind)
{
    XvfbSession xvfb;
    ASSERT_TRUE(xvfb.ok());
    const QString source = clip("long.mp4", 20);
    for (int signalNumber : {SIGTERM, SIGHUP}) {
        QProcess program;
        start(program, "preview", {source});
        const QList<qint64> tools = waitForTools(program, {"ffmpeg", "ffplay"});
        ASSERT_EQ(tools.size(), 2) << signalNumber;
        ::kill(static_cast<pid_t>(program.processId()), signalNumber);
        ASSERT_TRUE(program.waitForFinished(60000)) << signalNumber;
        EXPECT_EQ(program.exitCode(), 0) << signalNumber;
        EXPECT_TRUE(AllEnded(tools)) << signalNumber;
    }
}

// Killed without a word: the kernel ends the preview's two stages with it.
TEST_F(WindowProgram, KilledProgramTakesItsPreviewAlong)
{
    XvfbSession xvfb;
    ASSERT_TRUE(xvfb.ok());
    const QString source = clip("long.mp4", 20);
    QProcess program;
    start(program, "preview", {source});
    const QList<qint64> tools = waitForTools(program, {"ffmpeg", "ffplay"});
    ASSERT_EQ(tools.size(), 2);
    program.kill();
    program.waitForFinished();
    EXPECT_TRUE(AllEnded(tools));
}

} // namespace
