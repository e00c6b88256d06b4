/*
 * Runs kalvesta-cli as a separate process and judges it by what a script would see: exit status,
 * standard output and standard error. A request that succeeds ends with 0 and prints to standard
 * output, while wrong usage ends with 2 and explains itself on standard error.
 */
#include "tests/support/CliProcess.h"

#include <gtest/gtest.h>

TEST(Cli, VersionAndHelp)
{
    const CliResult version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("Kalvesta ")) << version.out.toStdString();

    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("usage: kalvesta-cli")) << help.out.toStdString();
}

TEST(Cli, UnknownCommandOrNothingIsAUsageError)
{
    // An empty command line and an unknown word must end alike. The usage text is expected on
    // standard error here, where --help prints it to standard output.
    for (const QStringList &arguments : {QStringList{}, QStringList{"frobnicate"}}) {
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.contains("usage: kalvesta-cli"));
    }
}

// Every setting of the table, by name and alias, with what it takes and its
// default as a file would hold it.
TEST(Cli, SettingsListsEveryNameAliasKindAndDefault)
{
    const CliResult result = RunCli({"settings"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The output ends in a line break, and skipping empty parts keeps the piece after it from
    // being counted as a line.
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    // value(0) gives an empty string when there are no lines, so empty output fails the comparison
    // and does not stop the program.
    EXPECT_EQ(lines.value(0), "name\talias\tkind\tvalues\tdefault");
    EXPECT_EQ(lines.size(), 57); // the header and the 56 settings ("Aynı Anda" is the window's own)
    // Samples the kinds list, text, number, flag, picture and clip. Whole lines are compared, so a
    // changed alias, range or default fails as well: quality must read 0..51 with the default 23.
    // Lists that also take an index say so in the values field; container does not.
    for (const char *line :
         {"size\tcbRenderScale\tlist\t2160p | 1440p | 1080p | 720p | 480p | 360p | 240p | 1080p Dikey | 720p "
          "Dikey | Kare 1080 | Kaynakla Aynı (or the index from 0)\t720p",
          "audio\tcbAudio\tlist\tKopyala | AAC | Opus | MP3 | Yok (or the index from 0)\tKopyala",
          "audio-bitrate\tcbAudioBitrate\ttext\ta whole number 8..512, e.g. 320 | 256 | 192 | 160 | 128 | 96 "
          "| 64\t160",
          "loudness\tcbLoudness\tlist\tKapalı | -23 LUFS | -16 LUFS | -14 LUFS (or the index from 0)\tKapalı",
          "container\tcbExtension\tlist\tmp4 | mkv | avi | flv | webm | mov\tmp4",
          "video-codec\tcbVideoCodec\tlist\tH.264 | H.265 | AV1 | VP9 (or the index from 0)\tH.264",
          "quality\ttbQuality\tnumber\t0..51\t23", "zoom\ttbZoom\tnumber\t10..100\t10",
          "trim-start\tedTimeStart\tnumber\t0 or more\t0",
          "logo-x\tedLogoPositionX\tnumber\tany whole number\t0", "sepia\tcbSepia\tflag\t0 | 1\t0",
          "logo\tcbLogo\tpicture\tYok | a picture name of the library\tYok",
          "intro\tcbIntro\tclip\tYok | a clip name of the library\tYok",
          "volume\tTrackBar1\tnumber\t0..100\t100", "no-video\tcbEraseVideo\tflag\t0 | 1\t0",
          "logo-size\tcbLogoScale\ttext\tWIDTHxHEIGHT, each side 1 or more, e.g. 250x250 | 200x200 | 150x150 "
          "| "
          "100x100 | 50x50 | 25x25\t50x50"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << result.out.toStdString();
    EXPECT_TRUE(RunCli({"--help"}).out.contains("settings"));

    // The command takes no arguments, and a surplus one brings up the usage line of this command,
    // not just the general one.
    const CliResult extra = RunCli({"settings", "size"});
    EXPECT_EQ(extra.exitCode, 2);
    EXPECT_TRUE(extra.err.contains("usage: kalvesta-cli settings"));
}
