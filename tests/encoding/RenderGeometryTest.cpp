/*
 * Checks how numbers become text and how settings become pixel sizes. The geometry tests fill a
 * RenderSettings, pass it through ComputeRenderGeometry as a render or as a preview, and compare
 * the result with tables of fixed values. Fractions of a pixel are cut toward zero throughout,
 * which the expected numbers depend on.
 */
#include "encoding/RenderGeometry.h"
#include "encoding/NumberFormat.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

TEST(NumberFormat, FractionsUseAPointWhateverTheLocale)
{
    // Both locales belong to the whole process, so they are saved here and put back at the end for
    // the tests that follow. Turkish writes a decimal comma, which would show in any text that
    // followed the locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Copied into a string because the next setlocale call may overwrite the text this pointer
    // refers to.
    const std::string cLocale = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "tr_TR.UTF-8"); // when the system has it; the Qt locale is enough otherwise
    const struct
    {
        long double value;
        const char *text;
    } cases[] = {
        {1.5L, "1.5"}, {2, "2"},        {5 / 100.0L, "0.05"}, {-3 / 10.0L, "-0.3"},
        {0, "0"},      {0.75L, "0.75"}, {7 / 100.0L, "0.07"}, {1 / 3.0L, "0.333333333333333"},
        {100, "100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FractionText(c.value), QString::fromLatin1(c.text));
    std::setlocale(LC_ALL, cLocale.c_str());
    QLocale::setDefault(previous);
}

TEST(NumberFormat, WholeNumbersAndTruncation)
{
    EXPECT_EQ(WholeText(-7), "-7");
    EXPECT_EQ(WholeText(1234567), "1234567");
    EXPECT_EQ(WholeNumberOr("42", 100), 42);
    EXPECT_EQ(WholeNumberOr("-3", 100), -3);
    // The second argument is the result for text that is no whole number: "3.5" gives 100, not a
    // shortened 3.
    EXPECT_EQ(WholeNumberOr("3.5", 100), 100);
    EXPECT_EQ(WholeNumberOr("", 0), 0);
    EXPECT_EQ(TruncToInt(2.9L), 2);
    EXPECT_EQ(TruncToInt(-2.9L), -2);
    EXPECT_EQ(TruncToInt(-3.5L), -3);
}

TEST(RenderGeometry, SizeTableAndSplitting)
{
    // The portrait and square sizes come after the old items, which keep their indexes.
    const char *sizes[] = {"3840x2160", "2560x1440", "1920x1080", "1280x720", "854x480",
                           "640x360",   "426x240",   "1080x1920", "720x1280", "1080x1080"};
    for (int index = 0; index < 10; ++index)
        EXPECT_EQ(ScaleSizeText(index), sizes[index]);
    // An index outside the table, on either side, gives an empty text.
    EXPECT_EQ(ScaleSizeText(10), "");
    EXPECT_EQ(ScaleSizeText(-1), "");

    // The text is split at the first small "x"; without one, all of it is the height. A part that
    // is no whole number becomes 0: "2x3x4" leaves "3x4" as the height, hence 2 and 0, and
    // "120X80" is one unreadable height.
    const struct
    {
        const char *text;
        int width, height;
    } cases[] = {
        {"120x80", 120, 80}, {"120", 0, 120}, {"120X80", 0, 0}, {"", 0, 0},
        {"ax5", 0, 5},       {"7x", 7, 0},    {"2x3x4", 2, 0},
    };
    for (const auto &c : cases) {
        const PixelSize size = SplitSizeText(c.text);
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.height, c.height) << c.text;
    }
}

TEST(RenderGeometry, RenderKeepsEveryValueAsSet)
{
    // The percentage is what the frame takes; the video gets the rest. Scale 3 is 1280x720, so 33%
    // leaves 857.6 by 482.4, cut to 857x482, and 99% leaves 12x7.
    const struct
    {
        int renderScale;
        const char *videoScale;
        const char *logoScale;
        const char *videoBox;
        const char *logoBox;
    } cases[] = {
        {3, "30%", "50x50", "896x504", "50x50"},
        {3, "33%", "120x80", "857x482", "120x80"},
        {3, "99%", "120", "12x7", "0x120"},
        {3, "yüzde", "120X80", "0x0", "0x0"}, // no whole number: the frame takes everything
        {6, "30%", "25x25", "298x168", "25x25"},
        {2, "1%", "250x250", "1900x1069", "250x250"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.videoScale);
        RenderSettings settings;
        settings.cbRenderScale = c.renderScale;
        settings.cbVideoScale = c.videoScale;
        settings.cbLogoScale = c.logoScale;
        settings.edVideoPositionX = 7;
        settings.edLogoPositionY = -7;
        settings.edCropLeft = 33;
        const RenderGeometry geometry = ComputeRenderGeometry(settings, false);
        EXPECT_EQ(geometry.videoBox.text(), c.videoBox);
        EXPECT_EQ(geometry.logoBox.text(), c.logoBox);
        EXPECT_EQ(geometry.outputSizeText, ScaleSizeText(c.renderScale));
        EXPECT_EQ(geometry.videoOffsetX, 7);
        EXPECT_EQ(geometry.logoOffsetY, -7);
        EXPECT_EQ(geometry.cropWidth, 33);
    }
}

TEST(RenderGeometry, PreviewShrinksEveryPixelValueByItsRatio)
{
    // Values scale by preview size over render size, here 1280x720, separately for width and
    // height. At 426x240 a logo of 50x50 becomes 16.64 by 16.67, cut to 16x16, and a top crop of
    // 40 becomes 13. At half size -7 becomes -3, since -3.5 is cut toward zero.
    const struct
    {
        int previewScale;
        const char *output, *videoBox, *logoBox;
        int offsetX, offsetY, cropWidth, cropHeight;
    } cases[] = {
        {5, "640x360", "448x252", "25x25", 3, -3, 0, 20},      // ratios 0.5
        {6, "426x240", "298x168", "16x16", 2, -2, 0, 13},      // 0.3328125 and 1/3
        {3, "1280x720", "896x504", "50x50", 7, -7, 1, 40},     // same size: nothing changes
        {2, "1920x1080", "1344x756", "75x75", 10, -10, 1, 60}, // larger than the render
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.output);
        RenderSettings settings;
        settings.cbPreviewScale = c.previewScale;
        settings.edLogoPositionX = 7;
        settings.edLogoPositionY = -7;
        settings.edVideoPositionX = 7;
        settings.edVideoPositionY = -7;
        settings.edCropLeft = 1;
        settings.edCropTop = 40;
        const RenderGeometry geometry = ComputeRenderGeometry(settings, true);
        EXPECT_EQ(geometry.outputSizeText, c.output);
        EXPECT_EQ(geometry.videoBox.text(), c.videoBox);
        EXPECT_EQ(geometry.logoBox.text(), c.logoBox);
        // Logo and video start from the same offsets, so one expected pair serves both.
        EXPECT_EQ(geometry.logoOffsetX, c.offsetX);
        EXPECT_EQ(geometry.logoOffsetY, c.offsetY);
        EXPECT_EQ(geometry.videoOffsetX, c.offsetX);
        EXPECT_EQ(geometry.videoOffsetY, c.offsetY);
        EXPECT_EQ(geometry.cropWidth, c.cropWidth);
        EXPECT_EQ(geometry.cropHeight, c.cropHeight);
    }
}
