// The kinds of video people have, made here with ffmpeg, rendered at the
// default settings through `kalvesta-cli render` and through the render
// window: every output must decode cleanly, keep the source's display aspect
// ("Sığdır"), frame rate and length (the video stream's too), keep every audio
// track and be deinterlaced where the source was interlaced. The pictures are
// looked at, not only the numbers.
#include "tests/render/CorpusRuns.h"
#include "tests/support/CliProcess.h"
#include "tests/support/MediaCheck.h"
#include "videolist/MediaProbe.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace MediaCheck;

namespace {

constexpr int canvasWidth = 1280; // the default "720p"
constexpr int canvasHeight = 720;

// One source of the corpus: how it is made and what a faithful output keeps.
struct Source
{
    const char *name;
    QStringList make; // ffmpeg arguments before the output path
    double displayAspect;
    bool interlaced = false;
};

QStringList Video(const QString &graph)
{
    return {"-f", "lavfi", "-i", graph};
}

QStringList Tone(double seconds, int frequency = 440)
{
    return {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:duration=%2").arg(frequency).arg(seconds)};
}

const QStringList x264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};

// A portrait picture in three bands, red, green and blue, so what each shape
// mode keeps or cuts off can be seen.
const QString portraitBands = "color=c=red:s=1080x1920:r=25:d=1,drawbox=y=640:w=1080:h=640:color=lime:t=fill,"
                              "drawbox=y=1280:w=1080:h=640:color=blue:t=fill";

// Plain colours: the picture area on the black canvas is then the bright part.
QString Colour(const QString &size, const QString &rate, double seconds)
{
    return QStringLiteral("color=c=0x4080C0:s=%1:r=%2:d=%3").arg(size, rate).arg(seconds);
}

QList<Source> Corpus(const QString &folder)
{
    const QString rotatedRaw = folder + "/rotated-raw.mp4";
    const QString variable =
        QStringLiteral("%1,select='lt(mod(n\\,10)\\,4)+lt(n\\,5)'").arg(Colour("320x180", "30", 2));
    // White top fields, black bottom fields: only a deinterlaced output is bright.
    const QString fields = "color=s=720x576:r=50:d=1,geq=lum='if(mod(N,2),16,235)':cb=128:cr=128,"
                           "tinterlace=interleave_top";
    return {
        {"fps30.mp4",
         Video(Colour("320x180", "30000/1001", 1.5)) + Tone(1.5) + x264 + QStringList{"-shortest"}, 16.0 / 9},
        {"fps1.mp4", Video(Colour("320x180", "1", 4)) + Tone(4) + x264 + QStringList{"-shortest"}, 16.0 / 9},
        {"vfr.mkv", Video(variable) + Tone(2) + x264 + QStringList{"-fps_mode", "vfr", "-shortest"},
         16.0 / 9},
        {"portrait.mp4", Video(portraitBands) + Tone(1) + x264 + QStringList{"-shortest"}, 9.0 / 16},
        {"rotated.mp4", {"-i", rotatedRaw, "-c", "copy", "-metadata:s:v", "rotate=90"}, 9.0 / 16},
        {"pal-wide.mp4",
         Video(Colour("720x576", "25", 1) + ",setsar=16/15") + Tone(1) + x264 + QStringList{"-shortest"},
         4.0 / 3},
        {"vga.mp4", Video(Colour("640x480", "25", 1)) + Tone(1) + x264 + QStringList{"-shortest"}, 4.0 / 3},
        {"interlaced.ts",
         Video(fields) + Tone(1) +
             QStringList{"-c:v", "mpeg2video", "-flags", "+ilme+ildct", "-top", "1", "-b:v", "4M", "-c:a",
                         "mp2"},
         5.0 / 4, true},
        {"pcm24.mov",
         Video(Colour("320x180", "25", 1)) + Tone(1) + x264 + QStringList{"-c:a", "pcm_s24le", "-shortest"},
         16.0 / 9},
        {"wma.wmv",
         Video(Colour("320x240", "25", 1)) + Tone(1) +
             QStringList{"-c:v", "wmv2", "-c:a", "wmav2", "-shortest"},
         4.0 / 3},
        {"two-tracks.mkv",
         Video(Colour("320x180", "25", 1)) + Tone(1) + Tone(1, 880) + x264 +
             QStringList{"-map", "0", "-map", "1", "-map", "2", "-c:a:0", "aac", "-c:a:1", "flac",
                         "-shortest"},
         16.0 / 9},
    };
}

class SourceCorpus : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        workspace = new TestWorkspace;
        const QString folder = workspace->path("in");
        QDir().mkpath(folder);
        ASSERT_TRUE(RunFfmpeg(Video(Colour("1920x1080", "25", 1)) + Tone(1) + x264 +
                              QStringList{"-shortest", folder + "/rotated-raw.mp4"}));
        sources = new QList<Source>(Corpus(folder));
        for (const Source &source : *sources)
            ASSERT_TRUE(RunFfmpeg(source.make + QStringList{folder + "/" + source.name})) << source.name;
    }
    static void TearDownTestSuite()
    {
        delete sources;
        delete workspace;
        sources = nullptr;
        workspace = nullptr;
    }

    static QString SourcePath(const Source &source) { return workspace->path("in/") + source.name; }

    static QString OutputPath(const QString &folder, const Source &source)
    {
        return folder + "/" + QFileInfo(source.name).completeBaseName() + ".mp4";
    }

    // Everything a faithful output keeps of its source.
    static void ExpectFaithful(const Source &source, const QString &output)
    {
        SCOPED_TRACE(source.name);
        const QString input = SourcePath(source);
        ASSERT_TRUE(QFileInfo::exists(output)) << output.toStdString();
        EXPECT_EQ(DecodeErrors(output), "");
        const QImage frame = GrabFrame(output, 0.5);
        ASSERT_EQ(frame.size(), QSize(canvasWidth, canvasHeight));
        const QRect area = PictureArea(frame);
        EXPECT_NEAR(double(area.width()) / area.height(), source.displayAspect, source.displayAspect * 0.02)
            << area.width() << "x" << area.height();
        EXPECT_NEAR(area.center().x(), canvasWidth / 2.0, 2);
        EXPECT_NEAR(area.center().y(), canvasHeight / 2.0, 2);
        const double rate = RationalValue(StreamValue(input, "v:0", "avg_frame_rate"));
        EXPECT_NEAR(VideoRate(output), rate, rate * 0.03);
        const double seconds = FileSeconds(input);
        EXPECT_NEAR(VideoSeconds(output), seconds, 0.1 + seconds * 0.03);
        EXPECT_NEAR(FileSeconds(output), seconds, 0.1 + seconds * 0.03);
        EXPECT_EQ(StreamCount(output, "audio"), StreamCount(input, "audio"));
        if (source.interlaced)
            EXPECT_GT(MeanGrey(frame.copy(area)), 200) << "the woven fields were blended";
    }

    static inline TestWorkspace *workspace = nullptr;
    static inline QList<Source> *sources = nullptr;
};

} // namespace

TEST_F(SourceCorpus, CliRendersEverySourceFaithfully)
{
    RenderCorpusThroughCli(*workspace, *sources, &SourcePath, [](const Source &source, const QString &out) {
        ExpectFaithful(source, OutputPath(out, source));
    });
}

TEST_F(SourceCorpus, RenderWindowRendersEverySourceFaithfully)
{
    RenderCorpusInWindow(*workspace, *sources, &SourcePath, [](const Source &source, const QString &out) {
        ExpectFaithful(source, OutputPath(out, source));
    });
}

TEST_F(SourceCorpus, EveryAspectModeShapesThePortraitSource)
{
    // The portrait source in each mode at "720p": the picture area's geometry
    // and which band shows where.
    const auto red = [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100; };
    const auto green = [](QRgb p) { return qGreen(p) > 150 && qRed(p) < 100 && qBlue(p) < 100; };
    const auto blue = [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100; };
    const Source &portrait = (*sources)[3];
    const struct
    {
        int mode;
        int pictureWidth; // the area that is not canvas black
    } cases[] = {
        {0, 404},         // 1080x1920 fitted: 405 made even, black bars
        {1, canvasWidth}, // blurred bars: some colour, not black
        {2, canvasWidth}, // covered: the middle of the green band
        {3, canvasWidth}, // stretched: the bands across
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const QString out = workspace->path(QString("mode%1").arg(c.mode));
        QDir().mkpath(out);
        const CliResult result = RunCli({"render", "--output", out, "--set",
                                         QString("cbAspectMode=%1").arg(c.mode), SourcePath(portrait)});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QImage frame = GrabFrame(OutputPath(out, portrait), 0.5);
        ASSERT_EQ(frame.size(), QSize(canvasWidth, canvasHeight));
        const QRect area = PictureArea(frame);
        EXPECT_NEAR(area.width(), c.pictureWidth, 4);
        EXPECT_EQ(area.height(), canvasHeight);
        EXPECT_NEAR(area.center().x(), canvasWidth / 2.0, 2);
        const QRgb topLeft = frame.pixel(4, 4), topMiddle = frame.pixel(640, 20),
                   middle = frame.pixel(640, 360);
        switch (c.mode) {
        case 0:
            EXPECT_TRUE(IsBlack(topLeft) && red(topMiddle) && green(middle) && blue(frame.pixel(640, 700)));
            break;
        case 1:
            EXPECT_TRUE(!IsBlack(topLeft) && red(topMiddle) && green(middle) && blue(frame.pixel(640, 700)));
            break;
        case 2:
            EXPECT_TRUE(green(topLeft) && green(topMiddle) && green(frame.pixel(1275, 715)));
            break;
        default:
            EXPECT_TRUE(red(topLeft) && green(frame.pixel(4, 360)) && blue(frame.pixel(1275, 715)));
        }
    }
}
