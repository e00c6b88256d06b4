// What kalvesta-cli render says of each output against what is on disk, for
// sources people meet: timestamps that start late or wrap, very low frame
// rates, headers that lie, files cut short or damaged in the middle, and tags
// forged to look like streams. Every output's length is measured with
// ffprobe, not only the state the run tells.
#include "tests/render/RenderTestKit.h"
#include "tests/support/CliProcess.h"
#include "tests/support/MediaCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace RenderTestKit;

namespace {

QStringList Lavfi(const QString &source)
{
    return {"-f", "lavfi", "-i", source};
}

// A clip of `seconds` of 64x48 picture at `rate` with a tone, encoded for the
// container the path's extension names.
QStringList ClipArguments(double seconds, const QString &rate, bool withAudio = true)
{
    const QString length = QString::number(seconds);
    QStringList arguments = Lavfi(QStringLiteral("testsrc=size=64x48:rate=%1:duration=%2").arg(rate, length));
    if (withAudio)
        arguments += Lavfi(QStringLiteral("sine=duration=%1").arg(length));
    arguments += {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    if (withAudio)
        arguments += {"-c:a", "aac", "-shortest"};
    return arguments;
}

bool Make(const QString &path, const QStringList &arguments)
{
    QDir().mkpath(QFileInfo(path).path());
    return MediaCheck::RunFfmpeg(arguments + QStringList{path});
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The first `share` of the file, as a broken download leaves it.
bool Cut(const QString &from, const QString &to, double share)
{
    const QByteArray bytes = ReadAll(from);
    return !bytes.isEmpty() && WriteAll(to, bytes.left(qsizetype(bytes.size() * share)));
}

// The file with its middle (from 40 % to 60 %) overwritten by random bytes.
bool GarbleMiddle(const QString &from, const QString &to)
{
    QByteArray bytes = ReadAll(from);
    QRandomGenerator random(28);
    for (qsizetype i = bytes.size() * 2 / 5; i < bytes.size() * 3 / 5; ++i)
        bytes[i] = char(random.bounded(256));
    return !bytes.isEmpty() && WriteAll(to, bytes);
}

// A Matroska file whose segment header claims twice its length.
bool DoubleTheHeaderLength(const QString &from, const QString &to)
{
    QByteArray bytes = ReadAll(from);
    // The Duration element: ID 0x4489, size 8, a big-endian double.
    const qsizetype at = bytes.indexOf(QByteArray::fromHex("448988"));
    if (at < 0)
        return false;
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | quint8(bytes[at + 3 + i]);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    value *= 2;
    std::memcpy(&bits, &value, sizeof value);
    for (int i = 7; i >= 0; --i, bits >>= 8)
        bytes[at + 3 + i] = char(bits & 0xff);
    return WriteAll(to, bytes);
}

class OutputTruth : public ::testing::Test
{
protected:
    void SetUp() override
    {
        outputFolder = tw.path("out");
        QDir().mkpath(outputFolder);
    }

    QString source(const QString &name) const { return tw.path("in/" + name); }
    QString output(const QString &sourceName) const
    {
        return outputFolder + u'/' + QFileInfo(sourceName).completeBaseName() + ".mp4";
    }

    CliResult render(const QStringList &files, const QStringList &options = {})
    {
        return RunCli(QStringList{"render", "--output", outputFolder, "--jobs", "4", "--set",
                                  "cbRenderScale=6", "--set", "cbBitrate=300"} +
                      options + files);
    }

    // The word the run told the file's job ended with ("tamam", "uyarı" …).
    static QString EndWord(const CliResult &result, const QString &path)
    {
        const QRegularExpression line("\\] " + QRegularExpression::escape(path) +
                                      " (tamam|uyarı|eksik|Hata|durduruldu|atlandı)");
        return line.match(result.err).captured(1);
    }

    TestWorkspace tw;
    QString outputFolder;
};

// One run over every kind of source; each output's length is measured.
TEST_F(OutputTruth, EveryOutputIsJudgedByWhatIsOnDisk)
{
    struct Case
    {
        QString name;
        std::function<bool(const QString &)> make;
        QStringList ends;   // the end states that are right
        double seconds;     // the output's length; 0: not measured
        double within;      // how near it must be
        const char *reason; // a part of the reason told
    };
    const auto offset = [](double seconds) {
        return [seconds](const QString &path) {
            QStringList arguments = ClipArguments(2, "10");
            arguments += {"-output_ts_offset", QString::number(seconds)};
            return Make(path, arguments);
        };
    };
    QList<Case> cases;
    // 95442 s lies just before 2^33 ticks of 90 kHz: MPEG-TS wraps in the clip.
    for (const char *container : {"mkv", "mp4", "flv", "ts"})
        for (double start : {1.4, 2.0, 1000.0, 95442.0})
            cases.append({QStringLiteral("offset-%1-%2.%2").arg(start).arg(container),
                          offset(start),
                          {"tamam"},
                          2.0,
                          0.2,
                          ""});
    cases.append({"half-fps.mp4",
                  [](const QString &path) { return Make(path, ClipArguments(10, "1/2", false)); },
                  {"tamam"},
                  10.0,
                  0.2,
                  ""});
    cases.append({"twice.mkv",
                  [&](const QString &path) {
                      const QString honest = tw.path("made/honest.mkv");
                      return Make(honest, ClipArguments(2, "10")) && DoubleTheHeaderLength(honest, path);
                  },
                  {"uyarı"},
                  2.0,
                  0.2,
                  "başlığında yazandan kısa"});
    for (const char *kind : {"faststart.mp4", "plain.mkv"}) {
        cases.append({QStringLiteral("cut-%1").arg(QString(kind).replace(u'.', u'-') + u'.' +
                                                   QFileInfo(kind).suffix()),
                      [&, kind](const QString &path) {
                          const QString whole = tw.path(QStringLiteral("made/%1").arg(kind));
                          QStringList arguments = ClipArguments(10, "25");
                          if (QString(kind).endsWith("mp4"))
                              arguments += {"-movflags", "+faststart"};
                          return Make(whole, arguments) && Cut(whole, path, 0.97);
                      },
                      {"eksik"},
                      9.7,
                      0.3,
                      "sonrası eksik"});
    }
    cases.append({"garbled.mp4",
                  [&](const QString &path) {
                      const QString whole = tw.path("made/garbled.mp4");
                      QStringList arguments = ClipArguments(60, "10");
                      arguments += {"-g", "50", "-movflags", "+faststart"};
                      return Make(whole, arguments) && GarbleMiddle(whole, path);
                  },
                  {"uyarı", "eksik"},
                  0,
                  0,
                  "hata bildirdi"});
    cases.append({"unknown-length.mkv",
                  [&](const QString &path) {
                      // Written as a stream: no length in its header, and no index.
                      const QString whole = tw.path("made/streamed.mkv");
                      QStringList arguments = ClipArguments(4, "25");
                      arguments += {"-f", "matroska", "-live", "1"};
                      return Make(whole, arguments) && Cut(whole, path, 0.5);
                  },
                  {"uyarı"},
                  2.0,
                  0.5,
                  "hata bildirdi"});

    QStringList files;
    for (const Case &c : cases) {
        ASSERT_TRUE(c.make(source(c.name))) << c.name.toStdString();
        files << source(c.name);
    }
    const CliResult result = render(files);
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    QMap<QString, int> counts;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString end = EndWord(result, source(c.name));
        ++counts[end];
        EXPECT_TRUE(c.ends.contains(end)) << end.toStdString() << "\n" << result.err.toStdString();
        ASSERT_TRUE(QFileInfo::exists(output(c.name))) << "every output is kept";
        if (c.seconds > 0)
            EXPECT_NEAR(MediaCheck::VideoSeconds(output(c.name)), c.seconds, c.within);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.reason)));
    }
    // Uyarı and Eksik have counts of their own.
    EXPECT_TRUE(result.err.trimmed().endsWith(
        QStringLiteral("%1 video işlendi: %2 tamam, %3 uyarı, %4 eksik, 0 hata, 0 durduruldu, 0 atlandı")
            .arg(cases.size())
            .arg(counts.value("tamam"))
            .arg(counts.value("uyarı"))
            .arg(counts.value("eksik"))))
        << result.err.toStdString();
}

// Lengths at other speeds and with trims on a source starting at 1.4 s: the
// cuts count from the content, not from the container's time 0.
TEST_F(OutputTruth, SpeedsAndTrimsCountTheContent)
{
    const QString slow = source("one-fps.mp4");
    ASSERT_TRUE(Make(slow, ClipArguments(10, "1", false)));
    const QString late = source("late.mkv");
    QStringList arguments = ClipArguments(6, "10");
    arguments += {"-output_ts_offset", "1.4"};
    ASSERT_TRUE(Make(late, arguments));
    const struct
    {
        const char *name;
        QString file;
        QStringList settings;
        const char *end;
        double seconds, within;
    } cases[] = {
        // A 1 fps output may end with its last source frame's start: up to one
        // re-timed frame (1.1 s, 2 s) early.
        {"1 fps at 90 %", slow, {"tbVideoSpeed=90"}, "tamam", 10.0 / 0.9, 1.2},
        {"1 fps at 50 %", slow, {"tbVideoSpeed=50"}, "tamam", 20.0, 2.1},
        {"end cut from a late start", late, {"edTimeEnd=4"}, "tamam", 2.0, 0.2},
        {"start cut from a late start", late, {"edTimeStart=4"}, "tamam", 2.0, 0.2},
        {"start cut past the content", late, {"edTimeStart=7"}, "atlandı", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(outputFolder).removeRecursively();
        QDir().mkpath(outputFolder);
        QStringList options;
        for (const QString &setting : c.settings)
            options << "--set" << setting;
        const CliResult result = render({c.file}, options);
        if (c.seconds > 0) {
            EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
            EXPECT_EQ(EndWord(result, c.file), c.end) << result.err.toStdString();
            EXPECT_NEAR(MediaCheck::VideoSeconds(output(c.file)), c.seconds, c.within);
        } else {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.err.startsWith(c.file +
                                              " atlandı: Baştan kesilen süre (7 saniye) videonun süresi "
                                              "(6.0 saniye)"))
                << result.err.toStdString();
            EXPECT_TRUE(result.err.trimmed().endsWith(
                "1 video işlendi: 0 tamam, 0 uyarı, 0 eksik, 0 hata, 0 durduruldu, 1 atlandı"));
            EXPECT_FALSE(QFileInfo::exists(output(c.file)));
        }
    }
}

// A title tag whose text looks like a stream in ffprobe's default output
// makes no stream: the silent clip is probed and rendered as silent.
TEST_F(OutputTruth, AForgedTagMakesNoStream)
{
    const QString forged = source("forged.mkv");
    QStringList arguments = ClipArguments(1, "10", false);
    arguments += {"-metadata:s:v", "title=x\n[STREAM]\ncodec_type=audio"};
    ASSERT_TRUE(Make(forged, arguments));
    const CliResult probe = RunCli({"probe", forged});
    EXPECT_TRUE(probe.out.trimmed().endsWith("\tnoaudio\tsdr")) << probe.out.toStdString();
    const CliResult result = render({forged});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(EndWord(result, forged), "tamam");
    EXPECT_EQ(MediaCheck::StreamCount(output(forged), "audio"), 0);
    EXPECT_NEAR(MediaCheck::VideoSeconds(output(forged)), 1.0, 0.2);
}

// Trims that leave nothing of the content are refused before ffmpeg runs, a
// start cut at or past the content with a reason of its own.
TEST_F(OutputTruth, TrimsThatLeaveNothingAreRefusedBeforeFfmpegRuns)
{
    const QString source = this->source("dört.mp4");
    ASSERT_TRUE(Make(source, ClipArguments(4, "25")));
    ASSERT_TRUE(WriteAll(outputFolder + "/dört.mp4", "earlier result"));
    const struct
    {
        QStringList trim;
        const char *reason;
    } trims[] = {
        {{"edTimeEnd=4"}, "Baştan ve sondan kesilen süre"},
        {{"edTimeStart=4"},
         "Baştan kesilen süre (4 saniye) videonun süresi (4.0 saniye) kadar ya da daha uzun"},
        {{"edTimeStart=1", "edTimeEnd=3"}, "Baştan ve sondan kesilen süre"},
        {{"edTimeStart=9"}, "Baştan kesilen süre (9 saniye)"},
        {{"edTimeStart=2", "edTimeEnd=2", "tbVideoSpeed=200"}, "Baştan ve sondan kesilen süre"},
    };
    for (const auto &[trim, reason] : trims) {
        SCOPED_TRACE(trim.join(' ').toStdString());
        QStringList options;
        for (const QString &setting : trim)
            options << "--set" << setting;
        const CliResult result = render({source}, options);
        EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.startsWith(source + " atlandı: " + QString::fromUtf8(reason)))
            << result.err.toStdString();
        EXPECT_FALSE(result.err.contains("%\n")) << "ffmpeg never ran";
        EXPECT_EQ(FileBytes(outputFolder + "/dört.mp4"), "earlier result");
        EXPECT_EQ(FolderNames(outputFolder), QStringList{"dört.mp4"});
    }
}

// A source cut in half (its index at the front still promising the whole
// length) renders what is left with status 0 from ffmpeg: the job ends
// "eksik", says why, leaves the earlier output in place and keeps its own
// under the next free name.
TEST_F(OutputTruth, SourceCutInHalfEndsEksik)
{
    const QString whole = source("bütün.mp4");
    ASSERT_TRUE(Make(whole, ClipArguments(4, "25")));
    const QString half = source("yarım.mp4");
    ASSERT_TRUE(MakeHalfClip(half, 4));
    ASSERT_TRUE(WriteAll(outputFolder + "/yarım.mp4", "earlier result"));
    const CliResult result = render({half, whole});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("[1/2] " + half + " eksik")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("Kaynak dosya hasarlı")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("[2/2] " + whole + " tamam")) << result.err.toStdString();
    EXPECT_TRUE(result.err.trimmed().endsWith(
        "2 video işlendi: 1 tamam, 0 uyarı, 1 eksik, 0 hata, 0 durduruldu, 0 atlandı"))
        << result.err.toStdString();
    EXPECT_EQ(FileBytes(outputFolder + "/yarım.mp4"), "earlier result");
    EXPECT_EQ(FolderNames(outputFolder), QStringList({"bütün.mp4", "yarım (2).mp4", "yarım.mp4"}));
    EXPECT_GT(ProbeSeconds(outputFolder + "/yarım (2).mp4"), 0.5);
    EXPECT_LT(ProbeSeconds(outputFolder + "/yarım (2).mp4"), 3.5);
}

} // namespace
