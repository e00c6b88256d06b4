/*
 * Checks where the updater's lock lies, whom it keeps out and what it reports when it cannot be
 * made. The lock file sits in the program's folder under a name that follows the folder's
 * identity, so updaters that come by a link, a new path or another environment meet the same lock.
 * A lock is held for as long as its object lives, and the tests use block scopes to take and free
 * it. Busy means that another updater holds it, while Unavailable comes with a text naming the
 * reason.
 */
#include "updater/UpdaterLock.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/updater/UpdaterTestKit.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class UpdaterLockPlace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(folder);
        WriteBytes(program, "program", true);
    }

    // Members are initialised in this order, and the paths below are built from dir, so it must
    // stay first.
    QTemporaryDir dir;
    QString folder = dir.filePath("Program Folder");
    QString program = folder + "/kalvesta";
    // Just a path: SetUp does not make this folder, and a test that needs it must.
    QString runtime = dir.filePath("runtime");
};

TEST_F(UpdaterLockPlace, FollowsTheFoldersIdentityNotItsPath)
{
    ASSERT_TRUE(QFile::link(folder, dir.filePath("linked")));
    // Only the file name is compared later, since the folder's part of the path changes with the
    // rename.
    const QString lockName = QFileInfo(UpdaterLock::LockFileFor(program)).fileName();
    const UpdaterLock first(program);
    ASSERT_TRUE(first.IsHeld());
    // Reached through a link, the folder is the same one, so this updater finds the lock taken.
    EXPECT_EQ(UpdaterLock(dir.filePath("linked/kalvesta")).GetState(), UpdaterLock::State::Busy);
    // The same folder under another name is still the same folder.
    ASSERT_TRUE(QDir().rename(folder, dir.filePath("Moved")));
    EXPECT_EQ(QFileInfo(UpdaterLock::LockFileFor(dir.filePath("Moved/kalvesta"))).fileName(), lockName);
    EXPECT_EQ(UpdaterLock(dir.filePath("Moved/kalvesta")).GetState(), UpdaterLock::State::Busy);
    // Another folder holding a program of the same name is not.
    QDir().mkpath(folder);
    WriteBytes(program, "another program", true);
    // The first lock is still held on the moved folder, so success here shows that the old path
    // now counts as a different folder.
    EXPECT_TRUE(UpdaterLock(program).IsHeld());
}

// Whatever runtime folder an updater is given, or none, the lock lies in the
// program's folder, so two updaters of different environments meet it.
TEST_F(UpdaterLockPlace, LiesInTheProgramsFolderWhateverTheEnvironment)
{
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    QDir().mkpath(dir.filePath("shared"));
    ::chmod(QFile::encodeName(dir.filePath("shared")).constData(), 0777);
    // A private folder, one open to everybody, a missing one, an empty value, a relative path and
    // no value. Each is tried as holder against each as second updater, 36 pairs in all.
    const std::optional<QByteArray> environments[] = {
        runtime.toUtf8(), dir.filePath("shared").toUtf8(), dir.filePath("missing").toUtf8(), "", "runtime",
        std::nullopt};
    for (const std::optional<QByteArray> &first : environments) {
        SCOPED_TRACE(first.value_or("(unset)").toStdString());
        // The optional lets the lock outlive the block that sets the first environment. It ends
        // with each turn, which frees the lock for the next.
        std::optional<UpdaterLock> held;
        {
            const ScopedEnvironmentVariable environment("XDG_RUNTIME_DIR", first);
            EXPECT_EQ(QFileInfo(UpdaterLock::LockFileFor(program)).absolutePath(), folder);
            held.emplace(program);
        }
        ASSERT_TRUE(held->IsHeld());
        for (const std::optional<QByteArray> &second : environments) {
            const ScopedEnvironmentVariable environment("XDG_RUNTIME_DIR", second);
            EXPECT_EQ(UpdaterLock(program).GetState(), UpdaterLock::State::Busy)
                << second.value_or("(unset)").toStdString();
        }
    }
    // Neither runtime folder received a file, so no part of the lock was put there.
    EXPECT_TRUE(QDir(runtime).isEmpty());
    EXPECT_TRUE(QDir(dir.filePath("shared")).isEmpty());
}

// A link squatting on the lock's name is never followed: no lock is made,
// and the updater says so.
TEST_F(UpdaterLockPlace, ASquattedLockNameIsNeverFollowed)
{
    const QString victim = dir.filePath("victim");
    WriteBytes(victim, "not the updater's");
    const QString lockFile = UpdaterLock::LockFileFor(program);
    // The target exists and can be written, so an open that followed the link would succeed and
    // reach the victim's bytes.
    ASSERT_TRUE(QFile::link(victim, lockFile));

    const UpdaterLock lock(program);

    EXPECT_EQ(lock.GetState(), UpdaterLock::State::Unavailable);
    EXPECT_EQ(lock.Problem(), QStringLiteral("Güncelleme kilidi alınamadı: bu ad bir bağlantı.\n%1")
                                  .arg(QFileInfo(lockFile).fileName()));
    EXPECT_EQ(ReadBytes(victim), "not the updater's");
}

// A user who cannot write the folder locks the folder itself: such updaters
// still go one at a time, and leave nothing in it.
TEST_F(UpdaterLockPlace, AFolderThatCannotBeWrittenIsLockedItself)
{
    // Permission bits do not stop root from writing, so the case cannot be set up for that user.
    if (::geteuid() == 0)
        GTEST_SKIP() << "every folder can be written by root";
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    {
        const UpdaterLock first(program);
        EXPECT_TRUE(first.IsHeld());
        // With no lock file possible, exclusion has to work through the folder alone: the second
        // updater must be refused as busy, not as unavailable.
        EXPECT_EQ(UpdaterLock(program).GetState(), UpdaterLock::State::Busy);
    }
    EXPECT_TRUE(UpdaterLock(program).IsHeld());
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // Hidden entries are listed too, so a lock file with a leading dot would not go unnoticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"kalvesta"});
}

TEST_F(UpdaterLockPlace, SaysWhyWhenNoLockCanBeMade)
{
    const QString lockFile = UpdaterLock::LockFileFor(program);
    // A folder is put at the lock file's own name, so no file can be opened there for the lock.
    ASSERT_TRUE(QDir().mkpath(lockFile));
    const UpdaterLock blocked(program);
    EXPECT_EQ(blocked.GetState(), UpdaterLock::State::Unavailable);
    EXPECT_EQ(blocked.Problem().toStdString(),
              QStringLiteral("Güncelleme kilidi alınamadı: bu adda bir klasör var.\n%1")
                  .arg(QFileInfo(lockFile).fileName())
                  .toStdString());

    // The folder gone was never made. Here the text names the folder's path, where the other
    // reasons name the lock file.
    const UpdaterLock noFolder(dir.filePath("gone/kalvesta"));
    EXPECT_EQ(noFolder.GetState(), UpdaterLock::State::Unavailable);
    EXPECT_EQ(noFolder.Problem(),
              QStringLiteral("Güncelleme kilidi alınamadı: program klasörü bulunamadı.\n%1")
                  .arg(dir.filePath("gone")));
}

} // namespace
