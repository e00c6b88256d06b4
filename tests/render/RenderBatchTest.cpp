/*
 * Checks output naming, shared picture copies, temporary outputs, failure text, the job table and
 * the preview player by calling them in process. The batch tests hand entries, settings and an
 * output folder to a RenderBatch and read the outcome from its jobs; one passes those jobs on to a
 * RenderJobModel to see the text a user gets. The fixture gives each batch test a temporary folder
 * with the work folders made below it before the test body runs. The files hold a few bytes, since
 * what matters is their names and lifetimes, not video.
 */
#include "render/RenderBatch.h"
#include "base/Workspace.h"
#include "render/FailureDetails.h"
#include "render/FileIdentity.h"
#include "render/OutputSwap.h"
#include "render/PreviewPlayer.h"
#include "render/RenderJobModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void Touch(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // An ASSERT in a helper returns from the helper alone: the test is marked failed, but its next
    // lines still run.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

VideoEntry Entry(const QString &path)
{
    // Caption carries the source path and comes back as the job's sourcePath. The file need not
    // exist: the picture test names two that are never made.
    VideoEntry entry;
    entry.Caption = path;
    entry.seconds = 10;
    return entry;
}

class RenderBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        workspace.folders = WorkFolders::Below(dir.filePath("work"));
        workspace.folders.CreateFolders();
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    // Declared before workspace, so it is destroyed after it and the folder outlives what points
    // into it.
    QTemporaryDir dir;
    Workspace workspace;
};

} // namespace

TEST(FileIdentity, SameFileHoweverItIsNamed)
{
    QTemporaryDir dir;
    Touch(dir.filePath("in/a.mp4"));
    ASSERT_TRUE(QFile::link(dir.filePath("in"), dir.filePath("link")));
    ASSERT_TRUE(QFile::link(dir.filePath("in/a.mp4"), dir.filePath("in/alias.mp4")));
    const QString a = FileIdentity(dir.filePath("in/a.mp4"));
    EXPECT_EQ(FileIdentity(dir.filePath("in/") + "/a.mp4"), a);
    EXPECT_EQ(FileIdentity(dir.filePath("link/a.mp4")), a);
    EXPECT_EQ(FileIdentity(dir.filePath("in/../in/a.mp4")), a);
    EXPECT_EQ(FileIdentity(dir.filePath("in/alias.mp4")), a);
    // Files still to be written: their folder's canonical path and their name.
    EXPECT_EQ(FileIdentity(dir.filePath("link//new.mp4")), FileIdentity(dir.filePath("in/new.mp4")));
    EXPECT_NE(FileIdentity(dir.filePath("in/new.mp4")), FileIdentity(dir.filePath("in/other.mp4")));
    // With no such folder on disk there is nothing to resolve, so the two agree by cleaning the
    // path text alone.
    EXPECT_EQ(FileIdentity("/nowhere/x/../y.mp4"), FileIdentity("/nowhere/y.mp4"));
}

TEST_F(RenderBatchTest, OutputsNeverNameASourceOrAnotherOutput)
{
    Touch(path("in/b.avi"));
    Touch(path("in/b.mp4"));
    Touch(path("in/c.mp4"));
    Touch(path("other/c.mov"));
    // Makes the third entry name in/c.mp4 by another path, which comparing plain path text would
    // miss.
    ASSERT_TRUE(QFile::link(path("in"), path("link")));
    RenderSettings settings;
    settings.cbExtension = "mp4";
    const QList<VideoEntry> entries{Entry(path("in/b.avi")), Entry(path("in/b.mp4")),
                                    Entry(path("link/c.mp4")), Entry(path("other/c.mov"))};
    const RenderBatch batch(workspace, entries, settings, path("in/"));
    ASSERT_EQ(batch.Count(), 4);
    const QString in = QDir::cleanPath(path("in"));
    EXPECT_EQ(batch.Target().outputFolder, in);
    // b.avi wants b.mp4, the second source, so it moves to (2). b.mp4 wants its own name, finds
    // (2) claimed by the first job and takes (3). The c pair goes the same way, the mov from the
    // other folder included.
    EXPECT_EQ(batch.Jobs()[0].outputPath, in + "/b (2).mp4");
    EXPECT_EQ(batch.Jobs()[1].outputPath, in + "/b (3).mp4");
    EXPECT_EQ(batch.Jobs()[2].outputPath, in + "/c (2).mp4");
    EXPECT_EQ(batch.Jobs()[3].outputPath, in + "/c (3).mp4");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(batch.Jobs()[i].sourcePath, entries[i].Caption);
    // An older result that is no source is replaced as usual.
    Touch(path("out/b.mp4"));
    const RenderBatch elsewhere(workspace, {entries[0]}, settings, path("out"));
    EXPECT_EQ(elsewhere.Jobs()[0].outputPath, QDir::cleanPath(path("out")) + "/b.mp4");
}

// Streams the output cannot keep are told in the job's details, whatever
// the job's end.
TEST_F(RenderBatchTest, WhatAJobLeavesOutIsInItsDetails)
{
    Touch(path("in/film.mkv"));
    RenderSettings settings;
    settings.cbExtension = "avi";
    VideoEntry entry = Entry(path("in/film.mkv"));
    entry.subtitleCodecs = {"subrip"};
    // Both entries name one file, but only the first lists a subtitle codec: the note comes from
    // the entry, as the one-byte file has no streams to find.
    const RenderBatch batch(workspace, {entry, Entry(path("in/film.mkv"))}, settings, path("out"));
    const QString note = "Altyazılar avi dosyasına alınamıyor; çıktıda altyazı yok.";
    EXPECT_EQ(batch.Jobs()[0].notes, QStringList{note});
    EXPECT_TRUE(batch.Jobs()[1].notes.isEmpty());
    RenderJobModel model;
    model.SetJobs(batch.Jobs());
    // A copy of the row: changing its state here leaves the model as SetJobs filled it.
    RenderRow done = model.Row(0);
    done.state = RenderRow::State::Succeeded;
    EXPECT_EQ(RenderJobModel::DetailsText(done), note);
    done.state = RenderRow::State::Failed;
    done.lastLines = {"ffmpeg failed"};
    EXPECT_EQ(RenderJobModel::DetailsText(done), "ffmpeg failed\n" + note);
    EXPECT_EQ(RenderJobModel::DetailsText(model.Row(1)), "");
}

TEST_F(RenderBatchTest, PictureCopiesLastAsLongAsTheirHolder)
{
    QFile logo(workspace.folders.LogoDir + "Marka.png");
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write("png");
    logo.close();
    RenderSettings settings;
    settings.cbLogo = 1;
    settings.cbLogoText = "Marka";
    RenderBatch batch(workspace, {Entry(path("a.mp4")), Entry(path("b.mp4"))}, settings, path("out"));
    const QString copy = batch.Pictures()->Paths().logo;
    ASSERT_TRUE(QFile::exists(copy));
    // Every job names the one copy.
    for (const RenderJob &job : batch.Jobs())
        EXPECT_TRUE(job.arguments.contains(copy));
    // A second owner: the file outlives the batch's share and is deleted when this last one lets
    // go.
    auto held = batch.Pictures();
    batch.ReleasePictures();
    EXPECT_TRUE(QFile::exists(copy));
    held.reset();
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(QDir(workspace.folders.TempDir).isEmpty());
}

TEST(OutputSwap, HiddenTemporaryKeepsTheExtensionAndReplacesOnlyWhenPutInPlace)
{
    QTemporaryDir dir;
    // The name has two dots; the temporary one must still end in the last suffix, from which
    // ffmpeg picks the format when told no other.
    const QString final = dir.filePath("clip.final.mp4");
    Touch(final, "old");
    const QString temporary = TemporaryOutputPath(final);
    // Sharing the folder puts both names on one file system, where a rename can swap them without
    // copying.
    EXPECT_EQ(QFileInfo(temporary).path(), dir.path());
    EXPECT_TRUE(QFileInfo(temporary).fileName().startsWith(".kv-"));
    EXPECT_TRUE(temporary.endsWith(".mp4"));
    EXPECT_FALSE(QFile::exists(temporary));
    Touch(temporary, "new");
    ASSERT_TRUE(PutOutputInPlace(temporary, final));
    QFile file(final);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new");
    EXPECT_FALSE(QFile::exists(temporary));
}

TEST(FailureDetails, BannerIsLeftOutAndTheEndKept)
{
    // Five banner lines, then an input line, an empty line and two errors. A limit of 12 exceeds
    // what is left once the banner and the empty line are dropped, so three lines return; a limit
    // of 1 keeps the last.
    const QStringList output{
        "ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers",
        "  built with gcc 12 (Debian 12.2.0-14+deb12u1)",
        "  configuration: --prefix=/usr --extra-version=0+deb12u1 --toolchain=hardened",
        "  libavutil      57. 28.100 / 57. 28.100",
        "  libpostproc    56.  6.100 / 56.  6.100",
        "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':",
        "",
        "[libx264 @ 0x55] Invalid bitrate",
        "Error initializing output stream 0:0 -- Error while opening encoder",
    };
    EXPECT_EQ(
        FailureDetails(output, 12),
        QStringList({"Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':", "[libx264 @ 0x55] Invalid bitrate",
                     "Error initializing output stream 0:0 -- Error while opening encoder"}));
    EXPECT_EQ(FailureDetails(output, 1),
              QStringList{"Error initializing output stream 0:0 -- Error while opening encoder"});
}

TEST(RenderJobModel, RowsSayHowEachJobEnded)
{
    RenderJobModel model;
    QList<RenderJob> jobs;
    for (const char *name : {"/a.mp4", "/b.mp4", "/c.mp4", "/d.mp4", "/e.mp4"})
        jobs << RenderJob{name, {}, QString(name) + ".out"};
    model.SetJobs(jobs);
    ASSERT_EQ(model.rowCount(), 5);
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), "İşlem");
    // Attached after SetJobs, so it counts just the SetRow calls: five rows, five signals.
    QSignalSpy changed(&model, &RenderJobModel::dataChanged);

    // progress goes in, shown is the cell text and percent is what PercentRole gives. Success
    // shows 100% even from 90%, while a failure at 40% shows its word and keeps 40 as the number.
    const struct
    {
        RenderRow::State state;
        QString progress, shown;
        int percent;
    } cases[] = {
        {RenderRow::State::Succeeded, "90%", "100%", 100},    {RenderRow::State::Failed, "40%", "Hata", 40},
        {RenderRow::State::Stopped, "20%", "Durduruldu", 20}, {RenderRow::State::Running, "20%", "20%", 20},
        {RenderRow::State::Skipped, "", "Atlandı", -1},
    };
    for (int i = 0; i < 5; ++i) {
        RenderRow row = model.Row(i);
        row.state = cases[i].state;
        row.progressText = cases[i].progress;
        // "90%" without its last character is 90; an empty text means no progress and gives -1.
        row.percent = cases[i].progress.isEmpty() ? -1 : cases[i].progress.chopped(1).toInt();
        row.startText = cases[i].state == RenderRow::State::Skipped ? "" : "10:00:00";
        // Set for all five rows, so whether DetailsText is empty depends on the state alone.
        row.lastLines = {"[libx264] Invalid bitrate", "Error while opening encoder"};
        model.SetRow(i, row);
        const QModelIndex index = model.index(i, RenderJobModel::colProgress);
        EXPECT_EQ(index.data().toString(), cases[i].shown) << i;
        EXPECT_EQ(index.data(RenderJobModel::PercentRole).toInt(), cases[i].percent) << i;
        EXPECT_EQ(index.data(RenderJobModel::StateRole).toInt(), int(cases[i].state));
        EXPECT_EQ(model.index(i, RenderJobModel::colStart).data().toString(), row.startText);
        EXPECT_EQ(index.data(RenderJobModel::OutputPathRole).toString(), jobs[i].outputPath);
        // Only a failed job has a reason to tell.
        EXPECT_EQ(RenderJobModel::DetailsText(row).isEmpty(), cases[i].state != RenderRow::State::Failed);
    }
    EXPECT_EQ(changed.size(), 5);
    EXPECT_EQ(model.CountInState(RenderRow::State::Succeeded), 1);
    EXPECT_EQ(model.index(1, 0).data(RenderJobModel::LastLinesRole).toStringList().size(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), "/a.mp4");
}

// Each ended state is told by one cell text in the window and one word on
// the command line; Uyarı and Eksik tell why, as Hata does.
TEST(RenderJobModel, EachEndedStateHasItsCellAndItsWord)
{
    using State = RenderRow::State;
    const struct
    {
        State state;
        const char *cell, *word;
        bool told;
    } cases[] = {
        {State::Succeeded, "100%", "tamam", false},          {State::Warning, "Uyarı", "uyarı", true},
        {State::Incomplete, "Eksik", "eksik", true},         {State::Failed, "Hata", "Hata", true},
        {State::Stopped, "Durduruldu", "durduruldu", false}, {State::Skipped, "Atlandı", "atlandı", false},
    };
    for (const auto &c : cases) {
        RenderRow row;
        row.state = c.state;
        row.lastLines = {"why"};
        EXPECT_EQ(RenderJobModel::ProgressText(row), QString::fromUtf8(c.cell));
        EXPECT_EQ(RenderJobModel::StateWord(c.state), QString::fromUtf8(c.word));
        EXPECT_EQ(RenderJobModel::DetailsText(row).isEmpty(), !c.told) << c.word;
    }
}

TEST(PreviewPlayer, HoldsThePreviewsCopiesUntilItEnds)
{
    QTemporaryDir dir;
    const ToolCommand quick{"/bin/sh", {"-c", "exit 0"}, "/bin/cat", {}};
    const ToolCommand lasting{"/bin/sleep", {"30"}, "/bin/cat", {}};
    PreviewPlayer player;
    // The test gives away its one shared_ptr, so when the weak_ptr expires the player has let go.
    auto copies = std::make_shared<int>(1);
    std::weak_ptr<int> watch = copies;
    player.Start(quick, dir.path(), std::move(copies));
    // The end of a process reaches the player through the event loop, which qWaitFor keeps
    // running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.expired(); }, 30000));
    EXPECT_FALSE(player.IsPlaying());

    copies = std::make_shared<int>(2);
    watch = copies;
    player.Start(lasting, dir.path(), std::move(copies));
    EXPECT_FALSE(watch.expired());
    // No event loop runs between Close and the check, so the copies have to be freed before Close
    // returns.
    player.Close();
    EXPECT_TRUE(watch.expired());
}
