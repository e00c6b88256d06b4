#include "MediaProbe.h"
#include "ProbeClips.h"
#include "TestMedia.h"
#include "TestWorkspace.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

class MediaProbe : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    TestWorkspace work;
};

struct Expected
{
    const char *duration;
    const char *type;
    const char *resolution;
    bool hasAudio;
    bool readable = true;
};

void ExpectEntry(const VideoEntry &entry, const QString &path, const Expected &expected)
{
    EXPECT_EQ(entry.Caption, path);
    EXPECT_EQ(entry.durationText, QString::fromLatin1(expected.duration)) << path.toStdString();
    EXPECT_EQ(entry.typeText, QString::fromLatin1(expected.type)) << path.toStdString();
    EXPECT_EQ(entry.sizeText, SizeText(QFileInfo(path).size())) << path.toStdString();
    EXPECT_EQ(entry.resolutionText, QString::fromLatin1(expected.resolution)) << path.toStdString();
    EXPECT_EQ(entry.hasAudio, expected.hasAudio) << path.toStdString();
    EXPECT_EQ(entry.readable, expected.readable) << path.toStdString();
    EXPECT_FALSE(entry.Checked);
}

TEST_F(MediaProbe, RealClipsGiveTheListTexts)
{
    const QString withAudio = work.path("with audio.mp4");
    const QString silent = work.path("SILENT.MKV");
    const QString tone = work.path("tone.m4a");
    const QString tenAndHalf = work.path("ten.mp4");
    const QString elevenAndHalf = work.path("eleven.mp4");
    const QString dayAndHour = work.path("long.mkv");
    ASSERT_TRUE(TestMedia::MakeClip(withAudio, 2, true, "320x240"));
    ASSERT_TRUE(TestMedia::MakeClip(silent, 1, false, "160x120"));
    ASSERT_TRUE(ProbeClips::MakeTone(tone, 1));
    ASSERT_TRUE(ProbeClips::MakeSparseVideo(tenAndHalf, 21, "2"));
    ASSERT_TRUE(ProbeClips::MakeSparseVideo(elevenAndHalf, 23, "2"));
    ASSERT_TRUE(ProbeClips::MakeSparseVideo(dayAndHour, 2, "1/45000"));

    const struct
    {
        QString path;
        Expected expected;
    } cases[] = {
        {withAudio, {"00:00:02", "mp4", "320x240", true}},
        {silent, {"00:00:01", "MKV", "160x120", false}},
        {tone, {"00:00:01", "m4a", "x", true}},
        {tenAndHalf, {"00:00:10", "mp4", "16x16", false}},
        {elevenAndHalf, {"00:00:12", "mp4", "16x16", false}},
        {dayAndHour, {"25:00:00", "mkv", "16x16", false}},
    };
    for (const auto &c : cases)
        ExpectEntry(ProbeVideoFile(work.workspace, c.path), c.path, c.expected);
}

TEST_F(MediaProbe, UnreadableFilesStillGetTexts)
{
    const QString empty = work.path("empty.mp4");
    const QString junk = work.path("junk.avi");
    QFile(empty).open(QIODevice::WriteOnly);
    QFile junkFile(junk);
    ASSERT_TRUE(junkFile.open(QIODevice::WriteOnly));
    junkFile.write(QByteArray(3000, 'j'));
    junkFile.close();

    const VideoEntry emptyEntry = ProbeVideoFile(work.workspace, empty);
    ExpectEntry(emptyEntry, empty, {"00:00:00", "mp4", "x", false, false});
    EXPECT_EQ(emptyEntry.sizeText, QStringLiteral("0 KB"));
    const VideoEntry junkEntry = ProbeVideoFile(work.workspace, junk);
    ExpectEntry(junkEntry, junk, {"00:00:00", "avi", "x", false, false});
    EXPECT_EQ(junkEntry.sizeText, QStringLiteral("2.93 KB"));
}

TEST(MediaProbeWithoutTools, FallsBackToTheFileSystem)
{
    QLocale::setDefault(QLocale::c());
    TestWorkspace bare(false);
    const QString clip = bare.path("clip.mp4");
    ASSERT_TRUE(TestMedia::MakeClip(clip, 1, true, "160x120"));
    const VideoEntry entry = ProbeVideoFile(bare.workspace, clip);
    EXPECT_EQ(entry.durationText, QStringLiteral("00:00:00"));
    EXPECT_EQ(entry.sizeText, SizeText(QFileInfo(clip).size()));
    EXPECT_EQ(entry.resolutionText, QStringLiteral("x"));
    EXPECT_FALSE(entry.readable);
    QLocale::setDefault(QLocale::system());
}

TEST(FileSizeOf, FileSystemSizeOrMinusOne)
{
    TestWorkspace work(false);
    const QString file = work.path("five.bin");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("12345");
    out.close();
    EXPECT_EQ(FileSizeOf(file), 5);
    EXPECT_EQ(FileSizeOf(work.path("missing.mp4")), -1);
}

} // namespace
