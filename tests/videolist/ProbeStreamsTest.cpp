#include "videolist/ProbeStreams.h"

#include <gtest/gtest.h>

namespace {

TEST(ProbeStreams, RationalsAsFfprobePrintsThem)
{
    const struct
    {
        const char *text;
        Rational value;
    } cases[] = {
        {"30000/1001", {30000, 1001}},
        {"25/1", {25, 1}},
        {"16:15", {16, 15}},
        {"1:1", {1, 1}},
        {" 30/1 ", {30, 1}},
        {"0/0", {}},
        {"0:1", {}},
        {"N/A", {}},
        {"", {}},
        {"30", {}},
        {"-1/2", {}},
        {"1/-2", {}},
        {"a/b", {}},
        {"1/0", {}},
        {"3/2/1", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseRational(QString::fromLatin1(c.text)), c.value) << c.text;
}

// The display matrix gives its angle counterclockwise (ffprobe prints
// "rotation=-90" for a phone held upright), the old rotate tag clockwise.
TEST(ProbeStreams, DisplayRotationIsAClockwiseQuarterTurn)
{
    const struct
    {
        QStringList block;
        int clockwise;
    } cases[] = {
        {{}, 0},
        {{"[SIDE_DATA]", "side_data_type=Display Matrix", "rotation=-90", "[/SIDE_DATA]"}, 90},
        {{"[SIDE_DATA]", "rotation=90", "[/SIDE_DATA]"}, 270},
        {{"[SIDE_DATA]", "rotation=-180", "[/SIDE_DATA]"}, 180},
        {{"[SIDE_DATA]", "rotation=180", "[/SIDE_DATA]"}, 180},
        {{"[SIDE_DATA]", "rotation=0", "[/SIDE_DATA]"}, 0},
        {{"[SIDE_DATA]", "rotation=-90.00", "[/SIDE_DATA]"}, 90},
        {{"[SIDE_DATA]", "rotation=-80", "[/SIDE_DATA]"}, 90},
        {{"[SIDE_DATA]", "rotation=-30", "[/SIDE_DATA]"}, 0},
        {{"[SIDE_DATA]", "rotation=-450", "[/SIDE_DATA]"}, 90},
        {{"TAG:rotate=90"}, 90},
        {{"TAG:rotate=270"}, 270},
        {{"TAG:rotate=-90"}, 270},
        {{"TAG:rotate=360"}, 0},
        {{"TAG:rotate=90", "[SIDE_DATA]", "rotation=90", "[/SIDE_DATA]"}, 270},
        {{"rotation=N/A", "TAG:rotate=90"}, 90},
        {{"rotation=nan"}, 0},
        {{"rotation=1e300"}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DisplayRotation(c.block), c.clockwise) << c.block.join(u' ').toStdString();
}

VideoEntry Read(const QStringList &lines)
{
    VideoEntry entry;
    ReadStreams(lines, entry);
    return entry;
}

TEST(ProbeStreams, PictureComesFromTheFirstVideoStreamThatIsNoCoverArt)
{
    const VideoEntry entry = Read({
        "[STREAM]",
        "codec_name=mp3",
        "codec_type=audio",
        "[/STREAM]",
        "[STREAM]",
        "codec_name=mjpeg",
        "codec_type=video",
        "width=600",
        "height=600",
        "r_frame_rate=90000/1",
        "avg_frame_rate=0/0",
        "DISPOSITION:attached_pic=1",
        "[/STREAM]",
        "[STREAM]",
        "codec_name=h264",
        "codec_type=video",
        "width=1920",
        "height=1080",
        "sample_aspect_ratio=1:1",
        "field_order=progressive",
        "r_frame_rate=60/1",
        "avg_frame_rate=30000/1001",
        "DISPOSITION:attached_pic=0",
        "[SIDE_DATA]",
        "side_data_type=Display Matrix",
        "displaymatrix=",
        "00000000:            0       65536           0",
        "rotation=-90",
        "[/SIDE_DATA]",
        "[/STREAM]",
        "[STREAM]",
        "codec_name=h264",
        "codec_type=video",
        "width=320",
        "height=240",
        "[/STREAM]",
        "[STREAM]",
        "codec_name=pcm_s24le",
        "codec_type=audio",
        "[/STREAM]",
    });
    EXPECT_EQ(entry.width, 1920);
    EXPECT_EQ(entry.height, 1080);
    EXPECT_EQ(entry.DisplayWidth(), 1080);
    EXPECT_EQ(entry.DisplayHeight(), 1920);
    EXPECT_EQ(entry.rotation, 90);
    EXPECT_EQ(entry.frameRate, (Rational{30000, 1001}));
    EXPECT_EQ(entry.sampleAspect, (Rational{1, 1}));
    EXPECT_EQ(entry.fieldOrder, "progressive");
    EXPECT_FALSE(entry.IsInterlaced());
    EXPECT_EQ(entry.audioCodecs, (QStringList{"mp3", "pcm_s24le"}));
    EXPECT_EQ(entry.audioCodec, "mp3");
    EXPECT_TRUE(entry.hasAudio);
}

TEST(ProbeStreams, StreamFieldsOfOneVideoStream)
{
    const struct
    {
        const char *name;
        QStringList lines;
        int width, height;
        Rational rate, sampleAspect;
        const char *fieldOrder;
    } cases[] = {
        {"average rate first",
         {"[STREAM]", "codec_type=video", "width=64", "height=48", "r_frame_rate=30/1",
          "avg_frame_rate=450/29", "[/STREAM]"},
         64,
         48,
         {450, 29},
         {},
         ""},
        {"real rate when the average is unknown",
         {"[STREAM]", "codec_type=video", "width=64", "height=48", "r_frame_rate=25/1", "avg_frame_rate=0/0",
          "[/STREAM]"},
         64,
         48,
         {25, 1},
         {},
         ""},
        {"no rate at all",
         {"[STREAM]", "codec_type=video", "width=64", "height=48", "r_frame_rate=0/0", "avg_frame_rate=0/0",
          "[/STREAM]"},
         64,
         48,
         {},
         {},
         ""},
        {"anamorphic PAL, top field first",
         {"[STREAM]", "codec_type=video", "width=720", "height=576", "sample_aspect_ratio=16:15",
          "field_order=tt", "avg_frame_rate=25/1", "[/STREAM]"},
         720,
         576,
         {25, 1},
         {16, 15},
         "tt"},
        {"unknown pixel aspect and field order",
         {"[STREAM]", "codec_type=video", "width=64", "height=48", "sample_aspect_ratio=0:1",
          "field_order=unknown", "[/STREAM]"},
         64,
         48,
         {},
         {},
         ""},
        {"cover art only",
         {"[STREAM]", "codec_type=audio", "codec_name=flac", "[/STREAM]", "[STREAM]", "codec_type=video",
          "width=500", "height=500", "DISPOSITION:attached_pic=1", "[/STREAM]"},
         500,
         500,
         {},
         {},
         ""},
        {"audio only", {"[STREAM]", "codec_type=audio", "codec_name=aac", "[/STREAM]"}, 0, 0, {}, {}, ""},
        {"nonsense sizes",
         {"[STREAM]", "codec_type=video", "width=-5", "height=N/A", "[/STREAM]"},
         0,
         0,
         {},
         {},
         ""},
        {"lines before any stream block are no stream",
         {"codec_type=video", "width=64", "height=48"},
         0,
         0,
         {},
         {},
         ""},
    };
    for (const auto &c : cases) {
        const VideoEntry entry = Read(c.lines);
        EXPECT_EQ(entry.width, c.width) << c.name;
        EXPECT_EQ(entry.height, c.height) << c.name;
        EXPECT_EQ(entry.frameRate, c.rate) << c.name;
        EXPECT_EQ(entry.sampleAspect, c.sampleAspect) << c.name;
        EXPECT_EQ(entry.fieldOrder, QString::fromLatin1(c.fieldOrder)) << c.name;
        EXPECT_EQ(entry.rotation, 0) << c.name;
    }
}

TEST(ProbeStreams, EveryAudioStreamKeepsItsCodecInStreamOrder)
{
    const struct
    {
        QStringList lines;
        QStringList codecs;
    } cases[] = {
        {{}, {}},
        {{"[STREAM]", "codec_name=h264", "codec_type=video", "[/STREAM]"}, {}},
        {{"[STREAM]", "codec_name=wmav2", "codec_type=audio", "[/STREAM]"}, {"wmav2"}},
        {{"[STREAM]", "codec_name=aac", "codec_type=audio", "[/STREAM]", "[STREAM]", "codec_name=h264",
          "codec_type=video", "[/STREAM]", "[STREAM]", "codec_name=ac3", "codec_type=AUDIO", "[/STREAM]",
          "[STREAM]", "codec_name=subrip", "codec_type=subtitle", "[/STREAM]"},
         {"aac", "ac3"}},
        // A codec ffprobe cannot name still counts as a track, to be encoded.
        {{"[STREAM]", "codec_type=audio", "[/STREAM]", "[STREAM]", "codec_name=opus", "codec_type=audio",
          "[/STREAM]"},
         {"", "opus"}},
    };
    for (const auto &c : cases) {
        const VideoEntry entry = Read(c.lines);
        EXPECT_EQ(entry.audioCodecs, c.codecs) << c.lines.join(u' ').toStdString();
        EXPECT_EQ(entry.hasAudio, !c.codecs.isEmpty());
        EXPECT_EQ(entry.audioCodec, c.codecs.isEmpty() ? QString() : c.codecs.first());
    }
}

} // namespace
