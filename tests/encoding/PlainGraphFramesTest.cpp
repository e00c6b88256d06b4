// Without a frame or a still the video is not laid onto a canvas: the graph
// is the plain chain. Its frames must be those the canvas graph made, so both
// graphs of each setting run through the real ffmpeg on tiny clips and their
// decoded frames are compared by checksum (-f framemd5, 8-bit 4:2:0 as the
// encoder takes them), the colour step of the untagged small sources in both.
#include "encoding/CommandBuilder.h"
#include "encoding/FilterGraph.h"
#include "encoding/PngSize.h"
#include "encoding/RenderGeometry.h"
#include "encoding/SourceTraits.h"
#include "tests/support/MediaCheck.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"

#include <QFile>
#include <functional>
#include <future>
#include <gtest/gtest.h>

using namespace MediaCheck;

namespace {

struct Clip
{
    const char *name;
    int width;
    int height;
    const char *pixelFormat;
};

const Clip wide{"wide", 320, 180, "yuv420p"};
const Clip fourThree{"four-three", 240, 180, "yuv420p"};
const Clip portrait{"portrait", 180, 320, "yuv420p"};
const Clip deep{"deep", 320, 180, "yuv422p10le"};

struct Case
{
    const char *name;
    Clip clip;
    std::function<void(RenderSettings &)> change;
    bool plain = true;           // the graph goes without the canvas
    bool holdsLastFrame = false; // a slowed video shows its last frame for its whole length
};

const std::vector<Case> &Cases()
{
    static const std::vector<Case> cases = {
        {"default 16:9", wide, [](RenderSettings &) {}},
        {"4:3 fit", fourThree, [](RenderSettings &) {}},
        {"portrait fit", portrait, [](RenderSettings &) {}},
        {"10-bit 4:2:2", deep, [](RenderSettings &) {}},
        {"Bulanık Kenar", fourThree, [](RenderSettings &s) { s.cbAspectMode = 1; }},
        {"Doldur", portrait, [](RenderSettings &s) { s.cbAspectMode = 2; }},
        {"Uzat", fourThree, [](RenderSettings &s) { s.cbAspectMode = 3; }},
        {"flips", wide, [](RenderSettings &s) { s.cbFlipVideo = 3; }},
        {"effects", fourThree,
         [](RenderSettings &s) {
             s.cbGreyscale = s.cbSepia = s.cbLSD = s.cbVintage = true;
             s.tbContrast = 15;
         }},
        {"Karınca", wide, [](RenderSettings &s) { s.cbBadDream = true; }},
        {"Vignette", portrait, [](RenderSettings &s) { s.cbVignette = true; }},
        {"grey noise", fourThree, [](RenderSettings &s) { s.cbGreyscale = s.cbBadDream = true; }, false},
        {"LSD faster", wide,
         [](RenderSettings &s) {
             s.cbLSD = true;
             s.tbVideoSpeed = 150;
         },
         false},
        {"zoom a pixel short", wide, [](RenderSettings &s) { s.tbZoom = 11; }},
        {"zoom fit", portrait, [](RenderSettings &s) { s.tbZoom = 15; }},
        {"crop", wide,
         [](RenderSettings &s) {
             s.edCropLeft = 40;
             s.edCropTop = 20;
         }},
        {"faster", wide, [](RenderSettings &s) { s.tbVideoSpeed = 150; }},
        {"slower", fourThree, [](RenderSettings &s) { s.tbVideoSpeed = 75; }, true, true},
        {"filter", wide, [](RenderSettings &s) { s.cbFilter = 1; }},
        {"logo", portrait,
         [](RenderSettings &s) {
             s.cbLogo = 1;
             s.cbLogoPosition = 9;
             s.cbLogoScale = "40x30";
         }},
        {"filter and logo", fourThree,
         [](RenderSettings &s) {
             s.cbFilter = 1;
             s.cbLogo = 1;
             s.cbLogoScale = "50x50";
         }},
        {"frame picture", wide, [](RenderSettings &s) { s.cbFrame = 5; }, false},
        {"built-in frame in front", wide,
         [](RenderSettings &s) {
             s.cbFrame = 2;
             s.cbVideoFront = 1;
         },
         false},
    };
    return cases;
}

class PlainGraphFrames : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        workspace = new TestWorkspace(false);
        for (const Clip &clip : {wide, fourThree, portrait, deep}) {
            const QString size = QString::number(clip.width) + 'x' + QString::number(clip.height);
            ASSERT_TRUE(
                RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=30:duration=1", "-c:v",
                           "libx264", "-preset", "ultrafast", "-pix_fmt", clip.pixelFormat, ClipPath(clip)}));
        }
        ASSERT_TRUE(TestMedia::MakePng(workspace->path("filter.png"), 160, 90));
        ASSERT_TRUE(TestMedia::MakePng(workspace->path("logo.png"), 64, 48));
        ASSERT_TRUE(TestMedia::MakePng(workspace->path("frame.png"), 320, 180));
    }
    static void TearDownTestSuite()
    {
        delete workspace;
        workspace = nullptr;
    }

    static QString ClipPath(const Clip &clip) { return workspace->path(QString(clip.name) + ".mp4"); }

    static VideoEntry Entry(const Clip &clip)
    {
        VideoEntry entry;
        entry.Caption = ClipPath(clip);
        entry.seconds = 1;
        entry.audioStreams.clear();
        entry.width = clip.width;
        entry.height = clip.height;
        entry.frameRate = {30, 1};
        entry.colour.pixelFormat = clip.pixelFormat;
        return entry;
    }

    static OverlayPicturePaths Pictures()
    {
        return {workspace->path("filter.png"), workspace->path("frame.png"), workspace->path("logo.png")};
    }

    static inline TestWorkspace *workspace = nullptr;
};

// The value after an option of the command.
QString ValueOf(const QStringList &arguments, const QString &option)
{
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

QStringList Inputs(const QStringList &arguments)
{
    QStringList inputs;
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == "-i")
            inputs << "-i" << arguments.at(i + 1);
    }
    return inputs;
}

// The frame lines of the graph's output: timestamps, size and checksum.
QStringList Frames(const QStringList &inputs, const QString &graph, const QString &label, const QString &file)
{
    if (!RunFfmpeg(inputs + QStringList{"-filter_complex", graph, "-map", label, "-pix_fmt", "yuv420p", "-f",
                                        "framemd5", file}))
        return {};
    QFile text(file);
    if (!text.open(QIODevice::ReadOnly))
        return {};
    QStringList frames;
    for (const QString &line : QString::fromUtf8(text.readAll()).split('\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith('#'))
            frames << line;
    }
    return frames;
}

struct Outcome
{
    QString name;
    QString plainGraph;
    QStringList plainFrames;
    QStringList canvasFrames;
    bool plainRan = false;
};

} // namespace

TEST_F(PlainGraphFrames, ThePlainGraphGivesTheCanvasGraphsFrames)
{
    std::vector<Outcome> outcomes(Cases().size());
    const auto run = [&outcomes](int i) {
        const Case &c = Cases()[size_t(i)];
        RenderSettings settings;
        settings.cbRenderScale = 6; // 240p: 426x240
        settings.cbBitrate = "300";
        c.change(settings);
        const VideoEntry entry = Entry(c.clip);
        const RenderCommand command = ComposeRenderCommand(entry, false, settings, Pictures());
        const RenderGeometry geometry = ComputeRenderGeometry(settings, false, PngSize(Pictures().logo));
        const FilterGraph canvas = BuildCanvasGraph(settings, false, geometry, DescribeSource(entry));
        const QString canvasText = canvas.text;
        Outcome &outcome = outcomes[size_t(i)];
        outcome.name = c.name;
        outcome.plainGraph = ValueOf(command.arguments, "-filter_complex");
        if (!c.plain) {
            // A frame keeps the canvas, so its graph is the canvas graph itself.
            outcome.canvasFrames << canvasText;
            outcome.plainFrames << outcome.plainGraph;
            return;
        }
        const QString file = workspace->path(QString::number(i));
        outcome.plainRan = !outcome.plainGraph.startsWith("color=");
        outcome.plainFrames = Frames(Inputs(command.arguments), outcome.plainGraph,
                                     ValueOf(command.arguments, "-map"), file + "-plain.txt");
        outcome.canvasFrames =
            Frames(Inputs(command.arguments), canvasText, "[base" + QString::number(canvas.lastLabel) + ']',
                   file + "-canvas.txt");
    };
    // The cases are independent ffmpeg runs of a second each: side by side.
    std::vector<std::future<void>> runs;
    for (size_t i = 0; i < outcomes.size(); ++i)
        runs.push_back(std::async(std::launch::async, run, int(i)));
    for (std::future<void> &r : runs)
        r.get();

    for (size_t i = 0; i < outcomes.size(); ++i) {
        const Case &c = Cases()[i];
        const Outcome &o = outcomes[i];
        SCOPED_TRACE(o.name.toStdString() + ": " + o.plainGraph.toStdString());
        EXPECT_EQ(o.plainRan, c.plain);
        ASSERT_FALSE(o.canvasFrames.isEmpty());
        QStringList plain = o.plainFrames;
        if (c.holdsLastFrame) {
            // The canvas ended where the slowed video's last frame began, so
            // that frame never showed; the plain chain shows it for its
            // length: one or two frames more at the end, all else the same.
            EXPECT_GT(plain.size(), o.canvasFrames.size());
            EXPECT_LE(plain.size(), o.canvasFrames.size() + 100 / 75 + 1);
            plain = plain.mid(0, o.canvasFrames.size());
        }
        EXPECT_EQ(plain.join('\n').toStdString(), o.canvasFrames.join('\n').toStdString());
    }
}

// Matroska keeps times in milliseconds: at 30 fps every third frame lies just
// after its moment. Each source frame must still show once, none twice.
TEST_F(PlainGraphFrames, AMillisecondTimedSourceShowsEveryFrameOnce)
{
    const QString source = workspace->path("thirty.mkv");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=1", "-c:v", "libx264",
                           "-preset", "ultrafast", "-pix_fmt", "yuv420p", source}));
    VideoEntry entry = Entry(wide);
    entry.Caption = source;
    RenderSettings settings;
    settings.cbRenderScale = 6;
    const RenderCommand command = ComposeRenderCommand(entry, false, settings, Pictures());
    const QStringList frames =
        Frames(Inputs(command.arguments), ValueOf(command.arguments, "-filter_complex"),
               ValueOf(command.arguments, "-map"), workspace->path("thirty.txt"));
    ASSERT_EQ(frames.size(), 30);
    QStringList checksums;
    for (const QString &frame : frames)
        checksums << frame.section(',', -1).trimmed();
    checksums.removeDuplicates();
    EXPECT_EQ(checksums.size(), 30);
}
