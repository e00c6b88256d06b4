/*
 * Checks how output paths, job lists and time texts are formed, using made-up source paths and
 * starting no render. An OutputNames object remembers the paths it has handed out, so the order of
 * Claim calls decides which job gets a number. The batch test follows that numbering through both
 * ways of building a RenderBatch.
 */
#include "render/RenderJob.h"
#include "render/RenderBatch.h"
#include "render/RenderTimeText.h"
#include "tests/support/TestWorkspace.h"

#include <gtest/gtest.h>

TEST(RenderJob, OutputPathIsFolderBaseNameAndExtension)
{
    struct Case
    {
        QString source, folder, extension, expected;
    };
    // Only the last suffix is cut (a.b.c.avi gives a.b.c), a dot in a folder name is no suffix,
    // and a literal %1 must survive. The folder's own trailing slash is kept, hence the double
    // one.
    const Case cases[] = {
        {"/in/tatil.mp4", "/out", "mkv", "/out/tatil.mkv"},
        {"/in/a.b.c.avi", "/e/out", "flv", "/e/out/a.b.c.flv"},
        {"/in/clip.final.mov", "/out", "mp4", "/out/clip.final.mp4"},
        {"/in/noext", "/out", "mp4", "/out/noext.mp4"},
        {"/in.d/noext", "/out", "mp4", "/out/noext.mp4"},
        {"/in/with blank %1.mp4", "/out dir/", "avi", "/out dir//with blank %1.avi"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OutputFilePath(c.folder, OutputBaseName(c.source), c.extension), c.expected);
        // Made anew for each case: two rows expect /out/noext.mp4, and a shared object would
        // number the second.
        OutputNames names;
        EXPECT_EQ(names.Claim(c.folder, c.source, c.extension), c.expected);
    }
}

TEST(RenderJob, LaterJobsWithTheSameOutputGetNumbers)
{
    OutputNames names;
    EXPECT_EQ(names.Claim("/out", "/a/clip.mp4", "mp4"), "/out/clip.mp4");
    EXPECT_EQ(names.Claim("/out", "/b/clip.mov", "mp4"), "/out/clip (2).mp4");
    EXPECT_EQ(names.Claim("/out", "/c/clip.mkv", "mp4"), "/out/clip (3).mp4");
    // A source that is itself named like a numbered output moves on as well.
    EXPECT_EQ(names.Claim("/out", "/d/clip (2).avi", "mp4"), "/out/clip (2) (2).mp4");
    EXPECT_EQ(names.Claim("/out", "/a/other.mp4", "mp4"), "/out/other.mp4");
}

// A run whose files are still being probed names its outputs from the paths
// alone and gets each job's arguments later: the same run as from entries.
TEST(RenderBatch, MadeFromPathsFirstGivesTheSameRun)
{
    TestWorkspace area(false);
    QList<VideoEntry> entries;
    for (const auto &[path, audio] : {std::pair{"/in/a/clip.mp4", true}, std::pair{"/in/b/clip.mov", false},
                                      std::pair{"/out/other.mkv", true}}) {
        VideoEntry entry;
        entry.Caption = path;
        entry.seconds = 7;
        entry.audioStreams = audio ? QList<AudioStream>{{"aac"}} : QList<AudioStream>{};
        entries << entry;
    }
    RenderSettings settings;
    settings.edTimeEnd = 2;
    const RenderBatch whole(area.workspace, entries, settings, "/out");
    const RenderBatch byPaths(area.workspace,
                              QStringList{entries[0].Caption, entries[1].Caption, entries[2].Caption},
                              settings, "/out");
    // Asserted because the loop indexes three jobs.
    ASSERT_EQ(byPaths.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(byPaths.Jobs()[i].sourcePath, whole.Jobs()[i].sourcePath);
        EXPECT_EQ(byPaths.Jobs()[i].outputPath, whole.Jobs()[i].outputPath);
        // Paths alone yield no arguments; they come from ArgumentsFor once the entry is known.
        EXPECT_TRUE(byPaths.Jobs()[i].arguments.isEmpty());
        EXPECT_EQ(byPaths.ArgumentsFor(entries[i]), whole.Jobs()[i].arguments);
    }
    // Comparing the two batches would also pass if both forgot the number, so the value itself is
    // checked.
    EXPECT_EQ(byPaths.Jobs()[1].outputPath, "/out/clip (2).mp4");
}

TEST(RenderTimeText, ClockAndElapsedTimesInTheLongFormat)
{
    // The tests run in the C locale: HH:mm:ss (its time zone is left out).
    EXPECT_EQ(ClockText(QTime(23, 59, 30)), "23:59:30");
    EXPECT_EQ(ClockText(QTime(7, 5, 9, 999)), "07:05:09");
    EXPECT_EQ(ElapsedText(0), "00:00:00");
    // Leftover milliseconds are dropped, not rounded: 60,999 ms is 60 whole seconds.
    EXPECT_EQ(ElapsedText(60'999), "00:01:00");
    EXPECT_EQ(ElapsedText(3'723'000), "01:02:03");
    // Whole days fall away: 24 hours plus 5 seconds shows only the 5 seconds.
    EXPECT_EQ(ElapsedText(86'400'000 + 5'000), "00:00:05");
}
