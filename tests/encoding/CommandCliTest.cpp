#include "encoding/CommandBuilder.h"
#include "encoding/RenderSettingsText.h"
#include "tests/support/CliProcess.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tools/LineList.h"
#include "videolist/MediaProbe.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The copies of each call carry their own tick; the rest must be equal.
QString WithoutTicks(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("_\\d+\\.png")), QStringLiteral("_TICK.png"));
}

class CommandCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestMedia::MakeClip(work.path("klip 1.mp4"), 1, false, "160x120"));
        ASSERT_TRUE(TestMedia::MakePng(work.workspace.folders.LogoDir + "Marka.png"));
        ASSERT_TRUE(TestMedia::MakePng(work.workspace.folders.FrameDir + "Altın.png"));
    }

    // What the unit builds for the same file and settings lines.
    QString Expected(bool preview, const QStringList &settingsLines)
    {
        const WorkFolders &folders = work.workspace.folders;
        const RenderSettings settings = ReadRenderSettings(settingsLines, LibraryPictureItems(folders));
        const VideoEntry entry = ProbeVideoFile(work.workspace, work.path("klip 1.mp4"));
        return BuildRenderCommand(&entry, preview, settings, folders).optionText + "\n";
    }

    TestWorkspace work;
};

} // namespace

TEST_F(CommandCli, PrintsWhatTheBuilderBuilds)
{
    WriteLinesFile(work.path("ayarlar.txt"), {"cbLogo=Marka", "tbVideoSpeed=75", "cbFrame=Altın"});
    const struct
    {
        QStringList arguments;
        bool preview;
        QStringList settings;
    } cases[] = {
        {{"command", "klip 1.mp4"}, false, {}},
        {{"command", "--preview", "klip 1.mp4"}, true, {}},
        // The file first, then each --set in order, wherever they stand.
        {{"command", "--set", "tbVideoSpeed=150", "--settings", "ayarlar.txt", "--set", "cbLogoPosition=9",
          "--set", "tbVideoSpeed=50", "klip 1.mp4"},
         false,
         {"cbLogo=Marka", "cbFrame=Altın", "cbLogoPosition=9", "tbVideoSpeed=50"}},
        {{"command", "--preview", "--settings", "ayarlar.txt", "klip 1.mp4"},
         true,
         {"cbLogo=Marka", "tbVideoSpeed=75", "cbFrame=Altın"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliResult run = RunCliIn(work.root(), c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(WithoutTicks(run.out), WithoutTicks(Expected(c.preview, c.settings)));
    }
}

TEST_F(CommandCli, CopiesTheChosenPicturesUnderTheTickItPrints)
{
    const CliResult run = RunCliIn(work.root(), {"command", "--set", "cbLogo=Marka", "klip 1.mp4"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto match = QRegularExpression(QStringLiteral("\"([^\"]*logo_\\d+\\.png)\"")).match(run.out);
    ASSERT_TRUE(match.hasMatch()) << run.out.toStdString();
    EXPECT_TRUE(QFile::exists(match.captured(1)));
}

TEST_F(CommandCli, RefusesWhatItCannotBuild)
{
    WriteLinesFile(work.path("bozuk.txt"), {"cbZoomm=3"});
    const struct
    {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"command"}, "usage: kalvesta-cli command"},
        {{"command", "--unknown", "klip 1.mp4"}, "usage: kalvesta-cli command"},
        {{"command", "klip 1.mp4", "klip 2.mp4"}, "usage: kalvesta-cli command"},
        {{"command", "yok.mp4"}, "Dosya bulunamadı: yok.mp4"},
        {{"command", "--settings", "yok.txt", "klip 1.mp4"}, "Ayar dosyası bulunamadı: yok.txt"},
        {{"command", "--settings", "bozuk.txt", "klip 1.mp4"}, "cbZoomm"},
        {{"command", "--set", "cbLogo=Başka", "klip 1.mp4"}, "Başka"},
        {{"command", "--set", "tbZoom=çok", "klip 1.mp4"}, "tbZoom"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliResult run = RunCliIn(work.root(), c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
}
