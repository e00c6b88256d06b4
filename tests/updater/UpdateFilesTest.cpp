/*
 * Checks the files the updater keeps beside a program, the lock that lets one updater at a time
 * work on it, and the ending of the program's running copies. The file tests build real files in a
 * fresh temporary folder, call the updater's functions and then read the bytes back, so a removal
 * that followed a link or took the program itself would show. The lock test compares lock holders
 * that reach the program by different paths. The process test starts real children from equal
 * bytes in different files and looks at which of them survive.
 */
#include "updater/UpdateFiles.h"
#include "tests/updater/UpdaterTestKit.h"
#include "updater/ProcessKiller.h"
#include "updater/UpdaterLock.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// QFileInfo::exists follows a link to its target, so a dangling link alone would count as absent;
// the isSymLink test makes it count as present.
bool Exists(const QString &path)
{
    return QFileInfo(path).isSymLink() || QFileInfo::exists(path);
}

TEST(UpdateFiles, NewAndBackupReplaceOrAppendTheExtension)
{
    struct Case
    {
        const char *program, *newFile, *backup;
    };
    // Just the text after the last dot of the file name is replaced: kalvesta.1.2 gives
    // kalvesta.1.new. The dot in the folder my.app does not count, so the name there gets the
    // extension appended.
    const Case cases[] = {
        {"/opt/Kalvesta/kalvesta", "/opt/Kalvesta/kalvesta.new", "/opt/Kalvesta/kalvesta.old"},
        {"/home/a b/Kalvesta.exe", "/home/a b/Kalvesta.new", "/home/a b/Kalvesta.old"},
        {"/opt/my.app/kalvesta", "/opt/my.app/kalvesta.new", "/opt/my.app/kalvesta.old"},
        {"/opt/k/kalvesta.1.2", "/opt/k/kalvesta.1.new", "/opt/k/kalvesta.1.old"},
        // A program that bears the extension itself is never its own leftover.
        {"/opt/k/kalvesta.new", "/opt/k/kalvesta.new.new", "/opt/k/kalvesta.old"},
        {"/opt/k/kalvesta.old", "/opt/k/kalvesta.new", "/opt/k/kalvesta.old.old"},
    };
    for (const Case &c : cases) {
        const UpdateFiles files = UpdateFilesFor(QString::fromUtf8(c.program));
        EXPECT_EQ(files.program, QString::fromUtf8(c.program));
        EXPECT_EQ(files.newFile, QString::fromUtf8(c.newFile));
        EXPECT_EQ(files.backup, QString::fromUtf8(c.backup));
        EXPECT_EQ(files.partialBackup, QString::fromUtf8(c.backup) + ".part");
    }
}

TEST(UpdateFiles, LeftoversGoWithoutFollowingALink)
{
    QTemporaryDir dir;
    const UpdateFiles files = UpdateFilesFor(dir.filePath("kalvesta"));
    const QString victim = dir.filePath("victim");
    WriteBytes(files.program, "program");
    WriteBytes(files.backup, "backup");
    WriteBytes(files.partialBackup, "half a backup");
    WriteBytes(victim, "not the updater's");
    // The new file's name is a link here, so the removal has to take the link and leave its
    // target's bytes alone.
    ASSERT_TRUE(QFile::link(victim, files.newFile));

    RemoveLeftovers(files);

    EXPECT_FALSE(Exists(files.newFile));
    EXPECT_FALSE(Exists(files.partialBackup));
    EXPECT_EQ(ReadBytes(victim), "not the updater's");
    EXPECT_EQ(ReadBytes(files.program), "program");
    // A finished backup is no leftover; just the .new and .part names go.
    EXPECT_EQ(ReadBytes(files.backup), "backup");
}

// A partial file its creator still claims is another live updater's (one let
// in beside this one by a lock file deleted meanwhile), never a leftover;
// once the creator lets go, however it ends, it is.
TEST(UpdateFiles, AClaimedPartialFileIsNoLeftover)
{
    QTemporaryDir dir;
    const UpdateFiles files = UpdateFilesFor(dir.filePath("kalvesta"));
    WriteBytes(files.program, "program");
    for (const QString &partial : {files.newFile, files.partialBackup}) {
        SCOPED_TRACE(partial.toStdString());
        WriteBytes(partial, "being written");
        {
            // The claim is made through this open descriptor and lasts no longer than the block,
            // so the second RemoveLeftovers below meets the same file unclaimed.
            const FileHandle creator(::open(QFile::encodeName(partial).constData(), O_RDONLY | O_CLOEXEC));
            ASSERT_TRUE(ClaimPartialFile(creator.Get()));
            RemoveLeftovers(files);
            EXPECT_EQ(ReadBytes(partial), "being written");
        }
        RemoveLeftovers(files);
        EXPECT_FALSE(Exists(partial));
    }
}

TEST(UpdateFiles, TheProgramItselfIsNeverALeftover)
{
    QTemporaryDir dir;
    for (const char *name : {"x.new", "x.old.part", "kalvesta.new"}) {
        SCOPED_TRACE(name);
        const QString program = dir.filePath(name);
        WriteBytes(program, "program", true);
        UpdateFiles files = UpdateFilesFor(program);
        RemoveLeftovers(files);
        EXPECT_EQ(ReadBytes(program), "program");
        // Even when a leftover's name is made to lead to the program's own file.
        for (QString *leftover : {&files.newFile, &files.partialBackup}) {
            const QString saved = *leftover;
            *leftover = program;
            RemoveLeftovers(files);
            *leftover = saved;
        }
        EXPECT_EQ(ReadBytes(program), "program");
    }
    const QString hardLinked = dir.filePath("linked");
    WriteBytes(hardLinked, "linked program", true);
    // Two names of one file, with linked.new being the very name that UpdateFilesFor gives as the
    // new file. The test asks only that the program's own name still reads, not whether the second
    // name stays.
    ASSERT_EQ(
        ::link(QFile::encodeName(hardLinked).constData(), QFile::encodeName(hardLinked + ".new").constData()),
        0);
    RemoveLeftovers(UpdateFilesFor(hardLinked));
    EXPECT_EQ(ReadBytes(hardLinked), "linked program");
}

TEST(UpdaterLock, OneHolderPerProgramAtATime)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("one"));
    QDir().mkpath(dir.filePath("two"));
    WriteBytes(dir.filePath("one/kalvesta"), "one");
    WriteBytes(dir.filePath("two/kalvesta"), "two");
    ASSERT_TRUE(QFile::link(dir.filePath("one"), dir.filePath("linked")));
    {
        const UpdaterLock first(dir.filePath("one/kalvesta"));
        EXPECT_TRUE(first.IsHeld());
        // These locks are temporaries that end with their statement, so what they hold or fail to
        // hold does not carry over to the next line. The first lock stays until the block closes.
        EXPECT_FALSE(UpdaterLock(dir.filePath("one/kalvesta")).IsHeld());
        EXPECT_FALSE(UpdaterLock(dir.filePath("linked/kalvesta")).IsHeld());
        EXPECT_TRUE(UpdaterLock(dir.filePath("two/kalvesta")).IsHeld());
    }
    EXPECT_TRUE(UpdaterLock(dir.filePath("one/kalvesta")).IsHeld());
}

// Ends the processes running the program as the updater does, and waits (up
// to a generous limit beyond the grace) until that is done; how many were
// asked to end, or -1 when it did not finish.
int EndProcessesAndWait(const QString &program)
{
    ProcessKiller killer;
    int ended = -1;
    QObject::connect(&killer, &ProcessKiller::Finished, [&](int count) { ended = count; });
    // The identity is dereferenced unchecked, so the program's file must exist when this is
    // called.
    killer.Start(*IdentityAt(program));
    // Waiting runs the event loop, which the killer's signal may need. Since ended starts at -1, a
    // count of 0 is also taken as finished.
    return QTest::qWaitFor([&] { return ended >= 0; }, kCloseGraceMs + 20000) ? ended : -1;
}

TEST(ProcessKiller, EndsOnlyProcessesRunningTheProgramsOwnFile)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("one"));
    QDir().mkpath(dir.filePath("two words"));
    const QString program = dir.filePath("one/kv-kill-standin");
    const QString sameName = dir.filePath("two words/kv-kill-standin");
    const QString copyOfIt = dir.filePath("one/kv-kill-standin-copy");
    for (const QString &path : {program, sameName, copyOfIt})
        WriteBytes(path, StandInBytes(8), true);

    // Two processes run the program's own file, one runs a file of the same name in another
    // folder, and one runs a copy in the same folder. All three files hold equal bytes, so neither
    // name nor content is enough to pick the right two.
    const QStringList paths = {program, program, sameName, copyOfIt};
    QProcess processes[4];
    for (int i = 0; i < 4; ++i) {
        processes[i].start(paths[i], {"--wait"});
        ASSERT_TRUE(processes[i].waitForStarted());
    }

    EXPECT_EQ(EndProcessesAndWait(program), 2);
    EXPECT_TRUE(WaitForEnd(processes[0]));
    EXPECT_TRUE(WaitForEnd(processes[1]));
    for (int i = 2; i < 4; ++i) {
        EXPECT_TRUE(ProcessAlive(processes[i].processId())) << paths[i].toStdString();
        processes[i].kill();
        processes[i].waitForFinished();
    }
}

} // namespace
