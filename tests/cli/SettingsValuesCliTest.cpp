// Values the settings reader refuses stop kalvesta-cli with the reason and
// exit status 2 before any tool runs: no probe, no ffmpeg, no output.
#include "tests/support/CliProcess.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tools/LineList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Sets up a private workspace with one short clip and an ffprobe that leaves a marker file when it
// runs. A test can then tell a refusal made from the settings alone from one that needed to look
// at the source.
class SettingsValuesCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(outputFolder);
        // The width of 160 pixels matters to the crop test below, which leaves exactly one of
        // them.
        ASSERT_TRUE(TestMedia::MakeClip(source, 1, false, "160x120"));
        // Any ffprobe run leaves the marker; ffmpeg runs only after one.
        ASSERT_TRUE(tw.WrapProbe(QStringLiteral("touch '%1'").arg(probeMarker)));
    }

    // Writes the bytes unchanged, with no line end translation, so that a test decides on CRLF,
    // file size and control characters itself. Returns the full path, ready to follow --settings.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(tw.path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    bool nothingRan() const { return !QFileInfo::exists(probeMarker) && QDir(outputFolder).isEmpty(); }

    // Must stay the first member: the paths below are initialised in order of declaration and call
    // tw.path().
    TestWorkspace tw;
    QString outputFolder = tw.path("out");
    QString source = tw.path("clip.mp4");
    QString probeMarker = tw.path("ffprobe-ran");
};

struct RefusedCase
{
    // Placed between the output folder and the source on the command line.
    QStringList options;
    QString reason; // a part of the message
};

TEST_F(SettingsValuesCli, EachRefusedValueStopsBeforeAnyToolWithItsReason)
{
    const QString wholeKbps = QStringLiteral("1 ile 200000 arasında bir tam sayı bekleniyor");
    const QString atLeastZero = QStringLiteral("değer en az 0 olmalı");
    const QString sizeForm = QStringLiteral("GENİŞLİKxYÜKSEKLİK biçiminde");
    const QString twice =
        writeFile("twice.txt", "SettingsVersion=1\r\nbitrate=800\r\nsize=480p\r\nBİTRATE=900\r\n");
    // "bitrate=800" and its line break take 12 bytes, so the padding brings the file to exactly
    // 65537 bytes, one more than 64 KiB. The message is expected to give that size.
    const QString large = writeFile("large.txt", "bitrate=800\n" + QByteArray(65537 - 12, '\n'));
    const QString empty = writeFile("empty.txt", "");
    // The second line is a terminal sequence that would change the window title if it were printed
    // raw. The message must quote it with \e and \x07 in place of the control bytes.
    const QString escape = writeFile("escape.txt", "bitrate=800\n\x1b]0;retitled\x07=1\n");
    const RefusedCase cases[] = {
        {{"--set", "bitrate=abc"}, wholeKbps},
        {{"--set", "bitrate=5M"}, wholeKbps},
        {{"--set", "bitrate=-5000"}, wholeKbps},
        {{"--set", "trim-start=-5"}, atLeastZero},
        {{"--set", "crop-width=-100"}, atLeastZero},
        {{"--set", "logo-size=120"}, sizeForm},
        {{"--set", "logo-size=120X80"}, sizeForm},
        {{"--set", "logo-size=0x50"}, sizeForm},
        {{"--settings", twice},
         QStringLiteral("Satır 4: Geçersiz ayar satırı \"BİTRATE=900\": bu ayar 2. satırda "
                        "da verilmiş")},
        {{"--settings", large}, QStringLiteral("dosya çok büyük (65537 bayt")},
        {{"--settings", empty}, QStringLiteral("dosya boş ya da bozuk")},
        {{"--settings", escape}, QStringLiteral("Satır 2: Geçersiz ayar satırı \"\\e]0;retitled\\x07=1\"")},
        {{"--set", QStringLiteral("\x1b]0;retitled\x07=1")}, QStringLiteral("\"\\e]0;retitled\\x07=1\"")},
        // A codec its container cannot hold, and HDR kept with H.264.
        {{"--set", "container=webm"}, QStringLiteral("webm dosyası H.264 videosu taşıyamıyor")},
        {{"--set", "video-codec=VP9"}, QStringLiteral("mp4 dosyası VP9 videosu taşıyamıyor")},
        {{"--set", "video-codec=H.265", "--set", "container=avi"},
         QStringLiteral(
             "avi dosyası H.265 videosu taşıyamıyor; bu kapsayıcı için Video Kodeği olarak H.264 seçin.")},
        {{"--set", "video-codec=AV1", "--set", "container=flv"}, QStringLiteral("flv dosyası AV1 videosu")},
        {{"--set", "hdr=HDR Olarak Koru"}, QStringLiteral("HDR Olarak Koru H.264 ile yapılamıyor")},
    };
    for (const RefusedCase &c : cases) {
        // Both commands read the settings, so printing a command must refuse the same values as
        // running one.
        for (const char *command : {"render", "command"}) {
            SCOPED_TRACE((command + (u' ' + c.options.join(u' '))).toStdString());
            const CliResult result =
                RunCli(QStringList{command, "--output", outputFolder} + c.options + QStringList{source});
            EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
            EXPECT_TRUE(result.err.contains(c.reason)) << result.err.toStdString();
            EXPECT_FALSE(result.err.contains(QChar(0x1b))) << "an escape sequence reached the terminal";
            // Standard output stays empty, so nothing that looks like a command reaches a pipe
            // when the settings are refused.
            EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
            // The marker and the output folder are shared by the whole loop and not reset. Once a
            // tool has run, the later cases fail too, so look at the first failure.
            EXPECT_TRUE(nothingRan());
        }
    }
}

// A crop that leaves the picture less than 2 pixels needs the source's size:
// the checks before the run leave the file out with the reason.
TEST_F(SettingsValuesCli, ACropLeavingUnderTwoPixelsLeavesTheFileOut)
{
    // 160 - 159 leaves 1 pixel, under the minimum of 2. The value itself is valid, so the run ends
    // with 1 for a file left out and not with 2 for refused settings.
    const CliResult result = RunCli({"render", "--output", outputFolder, "--set", "crop-width=159", source});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(source + " atlandı: Kırpılan genişlik (159 piksel)"))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("2 pikselden az"))) << result.err.toStdString();
    EXPECT_TRUE(QDir(outputFolder).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(probeMarker))
        << "the size comes from the probe, whose run the marker shows";
}

} // namespace
