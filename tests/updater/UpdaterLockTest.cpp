#include "updater/UpdaterLock.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/updater/UpdaterTestKit.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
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

    QTemporaryDir dir;
    QString folder = dir.filePath("Program Folder");
    QString program = folder + "/kalvesta";
    QString runtime = dir.filePath("runtime");
};

TEST_F(UpdaterLockPlace, FollowsTheFoldersIdentityNotItsPath)
{
    const ScopedEnvironmentVariable environment("XDG_RUNTIME_DIR", runtime.toUtf8());
    ASSERT_TRUE(QFile::link(folder, dir.filePath("linked")));
    const QString lockFile = UpdaterLock::LockFileFor(program);
    const UpdaterLock first(program);
    ASSERT_TRUE(first.IsHeld());
    EXPECT_EQ(UpdaterLock(dir.filePath("linked/kalvesta")).GetState(), UpdaterLock::State::Busy);
    // The same folder under another name is still the same folder.
    ASSERT_TRUE(QDir().rename(folder, dir.filePath("Moved")));
    EXPECT_EQ(UpdaterLock::LockFileFor(dir.filePath("Moved/kalvesta")), lockFile);
    EXPECT_EQ(UpdaterLock(dir.filePath("Moved/kalvesta")).GetState(), UpdaterLock::State::Busy);
    // Another folder holding a program of the same name is not.
    QDir().mkpath(folder);
    WriteBytes(program, "another program", true);
    EXPECT_TRUE(UpdaterLock(program).IsHeld());
}

TEST_F(UpdaterLockPlace, LiesInAPrivateRuntimeFolderElseInTheProgramsFolder)
{
    struct Case
    {
        const char *what;
        std::function<std::optional<QByteArray>()> prepare; // the XDG_RUNTIME_DIR to set
        bool inRuntime;
    };
    const auto made = [this](mode_t mode) {
        QDir().mkpath(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), mode);
        return std::optional<QByteArray>(runtime.toUtf8());
    };
    const Case cases[] = {
        {"private", [&] { return made(0700); }, true},
        {"named but missing (made private)", [&] { return std::optional<QByteArray>(runtime.toUtf8()); },
         true},
        {"unset", [] { return std::optional<QByteArray>(); }, false},
        {"relative", [] { return std::optional<QByteArray>("runtime"); }, false},
        {"writable by the group", [&] { return made(0770); }, false},
        {"writable by everyone", [&] { return made(0777); }, false},
        {"a link to a private folder",
         [&] {
             made(0700);
             QFile::link(runtime, dir.filePath("runtime-link"));
             return std::optional<QByteArray>(dir.filePath("runtime-link").toUtf8());
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(runtime).removeRecursively();
        QFile::remove(dir.filePath("runtime-link"));
        const ScopedEnvironmentVariable environment("XDG_RUNTIME_DIR", c.prepare());
        const QString lockFile = UpdaterLock::LockFileFor(program);
        EXPECT_EQ(QFileInfo(lockFile).absolutePath(), c.inRuntime ? runtime : folder);
        const UpdaterLock lock(program);
        EXPECT_TRUE(lock.IsHeld());
        EXPECT_TRUE(QFileInfo::exists(lockFile));
        QFile::remove(lockFile);
    }
}

TEST_F(UpdaterLockPlace, ARuntimeFolderOfAnotherUserIsNotUsed)
{
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    if (::chown(QFile::encodeName(runtime).constData(), ::getuid() + 4242, ::getgid()) != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    const ScopedEnvironmentVariable environment("XDG_RUNTIME_DIR", runtime.toUtf8());
    EXPECT_EQ(QFileInfo(UpdaterLock::LockFileFor(program)).absolutePath(), folder);
    EXPECT_TRUE(UpdaterLock(program).IsHeld());
}

TEST_F(UpdaterLockPlace, ASquattedLockNameInTheRuntimeFolderFallsBackToTheProgramsFolder)
{
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    const ScopedEnvironmentVariable environment("XDG_RUNTIME_DIR", runtime.toUtf8());
    const QString victim = dir.filePath("victim");
    WriteBytes(victim, "not the updater's");
    const QString lockFile = UpdaterLock::LockFileFor(program);
    ASSERT_TRUE(QFile::link(victim, lockFile));

    const UpdaterLock lock(program);

    EXPECT_TRUE(lock.IsHeld());
    EXPECT_TRUE(QFileInfo::exists(folder + "/." + QFileInfo(lockFile).fileName()));
    EXPECT_EQ(ReadBytes(victim), "not the updater's");
}

TEST_F(UpdaterLockPlace, SaysWhyWhenNoLockCanBeMade)
{
    const ScopedEnvironmentVariable environment("XDG_RUNTIME_DIR", std::nullopt);
    const QString lockFile = UpdaterLock::LockFileFor(program);
    ASSERT_TRUE(QDir().mkpath(lockFile));
    const UpdaterLock blocked(program);
    EXPECT_EQ(blocked.GetState(), UpdaterLock::State::Unavailable);
    EXPECT_EQ(blocked.Problem().toStdString(),
              QStringLiteral("Güncelleme kilidi alınamadı: bu adda bir klasör var.\n%1")
                  .arg(QFileInfo(lockFile).fileName())
                  .toStdString());

    const UpdaterLock noFolder(dir.filePath("gone/kalvesta"));
    EXPECT_EQ(noFolder.GetState(), UpdaterLock::State::Unavailable);
    EXPECT_EQ(noFolder.Problem(),
              QStringLiteral("Güncelleme kilidi alınamadı: program klasörü bulunamadı.\n%1")
                  .arg(dir.filePath("gone")));
}

} // namespace
