#include "render/RenderProgress.h"
#include "videolist/MediaProbe.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The start of a real ffmpeg 5.1 console log and two of its progress reports.
const QString header =
    QStringLiteral("ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers\r\n"
                   "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '/in/tatil.mp4':\r\n"
                   "  Metadata:\r\n"
                   "    major_brand     : isom\r\n"
                   "  Duration: 00:02:10.48, start: 0.000000, bitrate: 1200 kb/s\r\n"
                   "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p, 1280x720, 25 fps\r\n"
                   "Press [q] to stop, [?] for help\r\n");
const QString reportAt40 = QStringLiteral(
    "frame= 1000 fps=250 q=28.0 size=    2048kB time=00:00:40.00 bitrate= 419.4kbits/s speed=10x\r");
const QString reportAt52 = QStringLiteral(
    "frame= 1300 fps=250 q=28.0 size=    2560kB time=00:00:52.00 bitrate= 403.3kbits/s speed=10x\r");

// Feeds the text in chunks cut at the given offsets.
RenderProgress feedCut(const QString &text, const QList<qsizetype> &cuts, int start = 0, int end = 0,
                       int speed = 100)
{
    RenderProgress progress(start, end, speed);
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        progress.Append(QStringView(text).mid(from, cut - from));
        from = cut;
    }
    progress.Append(QStringView(text).mid(from));
    return progress;
}

} // namespace

// ffmpeg's "Duration: " and "time=" texts go through the list's one reader of
// duration texts.
TEST(ReportTimeText, ReadsWholeSecondsAndIgnoresTheRest)
{
    EXPECT_EQ(DurationToSeconds(u"01:02:03"), 3723);
    EXPECT_EQ(DurationToSeconds(u"00:02:10.48"), 130);
    EXPECT_EQ(DurationToSeconds(u""), 0);
    EXPECT_EQ(DurationToSeconds(u"N/A"), 0);
    EXPECT_EQ(DurationToSeconds(u"xx:01:05"), 65);
    EXPECT_EQ(DurationToSeconds(u"100:00:01.00 "), 360001);
}

struct ExpectedCase
{
    int start, end, speed, expected;
};

TEST(RenderProgress, ExpectedLengthFollowsTrimAndSpeedWithHalfToEven)
{
    const ExpectedCase cases[] = {
        {0, 0, 100, 130},  {10, 20, 200, 50}, {0, 0, 150, 87},
        {0, 0, 5, 2600},   {0, 125, 200, 2},  {0, 127, 200, 2}, // 1.5 goes up to the even 2
        {0, 131, 100, -1}, {0, 135, 200, -2},                   // -2.5 goes to the even -2
    };
    for (const ExpectedCase &c : cases) {
        RenderProgress progress(c.start, c.end, c.speed);
        progress.Append(header);
        EXPECT_EQ(progress.Expected(), c.expected) << c.start << " " << c.end << " " << c.speed;
        EXPECT_FALSE(progress.HasPercent());
    }
}

TEST(RenderProgress, ReportGivesPercentageOfExpectedLength)
{
    // E = 50 (trim 10 + 20 at double speed); 40 s written is 80 %.
    RenderProgress progress(10, 20, 200);
    progress.Append(header);
    ASSERT_EQ(progress.Expected(), 50);
    EXPECT_TRUE(progress.Append(reportAt40));
    EXPECT_EQ(progress.PercentText(), "80%");
    // Over the expected length the percentage goes past 100.
    EXPECT_TRUE(progress.Append(reportAt52));
    EXPECT_EQ(progress.PercentText(), "104%");
}

TEST(RenderProgress, WholeNumberPercentageIsCutTowardZero)
{
    // 29 of 100 seconds must read 29, not the 28 that 0.29 * 100 in binary gives.
    RenderProgress progress(0, 30, 100);
    progress.Append(header);
    ASSERT_EQ(progress.Expected(), 100);
    progress.Append(u"frame=1 time=00:00:29.99 bitrate=1.0kbits/s\r");
    EXPECT_EQ(progress.PercentText(), "29%");
    RenderProgress negative(0, 131, 100);
    negative.Append(header);
    negative.Append(reportAt40);
    EXPECT_EQ(negative.PercentText(), "-4000%");
}

TEST(RenderProgress, SurvivesChunksCutAnywhere)
{
    // Every single cut through the header and the report, and a cut in every
    // pair of places, lead to the same reading as the whole text.
    const QString log = header + reportAt40;
    for (qsizetype cut = 1; cut < log.size(); ++cut) {
        const RenderProgress progress = feedCut(log, {cut}, 10, 20, 200);
        ASSERT_EQ(progress.Expected(), 50) << "cut at " << cut;
        ASSERT_EQ(progress.PercentText(), "80%") << "cut at " << cut;
    }
    for (qsizetype first = 1; first < log.size(); first += 7)
        for (qsizetype second = first + 1; second < log.size(); second += 5)
            ASSERT_EQ(feedCut(log, {first, second}, 10, 20, 200).PercentText(), "80%")
                << first << " " << second;
}

TEST(RenderProgress, DurationCutByChunkBoundaryIsJoined)
{
    RenderProgress progress(0, 0, 100);
    progress.Append(u"Input #0\r\n  Duration: 00:0");
    EXPECT_EQ(progress.Expected(), 0);
    progress.Append(u"1:23.45, start: 0.000000, bitrate: 90 kb/s\r\n");
    EXPECT_EQ(progress.Expected(), 83);
}

TEST(RenderProgress, StraddlingReportIsReadOnceWhole)
{
    RenderProgress progress(10, 20, 200);
    progress.Append(header);
    EXPECT_FALSE(progress.Append(u"frame= 1000 fps=250 time=00:00:40.00 bit"));
    EXPECT_FALSE(progress.HasPercent());
    EXPECT_TRUE(progress.Append(u"rate= 419.4kbits/s speed=10x\r"));
    EXPECT_EQ(progress.PercentText(), "80%");
    // The same report is not read again when more of its line arrives.
    EXPECT_FALSE(progress.Append(u" more"));
}

TEST(RenderProgress, NotATimeReadsAsZero)
{
    struct Case
    {
        QString text;
        int expected;
        QString percent;
    };
    const Case cases[] = {
        // N/A duration: E = 0, so reports are not read.
        {QStringLiteral("  Duration: N/A, start: 0.0, bitrate: N/A\r\nframe=1 time=00:00:05.00 bitrate=1k\r"),
         0, ""},
        // No duration at all (the tool failed before reading its input).
        {QStringLiteral("/in/x.mp4: No such file or directory\r\n"), 0, ""},
        // A duration without a comma after it is not used.
        {QStringLiteral("  Duration: 00:00:10.00\r\nframe=1 time=00:00:05.00 bitrate=1k\r"), 0, ""},
        // An N/A time gives 0 %.
        {QStringLiteral("  Duration: 00:00:10.00, start\r\nframe=1 time=N/A bitrate=N/A\r"), 10, "0%"},
        // A report without "bitrate" in its line is never read.
        {QStringLiteral("  Duration: 00:00:10.00, start\r\ntime=00:00:05.00 size=1k\rtime= bitrate=\r"), 10,
         ""},
    };
    for (const Case &c : cases) {
        RenderProgress progress(0, 0, 100);
        progress.Append(c.text);
        EXPECT_EQ(progress.Expected(), c.expected) << c.text.toStdString();
        EXPECT_EQ(progress.PercentText(), c.percent) << c.text.toStdString();
    }
}

TEST(RenderProgress, FirstUsableDurationCountsAndLaterOnesDoNot)
{
    RenderProgress progress(0, 0, 100);
    progress.Append(u"  Duration: 00:00:10.00, start\r\n  Duration: 00:00:20.00, start\r\n");
    progress.Append(u"time=00:00:05.00 bitrate=1k\r");
    EXPECT_EQ(progress.Expected(), 10);
    EXPECT_EQ(progress.PercentText(), "50%");
}

TEST(RenderProgress, ALineThatNeverEndsIsReadAsItComes)
{
    // Reports separated by blanks instead of line ends, fed a few characters
    // at a time: each report counts once it is whole.
    RenderProgress progress(0, 0, 100);
    const QString log = QStringLiteral("x Duration: 00:01:40.00, start ") +
                        QStringLiteral("frame=1 time=00:00:10.00 bitrate=1k ").repeated(50) +
                        QStringLiteral("time=00:00:20.00 bitrate=1k time=00:00:30.00 bit");
    for (qsizetype from = 0; from < log.size(); from += 3)
        progress.Append(QStringView(log).mid(from, 3));
    EXPECT_EQ(progress.Expected(), 100);
    EXPECT_EQ(progress.PercentText(), "20%");
    progress.Append(u"rate=1k");
    EXPECT_EQ(progress.PercentText(), "30%");
}

TEST(RenderProgress, AnEmptyDurationSpendsItsLineAnyCut)
{
    const QString log =
        QStringLiteral("Duration: , Duration: 00:00:10.00, x\r\nDuration: 00:00:20.00, y\r\n");
    for (qsizetype cut = 1; cut < log.size(); ++cut)
        ASSERT_EQ(feedCut(log, {cut}).Expected(), 20) << cut;
}

TEST(RenderProgress, AReportOnTheDurationsOwnLineCountsHoweverTheTextIsCut)
{
    // Found by fuzzing: read whole, the report after the duration was passed over.
    const QString log =
        QStringLiteral("  Duration: 00:02:10.48, start: 0kB time=00:00:40.00 bitrate= 419.4kbits/s sp10x\r");
    EXPECT_EQ(feedCut(log, {}, 10, 20, 200).PercentText(), "80%");
    for (qsizetype cut = 1; cut < log.size(); ++cut)
        ASSERT_EQ(feedCut(log, {cut}, 10, 20, 200).PercentText(), "80%") << cut;
}

// A job whose length the probe knew takes that length: ffmpeg's "Duration: "
// line, which for some containers counts a start offset in, is not read.
TEST(RenderProgress, ThePlannedLengthWinsOverTheDurationLine)
{
    const struct
    {
        double planned;
        int expected;
        const char *percent;
    } cases[] = {
        {10.0, 10, "50%"}, // the line says 11.4 s: a clip starting at 1.4 s in Matroska
        {9.99, 10, "50%"},
        {0.4, 1, "1250%"},
        {0.0, 11, "45%"}, // unknown to the probe: the line is the fallback
    };
    for (const auto &c : cases) {
        RenderProgress progress(0, 0, 100, c.planned);
        progress.Append(u"  Duration: 00:00:11.40, start: 1.400000, bitrate: 90 kb/s\n"
                        u"frame=1 time=00:00:05.00 bitrate=1.0kbits/s\r");
        EXPECT_EQ(progress.Expected(), c.expected) << c.planned;
        EXPECT_EQ(progress.PercentText(), QString::fromLatin1(c.percent)) << c.planned;
        ASSERT_TRUE(progress.ExactExpected()) << c.planned;
        EXPECT_NEAR(*progress.ExactExpected(), c.planned > 0 ? c.planned : 11.4, 1e-9);
    }
}
