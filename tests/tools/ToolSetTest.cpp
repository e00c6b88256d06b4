#include "Text.h"
#include "TestWorkspace.h"
#include "ToolSet.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A tool folder with one copied file and a tool set naming it.
struct FakeTools : ::testing::Test
{
    TestWorkspace test{false};
    ToolSet tools;
    QString bin;

    void SetUp() override
    {
        bin = test.workspace.folders.BinDir;
        QDir().mkpath(bin);
        writeFile("ffmpeg", "ffmpeg build");
        writeFile("ffprobe", "ffprobe build");
        tools.FFMpeg = "ffmpeg";
        tools.FFPlay = "ffplay";
        tools.FFProbe = "ffprobe";
        tools.ffmpegDigest = FileMd5(bin + "ffmpeg");
        tools.ffprobeDigest = FileMd5(bin + "ffprobe");
    }
    void writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(bin + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

TEST_F(FakeTools, MatchingAndDifferingBuilds)
{
    EXPECT_EQ(tools.CheckTool(bin, "ffmpeg"), ToolSet::Check::Matches);
    EXPECT_EQ(tools.CheckTool(bin, "ffprobe"), ToolSet::Check::Matches);
    writeFile("ffmpeg", "ffmpeg bujld"); // one byte differs
    EXPECT_EQ(tools.CheckTool(bin, "ffmpeg"), ToolSet::Check::Differs);
}

TEST_F(FakeTools, NamesThatAreNoToolAreRefusedWithoutOpeningAFile)
{
    for (const char *name : {"FFMPEG", "", "   ", "\t", "other"})
        EXPECT_EQ(tools.CheckTool(bin, name), ToolSet::Check::NotATool) << name;
}

TEST_F(FakeTools, MissingToolFileIsAnError)
{
    EXPECT_THROW(tools.CheckTool(bin, "ffplay"), KalvestaError);
}

TEST(ToolSet, DigestIsUpperCaseHex)
{
    TestWorkspace test{false};
    QFile file(test.path("x"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    EXPECT_EQ(FileMd5(test.path("x")), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(ToolSet, BlankFfmpegNameMakesToolsUnavailable)
{
    ToolSet tools = ToolSet::Configured();
    EXPECT_TRUE(tools.ToolsAvailable());
    tools.FFMpeg = "  \t";
    EXPECT_FALSE(tools.ToolsAvailable());
}

TEST(ToolSet, DeployedSystemToolsMatchTheBuildsDigests)
{
    TestWorkspace test;
    const ToolSet tools = ToolSet::Configured();
    for (const QString &name : {tools.FFMpeg, tools.FFPlay, tools.FFProbe})
        EXPECT_EQ(tools.CheckTool(test.workspace.folders.BinDir, name), ToolSet::Check::Matches) << name.toStdString();
}

} // namespace
