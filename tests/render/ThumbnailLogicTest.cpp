/*
 * Tests the steps from a video file to a JPEG still: reading the duration, turning it into a
 * slider maximum, drawing a second below that maximum, naming the files and having ffmpeg write
 * one frame. Tests that need real media encode small clips in a TestWorkspace and then probe them
 * or grab from them. The others pass literal values or fill in a bare Workspace, and compare
 * names, numbers and argument lists without starting a tool.
 */
#include "render/ThumbnailFiles.h"
#include "render/ThumbnailGrab.h"
#include "render/ThumbnailPosition.h"
#include "render/ThumbnailProbe.h"
#include "tests/support/TestWorkspace.h"
#include "tools/ToolRunner.h"
#include "videolist/MediaProbe.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// A clip at ten frames a second, so that lengths such as 10.5 s come out exact.
QString makeExactClip(const Workspace &ws, const QString &folder, double seconds)
{
    // The length becomes part of the name (10.4 gives clip_10.4.mp4), so clips of different
    // lengths can share one folder.
    const QString path = folder + QStringLiteral("/clip_%1.mp4").arg(seconds);
    const QString source = QStringLiteral("testsrc=size=160x120:rate=10:duration=%1").arg(seconds);
    RunToolAndWait(
        {ws.ToolPath(ws.tools.FFMpeg),
         {"-y", "-v", "error", "-f", "lavfi", "-i", source, "-c:v", "libx264", "-preset", "ultrafast", path},
         {},
         {}},
        folder);
    return path;
}

// The slider maximum the picker takes from one run of its probe.
int probedMaximum(const Workspace &ws, const QString &file)
{
    return ThumbnailProbedMaximum(RunToolAndWait(ThumbnailProbeCommand(ws, file), ws.folders.WorkDir));
}

QStringList tempFiles(const Workspace &ws)
{
    // Hidden files count too, so a leftover whose name starts with a dot also fails the emptiness
    // checks.
    return QDir(ws.folders.TempDir).entryList(QDir::Files | QDir::Hidden);
}

TEST(ThumbnailProbe, SliderMaximumIsTheProbedDurationRoundedHalfToEven)
{
    TestWorkspace area;
    // 10.5 and 11.5 lie exactly halfway and go to the even neighbour, 10 and 12; rounding halves
    // up would give 11 for the first.
    const struct
    {
        double seconds;
        int maximum;
    } cases[] = {{10.4, 10}, {10.5, 10}, {10.6, 11}, {11.5, 12}};
    for (const auto &c : cases) {
        const QString clip = makeExactClip(area.workspace, area.root(), c.seconds);
        EXPECT_EQ(probedMaximum(area.workspace, clip), c.maximum) << c.seconds;
        // The list's entry gives the same maximum without another probe.
        const std::optional<double> known = ThumbnailKnownSeconds(ProbeVideoFile(area.workspace, clip));
        // The assertion ends the test here, because reading an empty optional on the next line
        // would be undefined.
        ASSERT_TRUE(known.has_value());
        EXPECT_EQ(ThumbnailSliderMaximum(*known), c.maximum) << c.seconds;
    }
}

TEST(ThumbnailProbe, ListEntryGivesItsSecondsOnlyWhenItsProbeReadTheFile)
{
    VideoEntry entry;
    // 90065.4 s is 25 h 1 min 5.4 s, a length past one day that must come back whole. The number
    // stays in the entry when readable turns false, so the second check shows that the flag
    // decides.
    entry.seconds = 90065.4;
    EXPECT_EQ(ThumbnailKnownSeconds(entry), 90065.4);
    entry.readable = false;
    EXPECT_EQ(ThumbnailKnownSeconds(entry), std::nullopt);
}

TEST(ThumbnailProbe, FileWithoutUsableDurationGivesZero)
{
    TestWorkspace area;
    QFile text(area.path("notes.mp4"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a video\n");
    // Closing flushes the text to disk before ffprobe opens the file.
    text.close();
    EXPECT_EQ(probedMaximum(area.workspace, text.fileName()), 0);
    EXPECT_EQ(probedMaximum(area.workspace, area.path("missing.mp4")), 0);
    EXPECT_EQ(ThumbnailProbedMaximum(ToolRun{}), 0) << "ffprobe could not run";
}

TEST(ThumbnailProbe, DurationValuesAndTheirRounding)
{
    // The halves go to the even side: 0.5 to 0, 1.5 and 2.5 both to 2. Text without a number,
    // infinity and negative values end at 0, while 1e30, too large for an int, stops at INT_MAX.
    const struct
    {
        QString text;
        int maximum;
    } cases[] = {{"10.400000", 10}, {"0.500000", 0}, {"1.500000", 2}, {"2.5", 2},  {"N/A", 0},
                 {"", 0},           {"abc", 0},      {"inf", 0},      {"-3.0", 0}, {"1e30", INT_MAX}};
    for (const auto &c : cases)
        EXPECT_EQ(ThumbnailSliderMaximum(ParseProbeSeconds(c.text)), c.maximum) << c.text.toStdString();
}

TEST(ThumbnailProbe, ProbeRunsFfprobeWithTheFileAsOneArgument)
{
    Workspace ws;
    ws.folders.BinDir = "/k/Bin/";
    ws.tools.FFProbe = "ffprobe";
    // The space must not split the path: it stays one list element, without quotes.
    const ToolCommand command = ThumbnailProbeCommand(ws, "/v/my clip.mov");
    EXPECT_EQ(command.program, "/k/Bin/ffprobe");
    EXPECT_EQ(command.arguments,
              QStringList({"/v/my clip.mov", "-v", "quiet", "-show_entries", "format=duration,size"}));
}

TEST(ThumbnailFiles, SaveAndTemporaryNames)
{
    // The last suffix alone is dropped, so my.holiday.mp4 keeps its inner dot, and the temporary
    // name adds the second, here _12.
    const struct
    {
        QString source;
        QString saveName;
        QString tempName;
    } cases[] = {{"/v/clip.mov", "clip.jpg", "/k/Temp/clip_12.jpg"},
                 {"/v/my.holiday.mp4", "my.holiday.jpg", "/k/Temp/my.holiday_12.jpg"},
                 {"/v/noextension", "noextension.jpg", "/k/Temp/noextension_12.jpg"}};
    for (const auto &c : cases) {
        EXPECT_EQ(ThumbnailSaveName(c.source), c.saveName);
        EXPECT_EQ(ThumbnailTempFile("/k/Temp/", c.source, 12), c.tempName);
    }
}

TEST(ThumbnailGrab, CommandAsksForOneJpegFrameAtTheSecond)
{
    Workspace ws;
    ws.folders.BinDir = "/k/Bin/";
    ws.tools.FFMpeg = "ffmpeg";
    const ToolCommand command = ThumbnailGrabCommand(ws, "/v/clip.mov", 12, "/k/Temp/clip_12.jpg");
    EXPECT_EQ(command.program, "/k/Bin/ffmpeg");
    // The order matters to ffmpeg: -ss before -i applies to the input, so it seeks there before
    // decoding.
    EXPECT_EQ(command.arguments,
              QStringList({"-y", "-ss", "12", "-i", "/v/clip.mov", "-f", "image2", "-vframes", "1", "-preset",
                           "ultrafast", "-update", "1", "/k/Temp/clip_12.jpg"}));
    EXPECT_FALSE(command.hasPipe());
}

TEST(ThumbnailGrab, GivesTheJpegInsideTheClipAndNothingPastItsEnd)
{
    TestWorkspace area;
    // At ten frames a second this clip has 26 frames, the last starting at 2.5 s. Second 1
    // therefore has a picture and second 3 has none, although 2.6 rounds up to 3.
    const QString clip = makeExactClip(area.workspace, area.root(), 2.6);
    const QByteArray inside = GrabThumbnailFrame(area.workspace, clip, 1);
    EXPECT_TRUE(inside.startsWith("\xFF\xD8")) << "a JPEG picture";
    EXPECT_TRUE(tempFiles(area.workspace).isEmpty());
    EXPECT_TRUE(GrabThumbnailFrame(area.workspace, clip, 3).isEmpty());
    EXPECT_TRUE(tempFiles(area.workspace).isEmpty());
}

TEST(ThumbnailGrab, PercentSignsInTheNameAreNoFramePattern)
{
    TestWorkspace area;
    const QString clip = makeExactClip(area.workspace, area.root(), 2.6);
    // ffmpeg's image2 output reads %d as a frame number, and the temporary name is built from the
    // source's name, so these percent signs could reach the output path.
    const QString oddName = area.path("a%d 100%.mp4");
    ASSERT_TRUE(QFile::copy(clip, oddName));
    EXPECT_TRUE(GrabThumbnailFrame(area.workspace, oddName, 1).startsWith("\xFF\xD8"));
    EXPECT_TRUE(tempFiles(area.workspace).isEmpty());
}

TEST(ThumbnailPosition, RandomSecondStaysBelowTheMaximum)
{
    // The fixed seed repeats the same draws on each run. With 400 draws from at most four values,
    // comparing whole sets shows both that nothing falls outside the range and that each second
    // can come up.
    QRandomGenerator generator(7);
    const struct
    {
        int maximum;
        QSet<int> possible;
    } cases[] = {{0, {0}}, {1, {0}}, {2, {0, 1}}, {4, {0, 1, 2, 3}}};
    for (const auto &c : cases) {
        QSet<int> seen;
        for (int i = 0; i < 400; ++i)
            seen.insert(RandomThumbnailSecond(c.maximum, generator));
        EXPECT_EQ(seen, c.possible) << c.maximum;
    }
}

} // namespace
