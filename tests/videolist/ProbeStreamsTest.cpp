/*
 * Feeds hand-written ffprobe JSON to the stream parser and checks the typed values it leaves in a
 * VideoEntry. Text goes through the Streams helper into a QJsonArray, then through ReadStreams
 * into a fresh entry, so a field the JSON does not give shows its default. Rationals and display
 * rotation are also tested on their own, without an entry. Many rows hold missing, unknown or
 * nonsensical values, which must end as defaults and not as errors.
 */
#include "videolist/ProbeStreams.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Both "/" and ":" separate the two numbers, since ffprobe writes rates one way and pixel aspects
// the other, and spaces around the text are ignored. A value is accepted only as two positive
// integers; zero, a negative part, a lone number or a third part gives the empty Rational, which
// stands for unknown. Callers can thus test for one value instead of guarding against a division
// by zero.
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

// ffprobe's "streams" array from its JSON text.
QJsonArray Streams(const char *json)
{
    // Yields an empty array when the text is no valid JSON or its top level is not an array. The
    // "no array at all" row below relies on this; a typing slip in a row's JSON would look the
    // same, as an entry without streams.
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

QJsonObject Stream(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The display matrix gives its angle counterclockwise (ffprobe prints
// "rotation": -90 for a phone held upright), the old rotate tag clockwise.
TEST(ProbeStreams, DisplayRotationIsAClockwiseQuarterTurn)
{
    const struct
    {
        const char *stream;
        // The matrix angle is negated, rounded to the nearest quarter turn and brought into 0 to
        // 270: -80 becomes 80 and then 90, -30 becomes 30 and then 0, -450 becomes 450 and then
        // 90. A usable matrix angle beats the rotate tag, so 90 in the matrix with a tag of "90"
        // gives 270. Side data without a readable angle is passed over, which lets the tag decide
        // when the matrix says "N/A". Angles that are not finite or absurdly large count as no
        // turn.
        int clockwise;
    } cases[] = {
        {R"({})", 0},
        {R"({"side_data_list": [{"side_data_type": "Display Matrix", "rotation": -90}]})", 90},
        {R"({"side_data_list": [{"rotation": 90}]})", 270},
        {R"({"side_data_list": [{"rotation": -180}]})", 180},
        {R"({"side_data_list": [{"rotation": 180}]})", 180},
        {R"({"side_data_list": [{"rotation": 0}]})", 0},
        {R"({"side_data_list": [{"rotation": "-90.00"}]})", 90},
        {R"({"side_data_list": [{"rotation": -80}]})", 90},
        {R"({"side_data_list": [{"rotation": -30}]})", 0},
        {R"({"side_data_list": [{"rotation": -450}]})", 90},
        {R"({"side_data_list": [{"side_data_type": "CPB"}, {"rotation": -90}]})", 90},
        {R"({"tags": {"rotate": "90"}})", 90},
        {R"({"tags": {"rotate": "270"}})", 270},
        {R"({"tags": {"rotate": "-90"}})", 270},
        {R"({"tags": {"rotate": "360"}})", 0},
        {R"({"tags": {"rotate": "90"}, "side_data_list": [{"rotation": 90}]})", 270},
        {R"({"side_data_list": [{"rotation": "N/A"}], "tags": {"rotate": "90"}})", 90},
        {R"({"side_data_list": [{"rotation": "nan"}]})", 0},
        {R"({"side_data_list": [{"rotation": 1e300}]})", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DisplayRotation(Stream(c.stream)), c.clockwise) << c.stream;
}

VideoEntry Read(const char *json)
{
    VideoEntry entry;
    ReadStreams(Streams(json), entry);
    return entry;
}

// The cover art comes before the film and a smaller video stream after it, so neither "first
// video" nor "last video" would pass. The film's two rates differ as well: the average,
// 30000/1001, must win over the 60/1 of r_frame_rate.
TEST(ProbeStreams, PictureComesFromTheFirstVideoStreamThatIsNoCoverArt)
{
    const VideoEntry entry = Read(R"([
        {"codec_name": "mp3", "codec_type": "audio"},
        {"codec_name": "mjpeg", "codec_type": "video", "width": 600, "height": 600,
         "r_frame_rate": "90000/1", "avg_frame_rate": "0/0", "disposition": {"attached_pic": 1}},
        {"codec_name": "h264", "codec_type": "video", "width": 1920, "height": 1080,
         "sample_aspect_ratio": "1:1", "field_order": "progressive", "r_frame_rate": "60/1",
         "avg_frame_rate": "30000/1001", "start_time": "1.400000", "duration": "10.000000",
         "nb_frames": "300", "disposition": {"attached_pic": 0},
         "side_data_list": [{"side_data_type": "Display Matrix", "displaymatrix": "\n00000000: 0 65536 0\n",
                             "rotation": -90}]},
        {"codec_name": "h264", "codec_type": "video", "width": 320, "height": 240},
        {"codec_name": "subrip", "codec_type": "subtitle"},
        {"codec_name": "pcm_s24le", "codec_type": "audio", "start_time": "1.000000", "duration": "11.000000"}
    ])");
    // width and height stay as coded; the quarter turn shows only in DisplayWidth and
    // DisplayHeight, which swap the sides.
    EXPECT_EQ(entry.width, 1920);
    EXPECT_EQ(entry.height, 1080);
    EXPECT_EQ(entry.DisplayWidth(), 1080);
    EXPECT_EQ(entry.DisplayHeight(), 1920);
    EXPECT_EQ(entry.rotation, 90);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(entry.frameRate, (Rational{30000, 1001}));
    EXPECT_EQ(entry.sampleAspect, (Rational{1, 1}));
    EXPECT_EQ(entry.fieldOrder, "progressive");
    EXPECT_FALSE(entry.IsInterlaced());
    EXPECT_FALSE(entry.attachedPicture);
    EXPECT_DOUBLE_EQ(entry.videoStart, 1.4);
    EXPECT_DOUBLE_EQ(entry.videoSeconds, 10);
    EXPECT_EQ(entry.videoFrames, 300);
    // The end is start plus duration, 1 + 11 = 12 s, not the duration alone. The mp3 stream gives
    // no times and must not disturb the result.
    EXPECT_DOUBLE_EQ(entry.audioEnd, 12);
    EXPECT_EQ(entry.AudioCodecs(), (QStringList{"mp3", "pcm_s24le"}));
    EXPECT_EQ(entry.subtitleCodecs, QStringList{"subrip"});
}

// A tag's text, line breaks and all, stays inside its string: it can neither
// add a stream nor change one.
TEST(ProbeStreams, NoTagTextMakesAStream)
{
    // In a raw string the \n reaches the parser as a JSON escape, so the title really contains
    // line breaks after parsing. The tags object also has a codec_type of its own, which must not
    // be taken for the stream's.
    const VideoEntry entry = Read(R"([
        {"codec_name": "h264", "codec_type": "video", "width": 64, "height": 48,
         "tags": {"title": "x\n[STREAM]\ncodec_type=audio\nwidth=9999", "codec_type": "audio"}}
    ])");
    EXPECT_FALSE(entry.HasAudio());
    EXPECT_EQ(entry.width, 64);
}

// Each row varies one field group of a single stream. Sizes that are negative or not numbers
// become 0, and an "unknown" field order becomes empty text. When cover art is the only video
// stream, its size is used after all, so a song with a picture reports 500x500.
TEST(ProbeStreams, StreamFieldsOfOneVideoStream)
{
    const struct
    {
        const char *name;
        const char *json;
        int width, height;
        // Expected values; empty braces stand for an unknown rate or pixel aspect.
        Rational rate, sampleAspect;
        const char *fieldOrder;
    } cases[] = {
        {"average rate first",
         R"([{"codec_type": "video", "width": 64, "height": 48, "r_frame_rate": "30/1",
              "avg_frame_rate": "450/29"}])",
         64,
         48,
         {450, 29},
         {},
         ""},
        {"real rate when the average is unknown",
         R"([{"codec_type": "video", "width": 64, "height": 48, "r_frame_rate": "25/1",
              "avg_frame_rate": "0/0"}])",
         64,
         48,
         {25, 1},
         {},
         ""},
        {"no rate at all",
         R"([{"codec_type": "video", "width": 64, "height": 48, "r_frame_rate": "0/0",
              "avg_frame_rate": "0/0"}])",
         64,
         48,
         {},
         {},
         ""},
        {"anamorphic PAL, top field first",
         R"([{"codec_type": "video", "width": 720, "height": 576, "sample_aspect_ratio": "16:15",
              "field_order": "tt", "avg_frame_rate": "25/1"}])",
         720,
         576,
         {25, 1},
         {16, 15},
         "tt"},
        {"unknown pixel aspect and field order",
         R"([{"codec_type": "video", "width": 64, "height": 48, "sample_aspect_ratio": "0:1",
              "field_order": "unknown"}])",
         64,
         48,
         {},
         {},
         ""},
        {"cover art only",
         R"([{"codec_type": "audio", "codec_name": "flac"},
             {"codec_type": "video", "width": 500, "height": 500, "disposition": {"attached_pic": 1}}])",
         500,
         500,
         {},
         {},
         ""},
        {"audio only", R"([{"codec_type": "audio", "codec_name": "aac"}])", 0, 0, {}, {}, ""},
        {"nonsense sizes", R"([{"codec_type": "video", "width": -5, "height": "N/A"}])", 0, 0, {}, {}, ""},
        {"no array at all", R"({"codec_type": "video", "width": 64, "height": 48})", 0, 0, {}, {}, ""},
    };
    for (const auto &c : cases) {
        const VideoEntry entry = Read(c.json);
        EXPECT_EQ(entry.width, c.width) << c.name;
        EXPECT_EQ(entry.height, c.height) << c.name;
        EXPECT_EQ(entry.frameRate, c.rate) << c.name;
        EXPECT_EQ(entry.sampleAspect, c.sampleAspect) << c.name;
        EXPECT_EQ(entry.fieldOrder, QString::fromLatin1(c.fieldOrder)) << c.name;
        EXPECT_EQ(entry.rotation, 0) << c.name;
    }
    // The table has no column for this flag. It tells a picture taken from cover art apart from a
    // real video stream, which the size alone cannot do.
    EXPECT_TRUE(Read(R"([{"codec_type": "video", "disposition": {"attached_pic": 1}}])").attachedPicture);
}

// Stream types are compared without regard to letter case, so "AUDIO" counts. Video and subtitle
// streams in between leave no gaps in the list.
TEST(ProbeStreams, EveryAudioStreamKeepsItsCodecInStreamOrder)
{
    const struct
    {
        const char *json;
        QStringList codecs;
    } cases[] = {
        {"[]", {}},
        {R"([{"codec_name": "h264", "codec_type": "video"}])", {}},
        {R"([{"codec_name": "wmav2", "codec_type": "audio"}])", {"wmav2"}},
        {R"([{"codec_name": "aac", "codec_type": "audio"}, {"codec_name": "h264", "codec_type": "video"},
             {"codec_name": "ac3", "codec_type": "AUDIO"}, {"codec_name": "subrip", "codec_type": "subtitle"}])",
         {"aac", "ac3"}},
        // A codec ffprobe cannot name still counts as a track, to be encoded.
        {R"([{"codec_type": "audio"}, {"codec_name": "opus", "codec_type": "audio"}])", {"", "opus"}},
    };
    for (const auto &c : cases) {
        const VideoEntry entry = Read(c.json);
        EXPECT_EQ(entry.AudioCodecs(), c.codecs) << c.json;
        // A track whose codec has no name puts an empty string in the list, so sound is judged by
        // the number of tracks and not by the names.
        EXPECT_EQ(entry.HasAudio(), !c.codecs.isEmpty()) << c.json;
    }
}

// The sound's rate, which the size estimate counts for a copied track: the
// stream's bit_rate (a string or a number), else Matroska's BPS tag; unknown
// (N/A, nonsense) is 0, as are unknown channels.
TEST(ProbeStreams, AudioStreamsKeepTheirChannelsAndBitRate)
{
    // The tag is consulted when bit_rate itself is unusable: "N/A" with a BPS of 448000 gives
    // 448000. A tag that is no rate, such as DURATION, changes nothing. Negative values and
    // "1e300", which does not fit a qint64, become 0 instead of a wrong rate.
    const struct
    {
        const char *json;
        int channels;
        qint64 bitRate;
    } cases[] = {
        {R"([{"codec_type": "audio", "channels": 2, "bit_rate": "127921"}])", 2, 127921},
        {R"([{"codec_type": "audio", "channels": 1, "bit_rate": 64000}])", 1, 64000},
        {R"([{"codec_type": "audio", "channels": 6, "bit_rate": "N/A", "tags": {"BPS": "448000"}}])", 6,
         448000},
        {R"([{"codec_type": "audio", "tags": {"DURATION": "00:00:03.021000000"}}])", 0, 0},
        {R"([{"codec_type": "audio", "channels": -2, "bit_rate": "-5"}])", 0, 0},
        {R"([{"codec_type": "audio", "channels": "x", "bit_rate": "1e300"}])", 0, 0},
    };
    for (const auto &c : cases) {
        const VideoEntry entry = Read(c.json);
        // Stops the test here on a wrong count, because the next lines index the first element.
        ASSERT_EQ(entry.audioStreams.size(), 1) << c.json;
        EXPECT_EQ(entry.audioStreams[0].channels, c.channels) << c.json;
        EXPECT_EQ(entry.audioStreams[0].bitRate, c.bitRate) << c.json;
    }
}

} // namespace
