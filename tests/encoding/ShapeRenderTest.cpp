// Commands built for sources of other shapes, rates and scan types run through
// the real ffmpeg, and the outputs are looked at: the picture area of a frame,
// the frame rate, the video's length, the interlacing. The entries carry the
// values a probe would find, so these tests stand apart from the probe.
#include "encoding/CommandBuilder.h"
#include "tests/encoding/OptionText.h"
#include "tests/support/MediaCheck.h"
#include "tests/support/TestWorkspace.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace MediaCheck;

namespace {

// A PNG is turned into the output's BT.709 values as it is scaled.
const QString pngTail = ":out_color_matrix=bt709:out_range=tv, format=yuva420p";

constexpr int outputWidth = 426; // "240p"
constexpr int outputHeight = 240;

// A portrait clip in three horizontal bands, red, green and blue, so what is
// cut off and what is kept can be told apart.
const QString bands = QStringLiteral("color=c=red:s=180x320:r=25:d=1,"
                                     "drawbox=y=107:w=180:h=107:color=lime:t=fill,"
                                     "drawbox=y=214:w=180:h=106:color=blue:t=fill");

bool Reddish(QRgb p)
{
    return qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100;
}
bool Greenish(QRgb p)
{
    return qGreen(p) > 150 && qRed(p) < 100 && qBlue(p) < 100;
}
bool Bluish(QRgb p)
{
    return qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100;
}

class ShapeRender : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        workspace = new TestWorkspace;
        portrait = workspace->path("portrait.mp4");
        ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", bands, "-c:v", "libx264", "-preset", "ultrafast",
                               "-pix_fmt", "yuv420p", portrait}));
    }
    static void TearDownTestSuite()
    {
        delete workspace;
        workspace = nullptr;
    }

    static RenderSettings Small(int mode)
    {
        RenderSettings settings;
        settings.cbRenderScale = 6; // 240p
        settings.cbBitrate = "300";
        settings.cbAspectMode = mode;
        return settings;
    }

    static VideoEntry Entry(const QString &path, int width, int height)
    {
        VideoEntry entry;
        entry.Caption = path;
        entry.seconds = 1;
        entry.audioStreams.clear();
        entry.width = width;
        entry.height = height;
        entry.frameRate = {25, 1};
        return entry;
    }

    // Renders and returns the output's path; fails the test when ffmpeg does.
    static QString Render(const VideoEntry &entry, const RenderSettings &settings, const QString &name)
    {
        const RenderCommand command = ComposeRenderCommand(entry, false, settings, {});
        const QString output = workspace->path(name + ".mp4");
        EXPECT_TRUE(RunFfmpeg(command.arguments + QStringList{output}))
            << OptionText(command.arguments).toStdString();
        return output;
    }

    static inline TestWorkspace *workspace = nullptr;
    static inline QString portrait;
};

} // namespace

TEST_F(ShapeRender, EveryModeShapesAPortraitSourceIntoALandscapeBox)
{
    // "Sığdır": 180x320 fitted into 426x240 is 134x240 (135 made even), centred.
    {
        const QImage frame = GrabFrame(Render(Entry(portrait, 180, 320), Small(0), "fit"), 0.5);
        ASSERT_EQ(frame.size(), QSize(outputWidth, outputHeight));
        const QRect area = PictureArea(frame);
        EXPECT_NEAR(area.width(), 134, 4);
        EXPECT_EQ(area.height(), outputHeight);
        EXPECT_NEAR(area.center().x(), outputWidth / 2, 3);
        EXPECT_TRUE(Reddish(frame.pixel(213, 10)) && Greenish(frame.pixel(213, 120)) &&
                    Bluish(frame.pixel(213, 230)));
    }
    // "Bulanık Kenar": the same picture in the middle, the bars filled with colour.
    {
        const QImage frame = GrabFrame(Render(Entry(portrait, 180, 320), Small(1), "blurred"), 0.5);
        ASSERT_EQ(frame.size(), QSize(outputWidth, outputHeight));
        EXPECT_EQ(PictureArea(frame), frame.rect());
        EXPECT_TRUE(Reddish(frame.pixel(213, 10)) && Greenish(frame.pixel(213, 120)) &&
                    Bluish(frame.pixel(213, 230)));
        for (const int x : {5, 60, 365, 420})
            EXPECT_FALSE(IsBlack(frame.pixel(x, 120))) << x;
    }
    // "Doldur": the box covered by the middle of the picture: only its green band shows.
    {
        const QImage frame = GrabFrame(Render(Entry(portrait, 180, 320), Small(2), "fill"), 0.5);
        ASSERT_EQ(frame.size(), QSize(outputWidth, outputHeight));
        EXPECT_EQ(PictureArea(frame), frame.rect());
        for (const QPoint p : {QPoint(5, 5), QPoint(213, 120), QPoint(420, 234)})
            EXPECT_TRUE(Greenish(frame.pixel(p))) << p.x() << "," << p.y();
    }
    // "Uzat": all three bands over the whole width.
    {
        const QImage frame = GrabFrame(Render(Entry(portrait, 180, 320), Small(3), "stretch"), 0.5);
        ASSERT_EQ(frame.size(), QSize(outputWidth, outputHeight));
        EXPECT_EQ(PictureArea(frame), frame.rect());
        EXPECT_TRUE(Reddish(frame.pixel(5, 10)) && Greenish(frame.pixel(5, 120)) &&
                    Bluish(frame.pixel(420, 230)));
    }
}

TEST_F(ShapeRender, FitKeepsTheDisplayAspectOfPixelShapeAndRotation)
{
    struct Case
    {
        const char *name;
        QStringList make; // ffmpeg arguments that write the source
        int width, height, rotation;
        Rational sampleAspect;
        double displayAspect;
    };
    const QString rotatedRaw = workspace->path("rotated-raw.mp4");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=s=320x180:r=25:d=1", "-c:v", "libx264", "-preset",
                           "ultrafast", "-pix_fmt", "yuv420p", rotatedRaw}));
    const Case cases[] = {
        // 4:3 pixels stored 352x288 with a pixel shape of 12:11 show as 4:3.
        {"anamorphic",
         {"-f", "lavfi", "-i", "testsrc=s=352x288:r=25:d=1,setsar=12/11", "-c:v", "libx264", "-preset",
          "ultrafast", "-pix_fmt", "yuv420p"},
         352,
         288,
         0,
         {12, 11},
         4.0 / 3},
        // A landscape recording turned a quarter by its display matrix shows upright.
        {"rotated",
         {"-i", rotatedRaw, "-c", "copy", "-metadata:s:v", "rotate=90"},
         320,
         180,
         90,
         {},
         9.0 / 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = workspace->path(QString(c.name) + "-source.mp4");
        ASSERT_TRUE(RunFfmpeg(c.make + QStringList{source}));
        VideoEntry entry = Entry(source, c.width, c.height);
        entry.rotation = c.rotation;
        entry.sampleAspect = c.sampleAspect;
        const QImage frame = GrabFrame(Render(entry, Small(0), c.name), 0.5);
        ASSERT_EQ(frame.size(), QSize(outputWidth, outputHeight));
        const QRect area = PictureArea(frame);
        EXPECT_NEAR(double(area.width()) / area.height(), c.displayAspect, c.displayAspect * 0.02)
            << area.width() << "x" << area.height();
        EXPECT_NEAR(area.center().x(), outputWidth / 2, 3);
    }
}

TEST_F(ShapeRender, ShapedVideoStaysInsideFramesWithFlipsZoomSpeedAndLogo)
{
    // Every mode with a built-in frame in front and behind, flips, zoom, an
    // effect, a changed speed and a logo: ffmpeg must take each graph.
    const QString logo = workspace->workspace.folders.LogoDir + "wide.png";
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "color=c=white:s=200x100", "-frames:v", "1", logo}));
    for (int mode = 0; mode < 4; ++mode) {
        for (int front : {0, 1}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " front " + std::to_string(front));
            RenderSettings settings = Small(mode);
            settings.cbFrame = 2;
            settings.cbVideoFront = front;
            settings.cbFlipVideo = 3;
            settings.tbZoom = 15;
            settings.cbSepia = true;
            settings.tbVideoSpeed = 150;
            settings.edCropLeft = 20;
            const RenderCommand command =
                ComposeRenderCommand(Entry(portrait, 180, 320), false, settings, {{}, {}, logo});
            settings.cbLogo = 1;
            const RenderCommand withLogo =
                ComposeRenderCommand(Entry(portrait, 180, 320), false, settings, {{}, {}, logo});
            // The 200x100 logo keeps its shape inside "50x50".
            EXPECT_TRUE(OptionText(withLogo.arguments).contains("scale=50x25" + pngTail + " [logo]"))
                << OptionText(withLogo.arguments).toStdString();
            const QString output = workspace->path(QString("framed-%1-%2.mp4").arg(mode).arg(front));
            ASSERT_TRUE(RunFfmpeg(withLogo.arguments + QStringList{output}))
                << OptionText(withLogo.arguments).toStdString();
            EXPECT_EQ(GrabFrame(output, 0.3).size(), QSize(outputWidth, outputHeight));
            EXPECT_FALSE(OptionText(command.arguments).contains("[logo]"));
        }
    }
}

TEST_F(ShapeRender, OutputKeepsTheSourceRateAndLength)
{
    struct Case
    {
        const char *name;
        QString source; // lavfi graph
        Rational rate;
        double seconds;
    };
    const Case cases[] = {
        {"ntsc", "testsrc=s=320x180:r=30000/1001:d=1", {30000, 1001}, 1.0},
        {"one_fps", "testsrc=s=320x180:r=1:d=3", {1, 1}, 3.0},
        {"pal", "testsrc=s=320x180:r=25:d=1", {25, 1}, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = workspace->path(QString(c.name) + "-source.mp4");
        ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", c.source, "-c:v", "libx264", "-preset", "ultrafast",
                               "-pix_fmt", "yuv420p", source}));
        VideoEntry entry = Entry(source, 320, 180);
        entry.frameRate = c.rate;
        const QString output = Render(entry, Small(0), c.name);
        EXPECT_NEAR(VideoRate(output), c.rate.Value(), c.rate.Value() * 0.03);
        EXPECT_NEAR(VideoSeconds(output), c.seconds, 0.05 + c.seconds * 0.03);
    }
}

TEST_F(ShapeRender, InterlacedSourceIsDeinterlaced)
{
    // Every frame weaves a white top field with a black bottom field: scaled as
    // it is, the two blend into grey; deinterlaced, the top field makes it white.
    const QString source = workspace->path("interlaced.ts");
    ASSERT_TRUE(
        RunFfmpeg({"-f", "lavfi", "-i",
                   "color=s=352x288:r=50:d=1,geq=lum='if(mod(N,2),16,235)':cb=128:cr=128,"
                   "tinterlace=interleave_top",
                   "-c:v", "mpeg2video", "-flags", "+ilme+ildct", "-top", "1", "-b:v", "4M", source}));
    VideoEntry entry = Entry(source, 352, 288);
    const RenderSettings stretched = Small(3);
    EXPECT_NEAR(MeanGrey(GrabFrame(Render(entry, stretched, "woven"), 0.5)), 125, 25)
        << "a progressive source is scaled as it is";
    entry.fieldOrder = "tt";
    const QString output = Render(entry, stretched, "deinterlaced");
    EXPECT_GT(MeanGrey(GrabFrame(output, 0.5)), 200);
    EXPECT_NEAR(VideoRate(output), 25, 0.75);
    EXPECT_NEAR(VideoSeconds(output), 1, 0.08);
}

TEST_F(ShapeRender, PreviewShowsWhatTheRenderMakesInEveryMode)
{
    // The preview's AVI stream, written to a file instead of the player, and
    // the render at "720p": the picture areas agree at the preview's scale.
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        RenderSettings settings = Small(mode);
        settings.cbRenderScale = 3;  // 720p
        settings.cbPreviewScale = 6; // 240p
        const VideoEntry entry = Entry(portrait, 180, 320);
        const QRect rendered =
            PictureArea(GrabFrame(Render(entry, settings, QString("full%1").arg(mode)), 0.5));
        QStringList preview = ComposeRenderCommand(entry, true, settings, {}).arguments;
        ASSERT_EQ(preview.last(), "-");
        const QString previewFile = workspace->path(QString("preview%1.avi").arg(mode));
        preview.last() = previewFile;
        ASSERT_TRUE(RunFfmpeg(preview));
        const QImage shown = GrabFrame(previewFile, 0.5);
        ASSERT_EQ(shown.size(), QSize(outputWidth, outputHeight));
        const QRect previewed = PictureArea(shown);
        EXPECT_NEAR(previewed.width(), rendered.width() * outputWidth / 1280.0, 3);
        EXPECT_NEAR(previewed.height(), rendered.height() * outputHeight / 720.0, 3);
    }
    // A portrait render previewed at "240p" is shown upright, as large as 240 lines hold.
    RenderSettings portraitOutput = Small(0);
    portraitOutput.cbRenderScale = 8; // "720p Dikey"
    portraitOutput.cbPreviewScale = 6;
    QStringList preview = ComposeRenderCommand(Entry(portrait, 180, 320), true, portraitOutput, {}).arguments;
    const QString previewFile = workspace->path("preview-portrait.avi");
    preview.last() = previewFile;
    ASSERT_TRUE(RunFfmpeg(preview));
    EXPECT_EQ(GrabFrame(previewFile, 0.5).size(), QSize(134, 240));
}

TEST_F(ShapeRender, PortraitOutputPlacesFramePictureFilterAndLogoInItsBox)
{
    // A landscape source rendered at "720p Dikey" with a frame picture, a
    // filter picture and a logo at "Sağ Alt": the frame covers the portrait
    // output, the logo sits in its bottom right corner.
    const QString frame = workspace->path("frame.png"), filter = workspace->path("filter.png"),
                  logo = workspace->path("logo.png");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i",
                           "color=c=white:s=90x160,format=rgba,geq=r=255:g=255:b=255:"
                           "a='255*(1-between(X,W/5,4*W/5)*between(Y,H/5,4*H/5))'",
                           "-frames:v", "1", frame}));
    ASSERT_TRUE(
        RunFfmpeg({"-f", "lavfi", "-i", "color=c=black@0.0:s=64x64,format=rgba", "-frames:v", "1", filter}));
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=100x50", "-frames:v", "1", logo}));
    const QString source = workspace->path("landscape.mp4");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "color=c=blue:s=320x180:r=25:d=1", "-c:v", "libx264",
                           "-preset", "ultrafast", "-pix_fmt", "yuv420p", source}));
    RenderSettings settings = Small(0);
    settings.cbRenderScale = 8; // "720p Dikey"
    settings.cbFilter = 1;
    settings.cbFrame = 5;
    settings.cbLogo = 1;
    settings.cbLogoPosition = 9; // "Sağ Alt"
    const RenderCommand command =
        ComposeRenderCommand(Entry(source, 320, 180), false, settings, {filter, frame, logo});
    EXPECT_TRUE(
        OptionText(command.arguments)
            .contains("[2:v] scale=720x1280" + pngTail + " [frame]; [3:v] scale=50x25" + pngTail + " [logo]"))
        << OptionText(command.arguments).toStdString();
    const QString output = workspace->path("portrait-output.mp4");
    ASSERT_TRUE(RunFfmpeg(command.arguments + QStringList{output}))
        << OptionText(command.arguments).toStdString();
    const QImage picture = GrabFrame(output, 0.5);
    ASSERT_EQ(picture.size(), QSize(720, 1280));
    EXPECT_GT(qGray(picture.pixel(20, 20)), 200) << "the frame's white border covers the corner";
    const QRgb logoPixel = picture.pixel(720 - 10 - 25, 1280 - 10 - 12);
    EXPECT_TRUE(qRed(logoPixel) > 150 && qGreen(logoPixel) < 100) << "the logo in the bottom right corner";
    const QRgb centre = picture.pixel(360, 640);
    EXPECT_TRUE(qBlue(centre) > 150 && qRed(centre) < 100) << "the video in the middle of its box";
}
