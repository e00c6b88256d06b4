#include "encoding/CommandBuilder.h"
#include "encoding/RenderSettingsText.h"
#include "tests/support/CliProcess.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tools/LineList.h"
#include "videolist/MediaProbe.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The words a POSIX shell reads from a line (sh's printf prints each one).
QStringList ShellWords(const QString &line)
{
    const CliResult words = RunProgram("sh", {}, {"-c", "printf '%s\\0' " + line});
    EXPECT_EQ(words.exitCode, 0) << line.toStdString();
    QStringList list = words.out.split(QChar(0));
    list.removeLast();
    return list;
}

// A run's picture copies carry their own folder or tick; the rest must be equal.
QStringList WithoutPictureCopies(QStringList words, const QString &tempDir)
{
    for (QString &word : words) {
        if (word.startsWith(tempDir) && word.endsWith(".png"))
            word = QStringLiteral("<copy of %1>").arg(QFileInfo(word).fileName().section(u'_', 0, 0));
    }
    return words;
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

    // What the unit builds for the same file and settings lines: ffmpeg, -y,
    // the arguments and the output file in the current folder (numbered when
    // it would be the source itself), or, for a
    // preview, ffmpeg and its arguments followed by the player's words.
    QStringList Expected(bool preview, const QStringList &settingsLines)
    {
        const WorkFolders &folders = work.workspace.folders;
        const RenderSettings settings = ReadRenderSettings(settingsLines, LibraryPictureItems(folders));
        const VideoEntry entry = ProbeVideoFile(work.workspace, work.path("klip 1.mp4"));
        const RenderCommand command = BuildRenderCommand(&entry, preview, settings, folders);
        const QString ffmpeg = work.workspace.ToolPath(work.workspace.tools.FFMpeg);
        if (preview)
            return QStringList{ffmpeg} + command.arguments + QStringList{"|", PreviewPlayerPath(folders)} +
                   command.playerArguments;
        return QStringList{ffmpeg, "-y"} + command.arguments +
               QStringList{work.path(settings.cbExtension == "mp4" ? "klip 1 (2)." : "klip 1.") +
                           settings.cbExtension};
    }

    // The words of the printed line, its pipe to the player as "|".
    QStringList Printed(const QString &out)
    {
        const QStringList parts = out.trimmed().split(" | ");
        EXPECT_LE(parts.size(), 2) << out.toStdString();
        QStringList words = ShellWords(parts.first());
        if (parts.size() == 2)
            words << "|" << ShellWords(parts.last());
        return WithoutPictureCopies(words, work.workspace.folders.TempDir);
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
        EXPECT_EQ(run.out.count(u'\n'), 1);
        // Compared as text, so a difference reads as words.
        EXPECT_EQ(Printed(run.out).join(u'\n').toStdString(),
                  WithoutPictureCopies(Expected(c.preview, c.settings), work.workspace.folders.TempDir)
                      .join(u'\n')
                      .toStdString());
    }
}

// The picture copies the line names go with the program, unless they are
// to stay for the line to be run; then they are named on standard error.
TEST_F(CommandCli, PictureCopiesGoUnlessKept)
{
    const QString tempDir = work.workspace.folders.TempDir;
    const auto pictures = [&tempDir] {
        QStringList found;
        for (QDirIterator it(tempDir, {"*.png"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            found << it.next();
        return found;
    };
    const CliResult gone = RunCliIn(work.root(), {"command", "--set", "cbLogo=Marka", "klip 1.mp4"});
    ASSERT_EQ(gone.exitCode, 0) << gone.err.toStdString();
    EXPECT_TRUE(gone.out.contains(tempDir)) << gone.out.toStdString();
    EXPECT_TRUE(gone.err.isEmpty()) << gone.err.toStdString();
    EXPECT_TRUE(pictures().isEmpty()) << pictures().join(' ').toStdString();

    const CliResult kept =
        RunCliIn(work.root(), {"command", "--keep-pictures", "--set", "cbLogo=Marka", "klip 1.mp4"});
    ASSERT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    const QStringList copies = pictures();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(ShellWords(kept.out.trimmed()).contains(copies.first())) << kept.out.toStdString();
    EXPECT_EQ(kept.err, "Resim kopyası: " + copies.first() + "\n");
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
