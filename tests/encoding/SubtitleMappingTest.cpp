// Which subtitle streams each container keeps, how, and what is told of the
// ones left out.
#include "encoding/SubtitleMapping.h"
#include "encoding/CommandBuilder.h"
#include "tests/encoding/OptionText.h"

#include <gtest/gtest.h>

namespace {

// Checks the subtitle options and the user notes that MapSubtitles derives from a container, the
// source's subtitle codecs, the speed and the preview flag. The first two tests call it directly;
// the last goes through ComposeRenderCommand, to pin where the options stand and that the notes
// reach the command. This text is shared because both routes must report it unchanged.
const QString noSpeed = "Hız 100 değilken altyazılar zamanlanamıyor; çıktıda altyazı yok.";

TEST(SubtitleMapping, EachContainerKeepsWhatItCanHold)
{
    const struct
    {
        const char *container;
        // A codec's place in this list is its stream number in 0:s:N. The number after -c:s:
        // counts the kept streams instead: with dvd_subtitle left out, subrip is source stream 1
        // but output stream 0.
        QStringList codecs;
        const char *mapping;
        // One note covers several streams dropped for the same reason, as with the two picture
        // codecs in mp4.
        QStringList notes;
    } cases[] = {
        {"mp4", {}, "", {}},
        {"mp4", {"subrip"}, " -map 0:s:0 -c:s:0 mov_text", {}},
        {"mp4", {"mov_text", "ass"}, " -map 0:s:0 -c:s:0 mov_text -map 0:s:1 -c:s:1 mov_text", {}},
        {"mkv", {"subrip", "ass"}, " -map 0:s:0 -c:s:0 copy -map 0:s:1 -c:s:1 copy", {}},
        {"mkv", {"mov_text"}, " -map 0:s:0 -c:s:0 srt", {}},
        {"mkv", {"hdmv_pgs_subtitle", "dvd_subtitle"}, " -map 0:s:0 -c:s:0 copy -map 0:s:1 -c:s:1 copy", {}},
        {"mp4",
         {"dvd_subtitle", "subrip", "hdmv_pgs_subtitle"},
         " -map 0:s:1 -c:s:0 mov_text",
         {"Resim altyazılar (DVD, Blu-ray) mp4 dosyasına alınamıyor; çıktıda bu altyazılar yok."}},
        {"avi",
         {"subrip", "dvd_subtitle"},
         "",
         {"Altyazılar avi dosyasına alınamıyor; çıktıda altyazı yok."}},
        {"flv", {"mov_text"}, "", {"Altyazılar flv dosyasına alınamıyor; çıktıda altyazı yok."}},
        {"mkv", {"eia_608"}, "", {"Türü bilinmeyen altyazılar (eia_608) çıktıya alınmadı."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mapping);
        const SubtitleMapping mapping = MapSubtitles(c.container, c.codecs, 100, false);
        EXPECT_EQ(OptionText(mapping.arguments), c.mapping);
        // Joined by bare spaces, the arguments must read the same apart from the leading space, so
        // OptionText has changed none of them.
        EXPECT_EQ(mapping.arguments.join(u' '), QString(c.mapping).trimmed());
        EXPECT_EQ(mapping.notes, c.notes);
    }
}

TEST(SubtitleMapping, AnotherSpeedOrThePreviewKeepsNone)
{
    // At speed 100 this same subrip stream would be copied into mkv, so the speed alone drops it.
    const SubtitleMapping faster = MapSubtitles("mkv", {"subrip"}, 150, false);
    EXPECT_TRUE(faster.arguments.isEmpty());
    EXPECT_EQ(faster.notes, QStringList{noSpeed});
    // A preview leaves subtitles out without a note.
    const SubtitleMapping preview = MapSubtitles("mp4", {"subrip"}, 100, true);
    EXPECT_TRUE(preview.arguments.isEmpty());
    EXPECT_TRUE(preview.notes.isEmpty());
}

TEST(SubtitleMapping, TheCommandMapsThemAfterTheSoundAndBeforeTheTrim)
{
    VideoEntry entry;
    entry.Caption = "/v/a.mkv";
    entry.seconds = 60;
    entry.audioStreams = {{"aac"}};
    entry.subtitleCodecs = {"subrip"};
    RenderSettings settings;
    settings.edTimeStart = 5; // seeks the source, whose subtitles follow it
    settings.edTimeEnd = 10;
    const RenderCommand command = ComposeRenderCommand(entry, false, settings, {});
    EXPECT_TRUE(OptionText(command.arguments).startsWith(" -ss 5 -i \"/v/a.mkv\""));
    // The default output is mp4, so subrip becomes mov_text although the source is mkv. The length
    // is 60 - 5 - 10 = 45 seconds.
    EXPECT_TRUE(OptionText(command.arguments)
                    .contains(" -map 0:a -c:a copy -map 0:s:0 -c:s:0 mov_text -copypriorss 0 -t 45 -b:v"))
        << OptionText(command.arguments).toStdString();
    EXPECT_TRUE(command.notes.isEmpty());
    // A slower speed drops the subtitles just as a faster one does.
    settings.tbVideoSpeed = 50;
    EXPECT_EQ(ComposeRenderCommand(entry, false, settings, {}).notes, QStringList{noSpeed});
}

} // namespace
