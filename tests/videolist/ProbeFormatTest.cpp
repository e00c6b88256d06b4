/*
 * Checks the helpers that turn probe results into the list's texts and back: seconds to hours,
 * minutes and seconds, byte counts to sizes, and picture sides to a resolution. The table tests
 * pair an input with its expected result and print that input when a row fails. Number formatting
 * depends on the process-wide default QLocale, so the fixture sets the C locale before a test body
 * runs and puts the system's back afterwards. A test that needs another locale sets it in its own
 * body.
 */
#include "videolist/MediaProbe.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The texts follow the default locale; these tables use the point locale.
class ProbeFormat : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    // Runs even after a failed assertion, so the Turkish locale one test sets cannot leak into
    // later tests of the same process.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(ProbeFormat, DurationTextRoundsTiesToEvenAndKeepsTotalHours)
{
    const struct
    {
        // Text as ffprobe prints it. Unknown, negative and non-finite values all show as zero,
        // while "1e15" is held at the largest int: 2147483647 s = 596523 h 14 min 7 s.
        const char *probed;
        const char *expected;
    } cases[] = {
        {"10.500000", "00:00:10"}, {"11.500000", "00:00:12"}, {"N/A", "00:00:00"},     {"", "00:00:00"},
        {"59.6", "00:01:00"},      {"3723.2", "01:02:03"},    {"86399.4", "23:59:59"}, {"90000", "25:00:00"},
        {"360000", "100:00:00"},   {"-5", "00:00:00"},        {"nan", "00:00:00"},     {"inf", "00:00:00"},
        {"1e15", "596523:14:07"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DurationText(ParseProbeSeconds(QString::fromLatin1(c.probed))),
                  QString::fromLatin1(c.expected))
            << c.probed;
}

// Fields count from the left, so "12" is 12 hours (43200) and "00:59" is 59 minutes (3540). A
// field that is no number counts as 0 and leaves the others standing: "aa:01:02" is 62. Hours too
// large for an int end at its maximum instead of wrapping.
TEST_F(ProbeFormat, DurationToSecondsReadsHoursUpToTheFirstSeparator)
{
    const struct
    {
        const char *text;
        int seconds;
    } cases[] = {
        {"01:02:03", 3723},
        {"", 0},
        {"25:00:00", 90000},
        {"100:00:01", 360001},
        {"00:01:02.50", 62},
        {"aa:01:02", 62},
        {"00:0x:05", 5},
        {"00:00:10", 10},
        {"12", 43200},
        {"00:59", 3540},
        {"999999:59:59", 2147483647},
        {"-01:00:00", -3600},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DurationToSeconds(QString::fromLatin1(c.text)), c.seconds) << c.text;
}

TEST_F(ProbeFormat, DurationTextReadsBackToItsSeconds)
{
    for (int seconds : {0, 59, 3723, 86399, 90000, 362439, 2147483647})
        EXPECT_EQ(DurationToSeconds(DurationText(seconds)), seconds);
}

TEST_F(ProbeFormat, SizeTextChoosesTheUnitBeforeRounding)
{
    constexpr qint64 GiB = 1073741824;
    const struct
    {
        qint64 bytes;
        const char *expected;
    } cases[] = {
        {1023999, "1000 KB"},
        {1024000, "0.98 MB"},
        {1048576, "1 MB"},
        {512, "0.5 KB"},
        {0, "0 KB"},
        {1536, "1.5 KB"},
        {1000 * 1024, "0.98 MB"},
        {1000 * GiB - 1, "1000 GB"},
        {1000 * GiB, ""},
        {5000 * GiB, ""},
        {-1, ""},
        {3 * GiB / 2, "1.5 GB"},
        {1048576 * 999 + 1, "999 MB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SizeText(c.bytes), QString::fromLatin1(c.expected)) << c.bytes;
}

// Free space and a run's total go on in TB where one file's size stops.
TEST_F(ProbeFormat, StorageSizeTextGoesOnInTerabytes)
{
    constexpr qint64 GiB = 1073741824;
    EXPECT_EQ(StorageSizeText(1536), QStringLiteral("1.5 KB"));
    EXPECT_EQ(StorageSizeText(1000 * GiB - 1), QStringLiteral("1000 GB"));
    EXPECT_EQ(StorageSizeText(1000 * GiB), QStringLiteral("0.98 TB"));
    EXPECT_EQ(StorageSizeText(2560 * GiB), QStringLiteral("2.5 TB"));
    EXPECT_EQ(StorageSizeText(-1), QString());
}

TEST_F(ProbeFormat, SeparatorsComeFromTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(SizeText(1024000), QStringLiteral("0,98 MB"));
    EXPECT_EQ(DurationText(3723), QStringLiteral("01:02:03"));
    // Probe output has a decimal point whatever the locale, so parsing must not follow the comma
    // used for display.
    EXPECT_EQ(ParseProbeSeconds(QStringLiteral("10.25")), 10.25);
}

// The list shows the picture as it is watched: a quarter turn swaps the
// sides, a pixel aspect does not change the coded size shown.
TEST_F(ProbeFormat, ResolutionTextIsTheSizeAsTheViewerSeesIt)
{
    const struct
    {
        // A side of zero means the size is unknown, and then neither number is shown: 64 by 0
        // gives just "x".
        int width, height, rotation;
        Rational sampleAspect;
        const char *text;
    } cases[] = {
        {1920, 1080, 0, {}, "1920x1080"},
        {1920, 1080, 90, {}, "1080x1920"},
        {1920, 1080, 180, {}, "1920x1080"},
        {1920, 1080, 270, {}, "1080x1920"},
        {1080, 1920, 0, {}, "1080x1920"},
        {720, 576, 0, {16, 15}, "720x576"},
        {720, 576, 90, {16, 15}, "576x720"},
        {0, 0, 0, {}, "x"},
        {0, 0, 90, {}, "x"},
        {64, 0, 0, {}, "x"},
    };
    for (const auto &c : cases) {
        VideoEntry entry;
        entry.width = c.width;
        entry.height = c.height;
        entry.rotation = c.rotation;
        entry.sampleAspect = c.sampleAspect;
        EXPECT_EQ(ResolutionText(entry), QString::fromLatin1(c.text))
            << c.width << "x" << c.height << " turned " << c.rotation;
    }
}

TEST_F(ProbeFormat, WholeSecondsRoundsHalvesToEven)
{
    const struct
    {
        double seconds;
        int whole;
    } cases[] = {{10.5, 10}, {11.5, 12}, {10.49, 10}, {0, 0}, {-3, 0}, {1e12, 2147483647}};
    for (const auto &c : cases)
        EXPECT_EQ(WholeSeconds(c.seconds), c.whole) << c.seconds;
}

} // namespace
