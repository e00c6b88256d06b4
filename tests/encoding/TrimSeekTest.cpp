// A start cut seeks the source before it is read. Each trimmed command runs
// beside the command as it was before, whose -ss cut the re-timed output
// instead, on a clip with sound, subtitles and chapters (one key frame only,
// so the seek lands well before the start): the first and last frames agree
// within one frame, and the sound, the subtitles and the chapters keep their
// times. The video is written losslessly, so frames compare by checksum.
#include "encoding/CommandBuilder.h"
#include "encoding/NumberFormat.h"
#include "tests/support/MediaCheck.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"

#include <QFile>
#include <cmath>
#include <future>
#include <gtest/gtest.h>

using namespace MediaCheck;

namespace {

struct Case
{
    const char *name;
    int start, end, speed, frame;
};

const Case cases[] = {
    {"start", 1, 0, 100, 0},      {"start and end", 1, 1, 100, 0},  {"faster", 1, 0, 200, 0},
    {"slower, end", 1, 1, 50, 0}, {"built-in frame", 1, 0, 100, 2},
};

// What is compared of one output.
struct Look
{
    QStringList frames;     // checksums of the decoded frames
    double audioStart = -1; // the sound's first timestamp
    double audioSeconds = 0;
    QStringList subtitleTimes; // of the first subtitle stream's packets
    QStringList chapterStarts;
};

QStringList Values(const QString &probe)
{
    QStringList values;
    for (const QString &line : probe.split('\n', Qt::SkipEmptyParts))
        values << line.section('=', 1);
    return values;
}

Look LookAt(const QString &path)
{
    Look look;
    const QString sums = path + ".md5";
    if (RunFfmpeg({"-i", path, "-map", "0:v", "-f", "framemd5", sums})) {
        QFile file(sums);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
                if (!line.startsWith('#'))
                    look.frames << line.section(',', -1).trimmed();
            }
        }
    }
    look.audioStart = StreamValue(path, "a:0", "start_time").toDouble();
    look.audioSeconds = StreamValue(path, "a:0", "duration").toDouble();
    if (look.audioSeconds <= 0)
        look.audioSeconds = FileSeconds(path) - look.audioStart;
    const QStringList packets = Values(TestMedia::Probe(path, "packet=stream_index,pts_time"));
    for (qsizetype i = 0; i + 1 < packets.size(); i += 2) {
        if (packets.at(i) == "2")
            look.subtitleTimes << packets.at(i + 1);
    }
    look.chapterStarts = Values(TestMedia::Probe(path, "chapter=start_time"));
    return look;
}

// Today's command as it was: the start cut as -ss on the output, in output
// seconds, after the graph has re-timed the video.
QStringList CutFromTheOutput(QStringList arguments, const Case &c)
{
    for (const QString option : {"-ss", "-copypriorss"}) {
        for (qsizetype at = arguments.indexOf(option); at >= 0; at = arguments.indexOf(option))
            arguments.remove(at, 2);
    }
    const qsizetype bitrate = arguments.indexOf("-b:v");
    arguments.insert(bitrate, "-ss");
    arguments.insert(bitrate + 1, FractionText(static_cast<long double>(c.start) * 100 / c.speed));
    return arguments;
}

bool Near(const QStringList &first, const QStringList &second, double within)
{
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (std::abs(first.at(i).toDouble() - second.at(i).toDouble()) > within)
            return false;
    }
    return true;
}

// Whether the first (or last) frames of two outputs are the same picture,
// or one frame of the source apart: up to `step` output frames, as a slowed
// video shows each source frame several times.
bool WithinOneFrame(const QStringList &a, const QStringList &b, bool atEnd, int step)
{
    if (a.size() <= step || b.size() <= step)
        return false;
    const auto at = [atEnd](const QStringList &frames, int i) {
        return atEnd ? frames.at(frames.size() - 1 - i) : frames.at(i);
    };
    for (int i = 0; i <= step; ++i) {
        if (at(a, 0) == at(b, i) || at(a, i) == at(b, 0))
            return true;
    }
    return false;
}

} // namespace

TEST(TrimSeek, TheSeekingCommandKeepsTheFramesSoundSubtitlesAndChaptersOfTheCut)
{
    TestWorkspace workspace(false);
    const QString srt = workspace.path("talk.srt");
    const QString chapters = workspace.path("chapters.txt");
    {
        QFile file(srt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n00:00:02,500 --> 00:00:03,000\nmerhaba\n");
        QFile meta(chapters);
        ASSERT_TRUE(meta.open(QIODevice::WriteOnly));
        meta.write(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2500\ntitle=a\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2500\nEND=4000\ntitle=b\n");
    }
    const QString clip = workspace.path("clip.mkv");
    ASSERT_TRUE(RunFfmpeg({"-f",
                           "lavfi",
                           "-i",
                           "testsrc2=size=320x180:rate=30:duration=4",
                           "-f",
                           "lavfi",
                           "-i",
                           "sine=duration=4",
                           "-i",
                           srt,
                           "-f",
                           "ffmetadata",
                           "-i",
                           chapters,
                           "-map",
                           "0",
                           "-map",
                           "1",
                           "-map",
                           "2",
                           "-map_chapters",
                           "3",
                           "-c:v",
                           "libx264",
                           "-preset",
                           "ultrafast",
                           "-pix_fmt",
                           "yuv420p",
                           "-c:a",
                           "aac",
                           "-c:s",
                           "srt",
                           clip}));

    VideoEntry entry;
    entry.Caption = clip;
    entry.seconds = 4;
    entry.width = 320;
    entry.height = 180;
    entry.frameRate = {30, 1};
    entry.colour.pixelFormat = "yuv420p";
    entry.audioStreams = {{"aac"}};
    entry.subtitleCodecs = {"subrip"};

    struct Pair
    {
        Look seeking, cutting;
        QStringList arguments;
    };
    const auto run = [&](const Case &c) {
        RenderSettings settings;
        settings.cbRenderScale = 6; // 240p
        settings.cbBitrate = "300";
        settings.cbExtension = "mkv";
        settings.edTimeStart = c.start;
        settings.edTimeEnd = c.end;
        settings.tbVideoSpeed = c.speed;
        settings.cbFrame = c.frame;
        const RenderCommand command = ComposeRenderCommand(entry, false, settings, {});
        const QString name = workspace.path(QString(c.name).replace(' ', '_').replace(',', '_'));
        // Lossless video, so the frames themselves are compared.
        const QStringList lossless{"-c:v", "ffv1"};
        Pair pair;
        pair.arguments = command.arguments;
        if (RunFfmpeg(command.arguments + lossless + QStringList{name + "-seek.mkv"}))
            pair.seeking = LookAt(name + "-seek.mkv");
        if (RunFfmpeg(CutFromTheOutput(command.arguments, c) + lossless + QStringList{name + "-cut.mkv"}))
            pair.cutting = LookAt(name + "-cut.mkv");
        return pair;
    };
    std::vector<std::future<Pair>> runs;
    for (const Case &c : cases)
        runs.push_back(std::async(std::launch::async, run, c));

    for (size_t i = 0; i < runs.size(); ++i) {
        const Case &c = cases[i];
        const Pair pair = runs[i].get();
        SCOPED_TRACE(std::string(c.name) + ": " + pair.arguments.join(' ').toStdString());
        // The source is read from the start cut on, the second reading of a
        // built-in frame as well.
        EXPECT_EQ(pair.arguments.count("-ss"), c.frame ? 2 : 1);
        EXPECT_EQ(pair.arguments.indexOf("-ss"), 0);
        const Look &now = pair.seeking;
        const Look &before = pair.cutting;
        ASSERT_FALSE(before.frames.isEmpty());
        ASSERT_FALSE(now.frames.isEmpty());
        const int step = (100 + c.speed - 1) / c.speed;
        EXPECT_LE(std::abs(now.frames.size() - before.frames.size()), step)
            << now.frames.size() << " " << before.frames.size();
        EXPECT_TRUE(WithinOneFrame(now.frames, before.frames, false, step));
        EXPECT_TRUE(WithinOneFrame(now.frames, before.frames, true, step));
        // The sound starts with the picture and lasts as long as before.
        EXPECT_NEAR(now.audioStart, before.audioStart, 0.05);
        EXPECT_NEAR(now.audioSeconds, before.audioSeconds, 0.1);
        if (c.speed == 100)
            EXPECT_FALSE(now.subtitleTimes.isEmpty());
        EXPECT_TRUE(Near(now.subtitleTimes, before.subtitleTimes, 0.05))
            << now.subtitleTimes.join(' ').toStdString() << " / "
            << before.subtitleTimes.join(' ').toStdString();
        // Chapters keep the source's times less the cut (at 2.5 s in the
        // source), as they did at normal speed; they are not re-timed.
        EXPECT_TRUE(Near(now.chapterStarts, {"0", "1.5"}, 0.05)) << now.chapterStarts.join(' ').toStdString();
        if (c.speed == 100)
            EXPECT_TRUE(Near(now.chapterStarts, before.chapterStarts, 0.05))
                << before.chapterStarts.join(' ').toStdString();
    }
}
