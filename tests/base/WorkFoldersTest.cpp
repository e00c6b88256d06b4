/*
 * Pins where WorkFolders places its folders and which of them CreateFolders makes. Paths are
 * compared as plain strings, so a lost or doubled slash fails too.
 */
#include "base/WorkFolders.h"
#include "tests/support/ScopedEnvironmentVariable.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WorkFolders, FollowTheUsersDataFolderAndEndInASlash)
{
    QTemporaryDir dir;
    // Both variables must be set before Standard() is called, so that it resolves to the temporary
    // folder and not to the user's own data.
    const ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", dir.path().toUtf8());
    const ScopedEnvironmentVariable cacheHome("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
    const WorkFolders f = WorkFolders::Standard();
    EXPECT_EQ(f.WorkDir, dir.path() + "/Kalvesta/");
    EXPECT_EQ(f.BinDir, f.WorkDir + "Bin/");
    EXPECT_EQ(f.TempDir, f.WorkDir + "Temp/");
    EXPECT_EQ(f.LogoDir, f.WorkDir + "Logo/");
    EXPECT_EQ(f.FrameDir, f.WorkDir + "Frame/");
    EXPECT_EQ(f.FilterDir, f.WorkDir + "Filter/");
    EXPECT_EQ(f.IntroDir, f.WorkDir + "Intro/");
    EXPECT_EQ(f.OutroDir, f.WorkDir + "Outro/");
    EXPECT_EQ(f.PresetDir, f.WorkDir + "Presets/");
    EXPECT_EQ(f.SettingsFile(), f.WorkDir + "Kalvesta.set");
    EXPECT_EQ(f.ProbeCacheDir, dir.filePath("cache") + "/Kalvesta/Probe/");
    // Below() ignores the cache variable still set here and keeps the probe cache inside the work
    // folder, which is the same one as above.
    EXPECT_EQ(WorkFolders::Below(dir.path()).ProbeCacheDir, f.WorkDir + "Probe/");
}

TEST(WorkFolders, CreatesAllButTheToolFolder)
{
    QTemporaryDir dir;
    const WorkFolders f = WorkFolders::Below(dir.path());
    f.CreateFolders();
    for (const QString &folder :
         {f.WorkDir, f.TempDir, f.LogoDir, f.FrameDir, f.FilterDir, f.IntroDir, f.OutroDir, f.PresetDir})
        EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
    EXPECT_FALSE(QDir(f.BinDir).exists());
}
