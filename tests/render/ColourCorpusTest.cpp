// Colour, HDR and every stream of the kinds of video people have, made here
// with ffmpeg and rendered at the default settings through `kalvesta-cli
// render` and through the render window: each bar of a colour-bar source,
// the source and the output each decoded as its own tags say (an untagged
// picture as players read it), keeps its colour within 3 code values; every
// output is tagged BT.709 limited; HDR is tone-mapped; subtitles stay and
// stay in step; a song's cover picture lasts as long as the song; a cropped
// picture keeps its cropped shape.
#include "tests/render/CorpusRuns.h"
#include "tests/support/CliProcess.h"
#include "tests/support/MediaCheck.h"
#include "videolist/MediaProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace MediaCheck;

namespace {

// The checks below compare frame sizes with these two exactly, so they must follow the renderer's
// default size if that changes.
constexpr int canvasWidth = 1280; // the default "720p"
constexpr int canvasHeight = 720;
constexpr int barCount = 7;
// Per channel, in 8-bit RGB. The room is needed because both the source and the output went
// through 8-bit YUV and a lossy encoder.
constexpr int colourTolerance = 3;

// Picks the branch in ExpectFaithful. Whatever the kind, the output must also exist, decode
// without errors and carry the BT.709 tags.
enum class Check { Bars, Hdr, Subtitles, Cover, Metadata };

// One source of the corpus: how it is made and what its output is held to.
struct Source
{
    // The extension picks the container ffmpeg writes. OutputPath swaps it for .mp4, so two
    // sources must not share a base name: their outputs would be looked for at one path.
    const char *name;
    QStringList make; // ffmpeg arguments before the output path
    Check check;
};

// 75 % colour bars without black, so the whole picture stands out from the
// canvas: white, yellow, cyan, green, magenta, red, blue.
QString Bars(int width, int height, const QString &rate = "25")
{
    // Left to right, the order in which BarColours reads them back. 75 % of 255 is 191, hex BF.
    static const char *colours[barCount] = {"0xBFBFBF", "0xBFBF00", "0x00BFBF", "0x00BF00",
                                            "0xBF00BF", "0xBF0000", "0x0000BF"};
    QString graph;
    QString inputs;
    for (int i = 0; i < barCount; ++i) {
        // Both edges are rounded down from the full width, so neighbours share an edge and the
        // widths add up exactly. For 640 the edges are 0, 91, 182, 274 and so on, which gives bars
        // of 91, 91 and 92 pixels.
        const int left = width * i / barCount;
        const int right = width * (i + 1) / barCount;
        // Each bar is a one-second colour source of its own, labelled b0 to b6. The labels
        // gathered in inputs are then fed to hstack in the same order.
        graph += QStringLiteral("color=c=%1:s=%2x%3:r=%4:d=1[b%5];")
                     .arg(colours[i])
                     .arg(right - left)
                     .arg(height)
                     .arg(rate)
                     .arg(i);
        inputs += QStringLiteral("[b%1]").arg(i);
    }
    // Ends in RGB, so that the step to YUV is left to whatever follows, such as the named matrix
    // and range in Stored().
    return graph + inputs + QStringLiteral("hstack=%1,format=rgb24").arg(barCount);
}

// Adds one input to the command. The order in which these lists are joined therefore numbers the
// inputs: in Lavfi(Bars(...)) + Tone() the picture is input 0 and the sound input 1.
QStringList Lavfi(const QString &graph)
{
    return {"-f", "lavfi", "-i", graph};
}

// One second by default, the same length as the bars.
QStringList Tone(double seconds = 1)
{
    return Lavfi(QStringLiteral("sine=frequency=440:duration=%1").arg(seconds));
}

// The bars turned into a matrix and range's values as a camera stores them.
QStringList Stored(const QString &matrix, const QString &range, const QString &format)
{
    // This converts the sample values, while Tags() names them in the stream; the two are separate
    // so that a source can have the one without the other. The grey-white bar of 191 is stored as
    // luma 180 in limited range (16 + 191 * 219 / 255) and as 191 in full range.
    return {"-vf",
            QStringLiteral("scale=out_color_matrix=%1:out_range=%2,format=%3").arg(matrix, range, format)};
}

QStringList Tags(const QString &space, const QString &range)
{
    // One name serves matrix, primaries and transfer, so it must be one that ffmpeg knows for all
    // three options, as it does bt709 and smpte170m.
    return {"-colorspace", space, "-color_primaries", space, "-color_trc", space, "-color_range", range};
}

// Chosen for speed. The encoding is lossy, which is why the tests compare the output with the
// decoded source and not with the nominal bar colours.
const QStringList x264{"-c:v", "libx264", "-preset", "ultrafast"};

// A picture of SDR colours made HDR as a phone records it: BT.2020, 10 bits,
// SDR white at 400 nits.
QStringList Hdr(const QString &transfer, const QString &x265)
{
    // The options tin, min, pin and rin declare the input as BT.709 limited; t, m, p and r name
    // the result. The transfer name is used twice, for zscale here and for x265 below, so it must
    // be spelled as both accept it.
    const QString picture =
        "testsrc2=s=640x360:r=25:d=1,format=yuv420p,zscale=tin=709:min=709:pin=709:rin=limited:p=2020:"
        "m=2020_ncl:r=limited:npl=400:t=" +
        transfer + ",format=yuv420p10le";
    // The x265 argument is glued on right after the transfer name, so it is either empty or begins
    // with the colon that separates x265 parameters.
    return Lavfi(picture) + Tone() +
           QStringList{"-c:v",
                       "libx265",
                       "-preset",
                       "ultrafast",
                       "-x265-params",
                       "log-level=error:colorprim=bt2020:colormatrix=bt2020nc:range=limited:transfer=" +
                           transfer + x265,
                       "-shortest"};
}

const QString mastering = ":master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)"
                          "L(10000000,1):max-cll=1000,400";

// The two paths must name files that exist by the time the recipes are run; nothing is made here.
QList<Source> Corpus(const QString &subtitles, const QString &phoneRaw)
{
    // Goes after the bars and the tone, which makes the subtitle file input 2. Once one -map is
    // given ffmpeg stops choosing streams itself, so picture, sound and text are each mapped.
    const QStringList withSubtitles{"-i", subtitles, "-map", "0", "-map", "1", "-map", "2", "-shortest"};
    // The song has to stay last: SetUpTestSuite fills in its empty recipe by position.
    return {
        {"ntsc-601.mp4",
         Lavfi(Bars(720, 480, "30000/1001") + ",setsar=8/9") + Tone() + Stored("bt601", "tv", "yuv420p") +
             x264 + Tags("smpte170m", "tv") + QStringList{"-shortest"},
         Check::Bars},
        {"untagged-640.mp4", Lavfi(Bars(640, 480)) + Tone() + Stored("bt601", "tv", "yuv420p") + x264,
         Check::Bars},
        {"hd-709.mp4",
         Lavfi(Bars(1920, 1080)) + Tone() + Stored("bt709", "tv", "yuv420p") + x264 + Tags("bt709", "tv"),
         Check::Bars},
        {"mjpeg-full.avi",
         Lavfi(Bars(640, 480)) + Tone() + Stored("bt601", "pc", "yuvj420p") +
             QStringList{"-c:v", "mjpeg", "-q:v", "2", "-c:a", "pcm_s16le"},
         Check::Bars},
        {"h264-full.mp4",
         Lavfi(Bars(1280, 720)) + Tone() + Stored("bt709", "pc", "yuvj420p") + x264 + Tags("bt709", "pc"),
         Check::Bars},
        {"hdr10.mp4", Hdr("smpte2084", mastering) + QStringList{"-tag:v", "hvc1"}, Check::Hdr},
        {"hlg.mov", Hdr("arib-std-b67", ""), Check::Hdr},
        {"mov-text.mp4",
         Lavfi(Bars(320, 240)) + Tone(2) + withSubtitles + x264 + QStringList{"-c:s", "mov_text"},
         Check::Subtitles},
        {"srt.mkv", Lavfi(Bars(320, 240)) + Tone(2) + withSubtitles + x264 + QStringList{"-c:s", "srt"},
         Check::Subtitles},
        // A phone clip held upright: stored 320x180 with a quarter turn.
        {"phone.mp4",
         {"-i", phoneRaw, "-c", "copy", "-map_metadata", "0", "-metadata:s:v", "rotate=90", "-movflags",
          "use_metadata_tags"},
         Check::Metadata},
        {"song.mp3", {}, Check::Cover},
    };
}

// How a picture's values are read: as its tags say, an untagged one as
// players read it (BT.601 below 720 lines, BT.709 from 720).
QStringList ReadAsTagged(const QString &path)
{
    const QString space = StreamValue(path, "v:0", "color_space");
    const int lines = StreamValue(path, "v:0", "height").toInt();
    // A known tag wins over the size: smpte170m at any height is read as BT.601. Without a tag 480
    // lines mean BT.601 and 720 lines BT.709.
    const bool bt709 = space == "bt709" || ((space.isEmpty() || space == "unknown") && lines >= 720);
    // Any one of the three signs is enough, since a full-range picture may show it in its pixel
    // format or codec and not in the range tag.
    const bool full = StreamValue(path, "v:0", "color_range") == "pc" ||
                      StreamValue(path, "v:0", "pix_fmt").startsWith("yuvj") ||
                      StreamValue(path, "v:0", "codec_name") == "mjpeg";
    // Source and output both go through this, so a wrong tag on the output shows up as shifted bar
    // colours.
    return {"-vf", QStringLiteral("scale=in_color_matrix=%1:in_range=%2,format=rgb24")
                       .arg(bt709 ? "bt709" : "bt601", full ? "pc" : "tv")};
}

// The first frame decoded as its tags say, at its stored size.
QImage DecodeAsTagged(const QString &path)
{
    QProcess ffmpeg;
    // With -ss ahead of -i the frame is taken half a second in, which lies inside the one-second
    // bars.
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-ss", "0.5", "-i", path, "-frames:v", "1"} +
                               ReadAsTagged(path) + QStringList{"-f", "rawvideo", "-"});
    ffmpeg.waitForFinished(60000);
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    const int width = StreamValue(path, "v:0", "width").toInt();
    // The height follows from the number of bytes: 921600 bytes at width 640 are 921600 / 3 / 640
    // = 480 rows. If ffmpeg gave nothing, or the width is unknown, it is 0 and the caller gets a
    // null image.
    const int height = width > 0 ? int(bytes.size() / 3 / width) : 0;
    if (height <= 0)
        return {};
    // The image only borrows the bytes, which go away on return, hence the copy. The row length is
    // passed because raw video has no padding, while QImage would otherwise expect rows aligned to
    // 4 bytes.
    return QImage(reinterpret_cast<const uchar *>(bytes.constData()), width, height, width * 3,
                  QImage::Format_RGB888)
        .copy();
}

// The colour in the middle of each bar of the picture area.
QList<QRgb> BarColours(const QImage &frame, const QRect &area)
{
    QList<QRgb> colours;
    for (int i = 0; i < barCount; ++i) {
        // The middle of a bar is clear of the colour that chroma subsampling smears across its
        // edges. In an area 640 wide starting at 0, bar 0 is read at x = 45 and bar 6 at x = 594.
        const int x = area.left() + int((i + 0.5) * area.width() / barCount);
        colours << frame.pixel(x, area.center().y());
    }
    return colours;
}

// The mean luma (8-bit code values) of a frame after the given filters, as
// ffmpeg's signalstats measures it.
double MeanLuma(const QString &path, const QString &filters)
{
    QProcess ffmpeg;
    // metadata=print writes to the log at info level, so a quieter -v would leave nothing to read.
    // The filters passed in must end in an 8-bit format, or the mean would be on another scale.
    ffmpeg.start("ffmpeg",
                 {"-v", "info", "-ss", "0.5", "-i", path, "-frames:v", "1", "-vf",
                  filters + ",signalstats,metadata=print:key=lavfi.signalstats.YAVG", "-f", "null", "-"});
    ffmpeg.waitForFinished(60000);
    const QString log = QString::fromUtf8(ffmpeg.readAllStandardError());
    const qsizetype at = log.indexOf("YAVG=");
    // A failed measurement gives -1, which no real mean can be. The 5 is the length of "YAVG=",
    // and the number runs to the end of its line.
    return at < 0 ? -1 : log.mid(at + 5).section(u'\n', 0, 0).toDouble();
}

// A failed ffprobe gives an empty text, just as a missing value does, so a check for "empty" needs
// another check beside it that proves the file can be read.
QString ProbeText(const QStringList &arguments)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", QStringList{"-v", "error"} + arguments);
    ffprobe.waitForFinished(60000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

// One global tag of a file; empty when it has none.
QString FormatTag(const QString &path, const QString &tag)
{
    // nw=1 and nk=1 drop the section lines and the key, which leaves the bare value to compare.
    return ProbeText({"-show_entries", "format_tags=" + tag, "-of", "default=nw=1:nk=1", path});
}

// The display matrix's rotation of the first video stream; empty for none.
QString Rotation(const QString &path)
{
    return ProbeText({"-select_streams", "v:0", "-show_entries", "stream_side_data=rotation", "-of",
                      "default=nw=1:nk=1", path});
}

// The subtitle events of a file as SubRip times ("00:00:00,300 --> …"),
// whatever container and codec hold them.
QStringList SubtitleEvents(const QString &path)
{
    QProcess ffmpeg;
    // Writing SubRip to standard output turns mov_text and srt alike into the same text form, so
    // their times can be compared directly.
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-map", "0:s:0", "-f", "srt", "-"});
    ffmpeg.waitForFinished(60000);
    // Keeps the time lines; the numbers and the words of the events are dropped.
    return QString::fromUtf8(ffmpeg.readAllStandardOutput()).split(u'\n').filter("-->");
}

// "00:00:01,200 --> 00:00:01,700" as its start and end in seconds.
QPair<double, double> EventTimes(const QString &line)
{
    const auto seconds = [](const QString &time) {
        const QStringList parts = time.trimmed().replace(u',', u'.').split(u':');
        return parts.value(0).toDouble() * 3600 + parts.value(1).toDouble() * 60 + parts.value(2).toDouble();
    };
    return {seconds(line.section("-->", 0, 0)), seconds(line.section("-->", 1, 1))};
}

// The sources are made once and shared by the tests, since encoding them is slow. Each test
// renders into folders of its own, and none may change the sources.
class ColourCorpus : public ::testing::Test
{
protected:
    // Subtitles, cover and raw phone clip come first because the recipes take them as inputs.
    static void SetUpTestSuite()
    {
        workspace = new TestWorkspace;
        const QString folder = workspace->path("in");
        QDir().mkpath(folder);
        const QString subtitles = folder + "/words.srt";
        QFile file(subtitles);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Only the times and the number of events are compared later, not the words.
        file.write("1\n00:00:00,300 --> 00:00:00,900\nBir\n\n2\n00:00:01,200 --> 00:00:01,700\nİki\n");
        file.close();
        const QString cover = folder + "/cover.jpg";
        // testsrc2 has no end of its own here; the frame limit is what stops ffmpeg.
        ASSERT_TRUE(RunFfmpeg(Lavfi("testsrc2=s=400x400") + QStringList{"-frames:v", "1", cover}));
        const QString phoneRaw = folder + "/phone-raw.mp4";
        // The phone clip takes two steps: the tags are written here, and its recipe then copies
        // the streams with the tags and adds the turn. Without use_metadata_tags the mp4 writer
        // would drop keys it has no place for, such as make and model.
        ASSERT_TRUE(RunFfmpeg(
            Lavfi(Bars(320, 180)) + Tone() + x264 +
            QStringList{"-shortest", "-metadata", "creation_time=2024-05-01T10:20:30.000000Z", "-metadata",
                        "location=+41.0082+028.9784/", "-metadata", "make=Apple", "-metadata",
                        "model=iPhone 15", "-movflags", "use_metadata_tags", phoneRaw}));
        // The song's recipe is put in right after this, before the loop runs the recipes. It needs
        // the cover's path, and attached_pic is what marks the picture as a cover and not as a
        // video.
        sources = new QList<Source>(Corpus(subtitles, phoneRaw));
        (*sources)[sources->size() - 1].make =
            Tone(3) + QStringList{"-i",   cover,        "-map", "0",     "-map",           "1",
                                  "-c:a", "libmp3lame", "-c:v", "mjpeg", "-disposition:v", "attached_pic"};
        for (const Source &source : *sources)
            ASSERT_TRUE(RunFfmpeg(source.make + QStringList{folder + "/" + source.name})) << source.name;
        // Kept out of the corpus list because it is rendered with a crop and not at the defaults.
        ASSERT_TRUE(RunFfmpeg(Lavfi(Bars(1920, 1080)) + Tone() + Stored("bt709", "tv", "yuv420p") + x264 +
                              Tags("bt709", "tv") + QStringList{CroppedPath()}));
    }
    static void TearDownTestSuite()
    {
        delete sources;
        delete workspace;
        sources = nullptr;
        workspace = nullptr;
    }

    // Static, so that the tests can hand it to the corpus runs as a plain function.
    static QString SourcePath(const Source &source) { return workspace->path("in/") + source.name; }
    static QString CroppedPath() { return workspace->path("in/cropped.mp4"); }
    static QString OutputPath(const QString &folder, const QString &source)
    {
        // Takes a bare name or a whole path, and drops the last extension: "hlg.mov" becomes
        // "hlg.mp4" in the folder.
        return folder + "/" + QFileInfo(source).completeBaseName() + ".mp4";
    }

    static void ExpectTaggedBt709(const QString &output)
    {
        EXPECT_EQ(StreamValue(output, "v:0", "color_space"), "bt709");
        EXPECT_EQ(StreamValue(output, "v:0", "color_primaries"), "bt709");
        EXPECT_EQ(StreamValue(output, "v:0", "color_transfer"), "bt709");
        // ffprobe calls limited range "tv".
        EXPECT_EQ(StreamValue(output, "v:0", "color_range"), "tv");
        EXPECT_EQ(StreamValue(output, "v:0", "pix_fmt"), "yuv420p");
    }

    static void ExpectSameBars(const QString &input, const QString &output)
    {
        const QImage source = DecodeAsTagged(input);
        const QImage rendered = DecodeAsTagged(output);
        ASSERT_FALSE(source.isNull());
        ASSERT_EQ(rendered.size(), QSize(canvasWidth, canvasHeight));
        // The source's bars fill its frame, but the output may have canvas beside them, so there
        // the picture area is found first. A 640x480 source becomes 960x720 on the canvas, with
        // bars about 137 pixels wide.
        const QList<QRgb> expected = BarColours(source, source.rect());
        const QList<QRgb> got = BarColours(rendered, PictureArea(rendered));
        for (int i = 0; i < barCount; ++i) {
            // Names the failing bar by its place, from 0 for white to 6 for blue.
            SCOPED_TRACE(i);
            EXPECT_NEAR(qRed(got[i]), qRed(expected[i]), colourTolerance);
            EXPECT_NEAR(qGreen(got[i]), qGreen(expected[i]), colourTolerance);
            EXPECT_NEAR(qBlue(got[i]), qBlue(expected[i]), colourTolerance);
        }
    }

    // Near a reference tone mapping of the same frame, far from the HDR
    // values shown as they are.
    static void ExpectToneMapped(const QString &input, const QString &output)
    {
        // The curve works on linear light in floating point, so the frame is made linear first,
        // brought to BT.709 primaries, tone-mapped, and only then given the BT.709 transfer and
        // limited range.
        const double reference =
            MeanLuma(input, "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,"
                            "tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p");
        const double untouched = MeanLuma(input, "format=yuv420p");
        const double rendered = MeanLuma(output, "format=yuv420p");
        EXPECT_NEAR(rendered, reference, 3) << "untouched " << untouched;
        // Shows that the check above can tell the two apart. It also fails when no measurement
        // worked, as -1 and -1 differ by 0.
        EXPECT_GT(std::abs(untouched - reference), 8) << "the test picture shows no HDR";
    }

    static void ExpectSubtitlesInStep(const QString &input, const QString &output)
    {
        EXPECT_EQ(StreamCount(output, "subtitle"), 1);
        EXPECT_EQ(StreamValue(output, "s:0", "codec_name"), "mov_text");
        const QStringList before = SubtitleEvents(input);
        const QStringList after = SubtitleEvents(output);
        // Stops here on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            // 0.05 s is a little more than one frame at 25 frames a second (0.04 s).
            EXPECT_NEAR(EventTimes(after[i]).first, EventTimes(before[i]).first, 0.05) << i;
            EXPECT_NEAR(EventTimes(after[i]).second, EventTimes(before[i]).second, 0.05) << i;
        }
        // Without this, a source that lost its subtitles would match an output that has none.
        EXPECT_EQ(before.size(), 2);
    }

    static void ExpectCoverForTheWholeSong(const QString &input, const QString &output)
    {
        const double sound = FileSeconds(input);
        EXPECT_NEAR(VideoSeconds(output), sound, 0.15);
        EXPECT_NEAR(FileSeconds(output), sound, 0.15);
        // 0.3 s before the end is still inside a video that is short by the allowed 0.15 s, so the
        // grab fails only if the cover really ends early.
        const QImage last = GrabFrame(output, sound - 0.3);
        ASSERT_EQ(last.size(), QSize(canvasWidth, canvasHeight));
        // The 400x400 cover grows to 720x720, so its width equals the canvas height.
        EXPECT_NEAR(PictureArea(last).width(), canvasHeight, 4) << "the square cover, fitted";
    }

    // The tags a phone writes stay; the display matrix does not, as the
    // picture is upright already.
    static void ExpectPhoneMetadata(const QString &input, const QString &output)
    {
        for (const char *tag : {"creation_time", "location", "make", "model"})
            EXPECT_EQ(FormatTag(output, tag), FormatTag(input, tag)) << tag;
        // The loop above would also pass with a tag empty in both files; these two lines pin real
        // values.
        EXPECT_EQ(FormatTag(output, "make"), "Apple");
        EXPECT_EQ(FormatTag(output, "creation_time"), "2024-05-01T10:20:30.000000Z");
        EXPECT_EQ(Rotation(output), "");
        // Proves that the source did carry a turn, without which the line above would show
        // nothing.
        EXPECT_NE(Rotation(input), "");
        const QRect area = PictureArea(GrabFrame(output, 0.5));
        // 320x180 turned upright is 180x320, which at 720 lines is 720 * 180 / 320 = 405 wide. The
        // multiplication must come first, as this is integer arithmetic.
        EXPECT_NEAR(area.width(), canvasHeight * 180 / 320, 4) << "the upright phone picture";
    }

    // Called once for each source by both corpus tests. A missing output ends the checks for that
    // source alone.
    static void ExpectFaithful(const Source &source, const QString &output)
    {
        SCOPED_TRACE(source.name);
        const QString input = SourcePath(source);
        ASSERT_TRUE(QFileInfo::exists(output)) << output.toStdString();
        EXPECT_EQ(DecodeErrors(output), "");
        ExpectTaggedBt709(output);
        switch (source.check) {
        case Check::Bars:
            ExpectSameBars(input, output);
            break;
        case Check::Hdr:
            ExpectToneMapped(input, output);
            break;
        case Check::Subtitles:
            ExpectSameBars(input, output);
            ExpectSubtitlesInStep(input, output);
            break;
        case Check::Cover:
            ExpectCoverForTheWholeSong(input, output);
            break;
        case Check::Metadata:
            ExpectPhoneMetadata(input, output);
            break;
        }
    }

    static void ExpectCroppedShape(const QString &output)
    {
        const QImage frame = GrabFrame(output, 0.5);
        ASSERT_EQ(frame.size(), QSize(canvasWidth, canvasHeight));
        const QRect area = PictureArea(frame);
        // 400 of 1920 columns are cut, which leaves 1520x1080, or about 1013x720 on the canvas.
        // Uncropped, the ratio would be 1.78 and not 1.41.
        EXPECT_NEAR(double(area.width()) / area.height(), 1520.0 / 1080, 0.02)
            << area.width() << "x" << area.height();
        EXPECT_EQ(area.height(), canvasHeight);
    }

    // Pointers, so that the work area is created with the suite and can be deleted in
    // TearDownTestSuite.
    static inline TestWorkspace *workspace = nullptr;
    static inline QList<Source> *sources = nullptr;
};

} // namespace

TEST_F(ColourCorpus, CliRendersColourHdrAndStreamsFaithfully)
{
    // One command renders the whole list. A bad exit code does not stop the run, so the outputs
    // are still checked one by one and show which source failed.
    RenderCorpusThroughCli(*workspace, *sources, &SourcePath, [](const Source &source, const QString &out) {
        ExpectFaithful(source, OutputPath(out, source.name));
    });
}

TEST_F(ColourCorpus, RenderWindowRendersColourHdrAndStreamsFaithfully)
{
    // The same check as for the command line, so both ways of rendering are held to the same
    // numbers.
    RenderCorpusInWindow(*workspace, *sources, &SourcePath, [](const Source &source, const QString &out) {
        ExpectFaithful(source, OutputPath(out, source.name));
    });
}

TEST_F(ColourCorpus, ACroppedPictureKeepsItsShapeInBothPaths)
{
    const QString cli = workspace->path("crop-cli");
    QDir().mkpath(cli);
    const CliResult result = RunCli({"render", "--output", cli, "--set", "crop-width=400", CroppedPath()},
                                    QProcessEnvironment::systemEnvironment(), 300000);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    ExpectCroppedShape(OutputPath(cli, CroppedPath()));

    const QString window = workspace->path("crop-window");
    QDir().mkpath(window);
    RenderSettings settings;
    // The window run takes its crop from a settings field and the command line from a named
    // option; both must end in the same shape.
    settings.edCropLeft = 400;
    EXPECT_EQ(
        RenderInWindow(*workspace, {ProbeVideoFile(workspace->workspace, CroppedPath())}, settings, window),
        1);
    ExpectCroppedShape(OutputPath(window, CroppedPath()));
}
