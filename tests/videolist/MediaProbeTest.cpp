/*
 * Checks what one ffprobe run tells of a media file, from the list's texts (duration, type, size,
 * resolution) to the typed values behind them. The fixture tests make real clips with ffmpeg,
 * probe them with ProbeVideoFile and compare each entry with a table row. The other tests hand
 * made-up data to EntryFromProbe and ContentSeconds, or look at what is left when the probe or the
 * file is missing. The default locale is shared by the whole process, so tests that compare size
 * texts set the C locale first and put the system locale back at the end.
 */
#include "videolist/MediaProbe.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tests/videolist/ProbeClips.h"
#include "tools/LineList.h"
#include "tools/ToolRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Expected texts such as "2.93 KB" are written with a decimal point, so each test here runs under
// the C locale. TearDown puts back the system locale, not whatever default stood before.
class MediaProbe : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // gtest builds a new fixture object for each test, so each test has its own TestWorkspace, and
    // names such as tone.m4a can be used again.
    TestWorkspace work;
};

// One table row in the form the list shows: texts, not numbers. audioCodec belongs to the first
// audio stream and is "" when there is none. readable stands last with a default, so rows for good
// files can leave it out.
struct Expected
{
    const char *duration;
    const char *type;
    const char *resolution;
    bool hasAudio;
    const char *audioCodec;
    bool readable = true;
};

// Uses EXPECT, not ASSERT, so one bad field does not hide the others. The path is added to the
// messages because every row of a table fails on the same lines.
void ExpectEntry(const VideoEntry &entry, const QString &path, const Expected &expected)
{
    const std::string name = path.toStdString();
    EXPECT_EQ(entry.Caption, path);
    EXPECT_EQ(DurationText(entry.seconds), QString::fromLatin1(expected.duration)) << name;
    EXPECT_EQ(entry.typeText, QString::fromLatin1(expected.type)) << name;
    // Compares rounded texts against the file system; the exact byte count is compared later with
    // that of the two text runs.
    EXPECT_EQ(SizeText(entry.bytes), SizeText(QFileInfo(path).size())) << name;
    EXPECT_EQ(ResolutionText(entry), QString::fromLatin1(expected.resolution)) << name;
    EXPECT_EQ(entry.HasAudio(), expected.hasAudio) << name;
    // value(0) returns an empty string for an empty list, so a file without sound matches "" and
    // nothing is read out of range.
    EXPECT_EQ(entry.AudioCodecs().value(0), QString::fromLatin1(expected.audioCodec)) << name;
    EXPECT_EQ(entry.readable, expected.readable) << name;
    EXPECT_FALSE(entry.Checked);
}

// The values as the list got them from two ffprobe runs in text, one for the
// format entries and one for the streams, each read as a whole: the one JSON
// run must give the same texts.
VideoEntry TwoRunTexts(const Workspace &ws, const QString &path)
{
    // Runs ffprobe to its end in the work folder and returns its output lines. The path goes
    // before the options, and the exit code is not looked at: a file ffprobe can't read simply
    // yields no usable lines.
    const auto probe = [&](const QStringList &options) {
        const ToolCommand command{ws.ToolPath(ws.tools.FFProbe), QStringList{path} + options, {}, {}};
        return RunToolAndWait(command, ws.folders.WorkDir).lines;
    };
    // Streams print a duration of their own, so the format values come from a separate run in
    // which the container's duration is the only one to be found.
    const QStringList format = probe({"-v", "quiet", "-show_entries", "format=duration,size"});
    const QStringList streams = probe({"-v", "quiet", "-show_streams"});
    bool ok = false;
    const qint64 size = ValueOf(format, "size").toLongLong(&ok);
    VideoEntry entry;
    entry.seconds = ParseProbeSeconds(ValueOf(format, "duration"));
    // A missing or non-numeric size clears ok, and a size of 0 counts as unknown too; both fall
    // back to the file system. That is how the unreadable junk file still gets its 3000 bytes.
    entry.bytes = ok && size != 0 ? size : FileSizeOf(path);
    // The numbers as printed: none of these clips is turned.
    entry.width = ValueOf(streams, "width").toInt();
    // toInt() gives 0 for text that is no number, which is what a file without a picture needs to
    // match.
    entry.height = ValueOf(streams, "height").toInt();
    // contains() on a string list compares whole lines, so another line that merely includes this
    // text does not count. One empty AudioStream is enough, since the caller compares HasAudio()
    // and not the codecs.
    if (streams.contains("codec_type=audio", Qt::CaseInsensitive))
        entry.audioStreams.append(AudioStream{});
    return entry;
}

// Returns the path even if the file could not be opened: ASSERT needs a void function, so the
// failure is recorded and the test goes on. The QFile closes on return, which flushes the bytes
// before anyone probes the file.
QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Every file is checked twice, against its table row and against the values of the two text runs,
// so a mistake in the table and a change in the probe can be told apart.
TEST_F(MediaProbe, OneRunGivesTheListTextsOfEveryKindOfFile)
{
    const QString withAudio = work.path("with audio.mp4");
    // The extension is in capitals on purpose: the type text keeps the case of the file name, so
    // "MKV" is expected here and "mkv" elsewhere.
    const QString silent = work.path("SILENT.MKV");
    const QString tone = work.path("tone.m4a");
    const QString tenAndHalf = work.path("ten.mp4");
    const QString elevenAndHalf = work.path("eleven.mp4");
    const QString dayAndHour = work.path("long.mkv");
    const QString streams = work.path("streams.mkv");
    const QString longerSound = work.path("longer sound.mp4");
    ASSERT_TRUE(TestMedia::MakeClip(withAudio, 2, true, "320x240"));
    ASSERT_TRUE(TestMedia::MakeClip(silent, 1, false, "160x120"));
    ASSERT_TRUE(ProbeClips::MakeTone(tone, 1));
    // 21 frames at 2 per second last 10.5 s, and the 23 frames below last 11.5 s. The expected
    // texts are 00:00:10 and 00:00:12, so a half goes to the even second.
    ASSERT_TRUE(ProbeClips::MakeSparseVideo(tenAndHalf, 21, "2"));
    ASSERT_TRUE(ProbeClips::MakeSparseVideo(elevenAndHalf, 23, "2"));
    // At 1/45000 frames per second each frame lasts 45000 s, so two make 90000 s, or 25 hours. The
    // hours must run on past 24 instead of starting again.
    ASSERT_TRUE(ProbeClips::MakeSparseVideo(dayAndHour, 2, "1/45000"));
    // Three streams; the streams carry no duration of their own in Matroska.
    ASSERT_TRUE(
        ProbeClips::MakeWith(streams, {"-f",      "lavfi",     "-i",     "testsrc=size=32x24:duration=1",
                                       "-f",      "lavfi",     "-i",     "sine=duration=1",
                                       "-f",      "lavfi",     "-i",     "sine=frequency=880:duration=1",
                                       "-map",    "0",         "-map",   "1",
                                       "-map",    "2",         "-c:v",   "libx264",
                                       "-preset", "ultrafast", "-c:a:0", "libmp3lame",
                                       "-c:a:1",  "aac"}));
    // The video stream comes first and lasts 1 s; the container lasts 3 s.
    ASSERT_TRUE(ProbeClips::MakeWith(longerSound, {"-f", "lavfi", "-i", "testsrc=size=48x32:duration=1", "-f",
                                                   "lavfi", "-i", "sine=duration=3", "-c:v", "libx264",
                                                   "-preset", "ultrafast", "-c:a", "aac"}));
    // Two files ffprobe can't read, one without any bytes and one without any structure. They must
    // still give an entry, with zero duration, the resolution "x" and readable false.
    const QString empty = WriteFile(work.path("empty.mp4"), {});
    const QString junk = WriteFile(work.path("junk.avi"), QByteArray(3000, 'j'));

    // "x" is the resolution text without a picture: both numbers are left out. In the three-stream
    // row "mp3" is expected because that stream comes before the aac one.
    const struct
    {
        QString path;
        Expected expected;
    } cases[] = {
        {withAudio, {"00:00:02", "mp4", "320x240", true, "aac"}},
        {silent, {"00:00:01", "MKV", "160x120", false, ""}},
        {tone, {"00:00:01", "m4a", "x", true, "aac"}},
        {tenAndHalf, {"00:00:10", "mp4", "16x16", false, ""}},
        {elevenAndHalf, {"00:00:12", "mp4", "16x16", false, ""}},
        {dayAndHour, {"25:00:00", "mkv", "16x16", false, ""}},
        {streams, {"00:00:01", "mkv", "32x24", true, "mp3"}},
        {longerSound, {"00:00:03", "mp4", "48x32", true, "aac"}},
        {empty, {"00:00:00", "mp4", "x", false, "", false}},
        {junk, {"00:00:00", "avi", "x", false, "", false}},
    };
    for (const auto &c : cases) {
        const VideoEntry entry = ProbeVideoFile(work.workspace, c.path);
        ExpectEntry(entry, c.path, c.expected);
        const VideoEntry before = TwoRunTexts(work.workspace, c.path);
        EXPECT_EQ(DurationText(entry.seconds), DurationText(before.seconds)) << c.path.toStdString();
        EXPECT_EQ(entry.bytes, before.bytes) << c.path.toStdString();
        EXPECT_EQ(ResolutionText(entry), ResolutionText(before)) << c.path.toStdString();
        EXPECT_EQ(entry.HasAudio(), before.HasAudio()) << c.path.toStdString();
    }
    // The size is known even when the probe fails: 0 bytes give "0 KB", and 3000 / 1024 = 2.9297
    // gives "2.93 KB".
    EXPECT_EQ(SizeText(ProbeVideoFile(work.workspace, empty).bytes), QStringLiteral("0 KB"));
    EXPECT_EQ(SizeText(ProbeVideoFile(work.workspace, junk).bytes), QStringLiteral("2.93 KB"));
}

// Real clips of the shapes people film: what one ffprobe run tells of each.
TEST_F(MediaProbe, TypedValuesOfEveryShapeOfPicture)
{
    const auto lavfi = [](const QString &source) { return QStringList{"-f", "lavfi", "-i", source}; };
    // testsrc makes RGB pictures; the pixel format is named so that x264 gets ordinary 4:2:0 video
    // and not a format chosen from the source.
    const QStringList x264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    const QString upright = work.path("upright.mp4");
    ASSERT_TRUE(ProbeClips::MakeWith(upright, lavfi("testsrc=size=64x36:rate=30:duration=0.2") + x264));
    // ffmpeg 5.1 writes a display matrix only on a stream copy; its muxer
    // stores the tag 90 as a counterclockwise turn, the tag 270 as clockwise.
    const QString turnedLeft = work.path("turned left.mp4");
    const QString turnedRight = work.path("turned right.MOV");
    // Both turned clips copy the stream of upright.mp4, so that clip must exist first. Their
    // stored size stays 64x36; the rotation is reported apart, and the resolution text alone swaps
    // to 36x64.
    ASSERT_TRUE(
        ProbeClips::MakeWith(turnedLeft, {"-i", upright, "-c", "copy", "-metadata:s:v", "rotate=90"}));
    ASSERT_TRUE(
        ProbeClips::MakeWith(turnedRight, {"-i", upright, "-c", "copy", "-metadata:s:v", "rotate=270"}));
    const QString portrait = work.path("portrait.mp4");
    ASSERT_TRUE(ProbeClips::MakeWith(portrait, lavfi("testsrc=size=36x64:rate=30:duration=0.2") + x264));
    const QString anamorphic = work.path("pal.mkv");
    // The sample aspect is reported beside the stored size and not multiplied into it: the
    // resolution text stays 72x56.
    ASSERT_TRUE(ProbeClips::MakeWith(anamorphic, lavfi("testsrc=size=72x56:rate=25:duration=0.2") +
                                                     QStringList{"-vf", "setsar=16/15"} + x264));
    const QString ntsc = work.path("ntsc.m4v");
    ASSERT_TRUE(ProbeClips::MakeWith(ntsc, lavfi("testsrc=size=32x24:rate=30000/1001:duration=0.2") + x264));
    // 15 frames at 30 fps, then 15 at 10 fps: 30 frames in 1.93 s.
    const QString variable = work.path("variable.mp4");
    // Frame 15 is shown at 0.5 s and frame 29 at 0.5 + 14/10 = 1.9 s. With 1/30 s for the last
    // frame the clip lasts 58/30 s, so the average rate is 30 / (58/30) = 450/29, the value in the
    // table. The vfr mode keeps these times; a constant rate would repeat frames to fill the gaps.
    ASSERT_TRUE(ProbeClips::MakeWith(
        variable, lavfi("testsrc=size=32x24:rate=30:duration=1") +
                      QStringList{"-vf", "setpts='if(lt(N,15),N/30,0.5+(N-15)/10)/TB'", "-fps_mode", "vfr"} +
                      x264));
    // The two flags turn on interlaced motion estimation and interlaced DCT in the MPEG-2 encoder.
    // The container is named outright, so it does not depend on the extension. The lambda returns
    // a path, hence EXPECT and not ASSERT.
    const auto interlaced = [&](const QString &name, const QStringList &fieldOptions) {
        const QString path = work.path(name);
        EXPECT_TRUE(
            ProbeClips::MakeWith(path, lavfi("testsrc=size=64x48:rate=25:duration=0.2") +
                                           QStringList{"-c:v", "mpeg2video", "-flags", "+ilme+ildct"} +
                                           fieldOptions + QStringList{"-f", "mpegts"}));
        return path;
    };
    // With -top 1 the field order must read "tt"; the clip below sets no field option and must
    // read "bb".
    const QString topFirst = interlaced("broadcast.ts", {"-top", "1"});
    const QString bottomFirst = interlaced("camcorder.MTS", {});
    const QString twoTracks = work.path("two tracks.mkv");
    // The -map order fixes the order of the audio streams, and AudioCodecs() has to list them in
    // the same order: pcm_s24le, then ac3.
    ASSERT_TRUE(ProbeClips::MakeWith(
        twoTracks, lavfi("testsrc=size=32x24:rate=25:duration=0.2") + lavfi("sine=duration=0.2") +
                       lavfi("sine=frequency=880:duration=0.2") +
                       QStringList{"-map", "0", "-map", "1", "-map", "2"} + x264 +
                       QStringList{"-c:a:0", "pcm_s24le", "-c:a:1", "ac3"}));
    const QString tone = work.path("tone.m4a");
    ASSERT_TRUE(ProbeClips::MakeTone(tone, 0.2));

    // width and height are the stored size, resolution the size after the turn. The sound-only row
    // expects zeros, default Rationals and an empty field order.
    const struct
    {
        QString path;
        int width, height, rotation;
        const char *resolution;
        Rational rate, sampleAspect;
        const char *fieldOrder;
        QStringList audioCodecs;
    } cases[] = {
        {upright, 64, 36, 0, "64x36", {30, 1}, {1, 1}, "progressive", {}},
        {turnedLeft, 64, 36, 270, "36x64", {30, 1}, {1, 1}, "progressive", {}},
        {turnedRight, 64, 36, 90, "36x64", {30, 1}, {1, 1}, "progressive", {}},
        {portrait, 36, 64, 0, "36x64", {30, 1}, {1, 1}, "progressive", {}},
        {anamorphic, 72, 56, 0, "72x56", {25, 1}, {16, 15}, "progressive", {}},
        {ntsc, 32, 24, 0, "32x24", {30000, 1001}, {1, 1}, "progressive", {}},
        {variable, 32, 24, 0, "32x24", {450, 29}, {1, 1}, "progressive", {}},
        {topFirst, 64, 48, 0, "64x48", {25, 1}, {1, 1}, "tt", {}},
        {bottomFirst, 64, 48, 0, "64x48", {25, 1}, {1, 1}, "bb", {}},
        {twoTracks, 32, 24, 0, "32x24", {25, 1}, {1, 1}, "progressive", {"pcm_s24le", "ac3"}},
        {tone, 0, 0, 0, "x", {}, {}, "", {"aac"}},
    };
    for (const auto &c : cases) {
        const std::string name = c.path.toStdString();
        const VideoEntry entry = ProbeVideoFile(work.workspace, c.path);
        EXPECT_TRUE(entry.readable) << name;
        EXPECT_EQ(entry.width, c.width) << name;
        EXPECT_EQ(entry.height, c.height) << name;
        EXPECT_EQ(entry.rotation, c.rotation) << name;
        EXPECT_EQ(ResolutionText(entry), QString::fromLatin1(c.resolution)) << name;
        EXPECT_EQ(entry.frameRate, c.rate) << name;
        EXPECT_EQ(entry.sampleAspect, c.sampleAspect) << name;
        EXPECT_EQ(entry.fieldOrder, QString::fromLatin1(c.fieldOrder)) << name;
        // Of the field orders in the table, "tt" and "bb" count as interlaced; "progressive" and
        // the empty one of a sound-only file do not.
        EXPECT_EQ(entry.IsInterlaced(),
                  c.fieldOrder == std::string("tt") || c.fieldOrder == std::string("bb"))
            << name;
        EXPECT_EQ(entry.AudioCodecs(), c.audioCodecs) << name;
        EXPECT_EQ(entry.HasAudio(), !c.audioCodecs.isEmpty()) << name;
        EXPECT_EQ(entry.bytes, QFileInfo(c.path).size()) << name;
        // A lower bound is enough here: it shows that a length was found at all, while the exact
        // length of a 0.2 s clip varies with container and codec.
        EXPECT_GT(entry.seconds, 0.1) << name;
    }
    EXPECT_NEAR(ProbeVideoFile(work.workspace, variable).seconds, 1.93, 0.01);
}

// No tool runs and the path does not exist, so each value must come from the JSON. The stream
// carries decoys, a size of 5 and a duration tag of 99 s, which must not win over the format's
// 2048 bytes and 3 s.
TEST(EntryFromProbe, ReadsTheDurationAndSizeOnlyFromTheFormatObject)
{
    QLocale::setDefault(QLocale::c());
    ToolRun run;
    run.started = true;
    run.exitCode = 0;
    run.lines = QStringList{
        "{",
        R"( "streams": [ { "codec_name": "h264", "codec_type": "video", "width": 64, "height": 48,)",
        R"(   "size": "5", "tags": { "duration": "99.000000" } },)",
        R"( { "codec_name": "opus", "codec_type": "audio" } ],)",
        R"( "format": { "format_name": "matroska,webm", "start_time": "0.000000", "duration": "3.000000",)",
        R"(   "size": "2048" } })"};
    const VideoEntry entry = EntryFromProbe("/nowhere/x.mkv", run);
    EXPECT_EQ(DurationText(entry.seconds), "00:00:03");
    // An exact comparison of doubles holds here because 3.0 has an exact binary form.
    EXPECT_EQ(entry.seconds, 3.0);
    EXPECT_EQ(entry.bytes, 2048);
    EXPECT_EQ(SizeText(entry.bytes), "2 KB");
    EXPECT_EQ(ResolutionText(entry), "64x48");
    EXPECT_EQ(entry.AudioCodecs(), QStringList{"opus"});
    EXPECT_TRUE(entry.readable);

    // Three ways to be unreadable, each alone: whole JSON with a failing exit code, a good exit
    // code without output, and a good exit code with text that is not JSON.
    run.exitCode = 1;
    EXPECT_FALSE(EntryFromProbe("/nowhere/x.mkv", run).readable);
    run.exitCode = 0;
    run.lines.clear();
    EXPECT_FALSE(EntryFromProbe("/nowhere/x.mkv", run).readable);
    run.lines = QStringList{"[FORMAT]", "duration=3.000000", "[/FORMAT]"};
    EXPECT_FALSE(EntryFromProbe("/nowhere/x.mkv", run).readable);
    QLocale::setDefault(QLocale::system());
}

// The content's length from the probed times, whatever the container says
// of its start: Matroska and mp4 count a start offset into their duration,
// flv and MPEG-TS do not.
TEST(ContentSeconds, CountsFromTheFirstTimestamp)
{
    // Sets the five times that the rows vary; all other fields, taggedEnd and the subtitle codecs
    // among them, keep their defaults.
    const auto entry = [](double containerStart, double containerSeconds, double videoStart,
                          double videoSeconds, double audioEnd) {
        VideoEntry e;
        e.containerStart = containerStart;
        e.containerSeconds = containerSeconds;
        e.videoStart = videoStart;
        e.videoSeconds = videoSeconds;
        e.audioEnd = audioEnd;
        return e;
    };
    // Matroska at 1.4 s: 4.4 - 1.397 = 3.003, while flv keeps its 3.025. Sound that ends later
    // wins: 3.01 over 3. In the sound-only mp4, 2 - 1.5 would leave 0.5, but the sound ends at
    // 3.5, and 3.5 - 1.5 = 2. A start of 5 in a container of 2 s would give a negative length, so
    // the 2 stays.
    const struct
    {
        const char *name;
        VideoEntry entry;
        const char *format;
        double seconds;
    } cases[] = {
        {"mkv at 1.4 s", entry(1.397, 4.4, 1.4, 0, 0), "matroska,webm", 3.003},
        {"mp4 at 1.4 s", entry(1.376, 4.4, 1.4, 3, 4.399), "mov,mp4,m4a,3gp,3g2,mj2", 3.024},
        {"flv at 1000 s", entry(999.975, 3.025, 1000, 0, 0), "flv", 3.025},
        {"ts across the wrap", entry(-0.317, 3, -0.317, 3, 0), "mpegts", 3},
        {"sound outlasts the picture", entry(0, 3, 0, 1, 3.01), "mov,mp4,m4a,3gp,3g2,mj2", 3.01},
        {"sound only", entry(1.5, 2, 0, 0, 3.5), "mov,mp4,m4a,3gp,3g2,mj2", 2},
        {"nothing known", entry(0, 0, 0, 0, 0), "matroska,webm", 0},
        {"a start after the end", entry(5, 2, 0, 0, 0), "matroska,webm", 2},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(ContentSeconds(c.entry, QString::fromLatin1(c.format)), c.seconds, 1e-9) << c.name;

    // A subtitle that outlasts picture and sound stretches the Matroska
    // duration; the streams' own DURATION tags end the content instead.
    VideoEntry subtitled = entry(0, 1.7, 0, 0, 0);
    subtitled.taggedEnd = 1.2;
    EXPECT_NEAR(ContentSeconds(subtitled, "matroska,webm"), 1.7, 1e-9) << "no subtitles: the container";
    // The same entry is measured twice, and the subtitle codec is the one difference: it moves the
    // result from the container's 1.7 to the tagged 1.2.
    subtitled.subtitleCodecs = {"subrip"};
    EXPECT_NEAR(ContentSeconds(subtitled, "matroska,webm"), 1.2, 1e-9);
}

// The clip itself is good, so the zero duration, the "x" and the false readable come from the
// failed probe. The size is still right because it can be had from the file system.
TEST(MediaProbeWithoutTools, FallsBackToTheFileSystem)
{
    QLocale::setDefault(QLocale::c());
    TestWorkspace bare(false);
    const QString clip = bare.path("clip.mp4");
    ASSERT_TRUE(TestMedia::MakeClip(clip, 1, true, "160x120"));
    const VideoEntry entry = ProbeVideoFile(bare.workspace, clip);
    EXPECT_EQ(DurationText(entry.seconds), QStringLiteral("00:00:00"));
    EXPECT_EQ(SizeText(entry.bytes), SizeText(QFileInfo(clip).size()));
    EXPECT_EQ(ResolutionText(entry), QStringLiteral("x"));
    EXPECT_FALSE(entry.readable);
    QLocale::setDefault(QLocale::system());
}

// A missing file gives -1, so that it can be told from an empty one, whose size is 0.
TEST(FileSizeOf, FileSystemSizeOrMinusOne)
{
    TestWorkspace work(false);
    const QString file = work.path("five.bin");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("12345");
    // QFile buffers its writes; without the close the five bytes might not be on disk when the
    // size is asked for.
    out.close();
    EXPECT_EQ(FileSizeOf(file), 5);
    EXPECT_EQ(FileSizeOf(work.path("missing.mp4")), -1);
}

} // namespace
