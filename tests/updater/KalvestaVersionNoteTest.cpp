/*
 * Reads the version note of the built program and compares it, part by part, with the numbers in
 * BuildConfig, so a build that embeds another version fails here.
 */
#include "updater/ElfVersionReader.h"

#include <BuildConfig.h>
#include <gtest/gtest.h>

namespace {

TEST(KalvestaVersionNote, TheBuiltProgramCarriesTheVersionTheBuildSet)
{
    const FileVersion version = ReadFileVersion(QStringLiteral(KALVESTA_PATH));
    EXPECT_EQ(version.major, BuildConfig::versionMajor);
    EXPECT_EQ(version.minor, BuildConfig::versionMinor);
    EXPECT_EQ(version.release, BuildConfig::versionRelease);
    EXPECT_EQ(version.build, BuildConfig::versionBuild);
    EXPECT_EQ(GetFileBuildNumber(QStringLiteral(KALVESTA_PATH)), BuildConfig::versionBuild);
}

} // namespace
