/*
 * Checks how the program finds its ffmpeg, ffprobe and ffplay files and tells whether they are the
 * expected builds. The FakeTools tests write small files into a workspace's Bin folder, record
 * their digests and let CheckTool compare the two. The ToolFolder test fills two candidate folders
 * step by step and asks in between which one wins, so the order of its steps matters. The rest
 * cover the message for the user, the digest format and the configured tools.
 */
#include "tools/ToolSet.h"
#include "tests/support/TestWorkspace.h"
#include "tools/Text.h"
#include "tools/ToolFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A tool folder with one copied file and a tool set naming it.
struct FakeTools : ::testing::Test
{
    TestWorkspace test{false};
    ToolSet tools;
    QString bin;

    // The digests are taken from the files just written, so the writes must come first. ffplay
    // gets a name but no file and no digest, which the test for missing tools relies on. bin is
    // joined to file names directly, so it has to end in a slash.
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
    // Opening for writing empties an existing file, so a second call replaces the content. QFile
    // closes on return, which puts the bytes on disk before a digest is taken.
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
    // The file keeps its length of 12 bytes, so a comparison of sizes would miss the change.
    writeFile("ffmpeg", "ffmpeg bujld"); // one byte differs
    EXPECT_EQ(tools.CheckTool(bin, "ffmpeg"), ToolSet::Check::Differs);
}

// No file by these names exists in bin, so NotATool rather than Unreadable shows that the name
// itself was refused. FFMPEG is listed because the case of a name counts.
TEST_F(FakeTools, NamesThatAreNoToolAreRefusedWithoutOpeningAFile)
{
    for (const char *name : {"FFMPEG", "", "   ", "\t", "other"})
        EXPECT_EQ(tools.CheckTool(bin, name), ToolSet::Check::NotATool) << name;
}

TEST_F(FakeTools, MissingOrUnreadableToolFileIsUnreadableNotAnException)
{
    EXPECT_EQ(tools.CheckTool(bin, "ffplay"), ToolSet::Check::Unreadable);
    EXPECT_EQ(tools.CheckTool(bin + "no/such/folder/", "ffmpeg"), ToolSet::Check::Unreadable);
    QDir().mkpath(bin + "ffplay"); // a folder where the file should be
    EXPECT_EQ(tools.CheckTool(bin, "ffplay"), ToolSet::Check::Unreadable);
    // FileMd5 throws on the same path for which CheckTool returns a value, so direct callers must
    // be ready for the exception.
    EXPECT_THROW(FileMd5(bin + "ffplay"), KalvestaError);
}

TEST(ToolProblem, NamesTheToolTheFileTheFoldersAndWhatToDo)
{
    const QStringList searched{"/home/u/.local/share/Kalvesta/Bin/", "/usr/lib/kalvesta/"};
    const QString missing =
        ToolProblemText(ToolSet::Check::Unreadable, "/usr/lib/kalvesta/ffprobe", searched);
    EXPECT_EQ(
        missing.split('\n'),
        QStringList({"ffprobe aracı bulunamadı ya da okunamadı:", "/usr/lib/kalvesta/ffprobe",
                     "Aranan klasörler: /home/u/.local/share/Kalvesta/Bin/, /usr/lib/kalvesta/",
                     "Kalvesta'yı yeniden kurun; çalışma klasöründeki Bin klasörünü kendiniz doldurduysanız "
                     "silin."}));
    const QString differs = ToolProblemText(ToolSet::Check::Differs, "/usr/lib/kalvesta/ffmpeg", searched);
    EXPECT_TRUE(
        differs.startsWith("FFMpeg dosya versiyonları uyumsuz!\nffmpeg aracı bu Kalvesta sürümüyle gelen "
                           "dosya değil:\n/usr/lib/kalvesta/ffmpeg\n"))
        << differs.toStdString();
}

// Bin/ of the work folder, when it holds the tools, comes before the copies
// installed with the program.
TEST(ToolFolder, WorkFolderBinFirstThenTheInstalledCopies)
{
    TestWorkspace test{false};
    const ToolSet tools = ToolSet::Configured();
    const QString bin = test.workspace.folders.BinDir;
    const QString programDir = test.path("prefix/bin");
    const QString bundled = test.path("prefix/lib/kalvesta/");
    EXPECT_EQ(BundledToolFolder(programDir), bundled);
    // The files stay empty, so what decides here is whether a tool file exists, not its digest.
    const auto fill = [&](const QString &folder, const QStringList &names) {
        QDir().mkpath(folder);
        for (const QString &name : names) {
            QFile file(folder + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    };
    const QStringList all{"ffmpeg", "ffprobe", "ffplay"};

    ToolFolder found = FindToolFolder(tools, bin, programDir);
    EXPECT_EQ(found.folder, bin); // nothing anywhere: the work folder's Bin/
    EXPECT_EQ(found.searched, QStringList({bin, bundled}));

    fill(bundled, all);
    EXPECT_EQ(FindToolFolder(tools, bin, programDir).folder, bundled);
    fill(bin, {"ffmpeg"}); // an incomplete Bin/ does not hide the installed tools
    EXPECT_EQ(FindToolFolder(tools, bin, programDir).folder, bundled);
    EXPECT_EQ(MissingTools(tools, bin), QStringList({"ffprobe", "ffplay"}));
    fill(bin, all);
    EXPECT_EQ(FindToolFolder(tools, bin, programDir).folder, bin);
    EXPECT_TRUE(MissingTools(tools, bin).isEmpty());
}

TEST(ToolSet, DigestIsUpperCaseHex)
{
    TestWorkspace test{false};
    QFile file(test.path("x"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    // Closing writes out the buffered bytes; without it FileMd5 could read a file that is still
    // empty.
    file.close();
    EXPECT_EQ(FileMd5(test.path("x")), "900150983CD24FB0D6963F7D28E17F72");
}

// Blanking one of the three names is enough, and spaces and tabs count as blank.
TEST(ToolSet, BlankFfmpegNameMakesToolsUnavailable)
{
    ToolSet tools = ToolSet::Configured();
    EXPECT_TRUE(tools.ToolsAvailable());
    tools.FFMpeg = "  \t";
    EXPECT_FALSE(tools.ToolsAvailable());
}

TEST(ToolSet, DeployedToolsAreCopiesThatMatchTheBuildsDigests)
{
    TestWorkspace test;
    const ToolSet tools = ToolSet::Configured();
    for (const QString &name : {tools.FFMpeg, tools.FFPlay, tools.FFProbe}) {
        EXPECT_EQ(tools.CheckTool(test.workspace.folders.BinDir, name), ToolSet::Check::Matches)
            << name.toStdString();
        // A link would follow the system's tool through its next upgrade.
        EXPECT_FALSE(QFileInfo(test.workspace.ToolPath(name)).isSymLink()) << name.toStdString();
    }
}

} // namespace
