/*
 * Checks the predicted size of rendered output from the bottom up: which sound encoders a setting
 * leads to and the kbps they add, then the bytes of one job, then a whole run with its output
 * names and free space, and last the texts shown to the user. The two sound tests compare the
 * estimate with the arguments ComposeRenderCommand builds from the same settings and source, so a
 * change to the command's sound handling that the estimate does not follow makes them fail.
 * Expected sizes are written as sums, rate × 125 × seconds plus the container's share, since 1
 * kbps is 125 bytes a second.
 */
#include "render/SizeEstimate.h"
#include "encoding/CommandBuilder.h"
#include "render/OutputClaim.h"
#include "render/OutputSwap.h"
#include "render/RunEstimate.h"
#include "tests/render/RenderTestKit.h"
#include "tests/support/TestWorkspace.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace RenderTestKit;

namespace {

// The clip's length stays at 5 seconds whatever the test. Size tests vary the length through the
// job instead, see JobOf.
VideoEntry Source(const QList<AudioStream> &audio)
{
    VideoEntry entry{QStringLiteral("/videolar/klip.mp4")};
    entry.seconds = 5;
    entry.width = 320;
    entry.height = 240;
    entry.frameRate = {25, 1};
    entry.audioStreams = audio;
    return entry;
}

// The size follows expectedSeconds and not the source's own length: 2.5 here halves the estimate
// although the entry still says 5 seconds.
RenderJob JobOf(double seconds)
{
    RenderJob job{QStringLiteral("/videolar/klip.mp4"), {}, QStringLiteral("/çıktı/klip.mp4")};
    job.expectedSeconds = seconds;
    return job;
}

// The sound's rate follows what the command does with each track: a copied
// track counts its own rate (a guess, marked, where the probe read none), an
// encoded one ffmpeg's default rate for its channels, a re-timed one LAME's.
TEST(SizeEstimate, TheSoundCountsAsTheCommandMakesIt)
{
    const AudioStream aac160{"aac", 2, 160000};
    const struct
    {
        const char *name;
        QString container;
        int speed;
        QList<AudioStream> audio;
        // One name per sound track of the output, in track order. Re-timing to another speed keeps
        // the first track alone, so two sources then give one name.
        QStringList encoders;
        // The sum over the output's tracks. In "two tracks" the copied one counts its own 160 and
        // the encoded one 128, giving 288; the 1536 kbps of the PCM source play no part. For webm
        // the stereo track counts 96 as Opus and the mono one 64, giving 160.
        double kbps;
        bool approximate;
    } cases[] = {
        {"no sound", "mp4", 100, {}, {}, 0, false},
        {"copied with its rate", "mp4", 100, {aac160}, {"copy"}, 160, false},
        {"copied, rate unknown", "mkv", 100, {{"aac", 2, 0}}, {"copy"}, 128, true},
        {"copied into avi", "avi", 100, {aac160}, {"copy"}, 160, false},
        {"encoded for avi", "avi", 100, {{"opus", 2, 0}}, {"libmp3lame"}, 128, false},
        {"mono encoded for avi", "avi", 100, {{"opus", 1, 0}}, {"libmp3lame"}, 64, false},
        {"mono encoded as AAC", "mp4", 100, {{"pcm_s16le", 1, 768000}}, {"aac"}, 69, false},
        {"5.1 encoded as AAC", "flv", 100, {{"opus", 6, 0}}, {"aac"}, 384, true},
        {"channels unknown", "flv", 100, {{"opus", 0, 0}}, {"aac"}, 128, true},
        {"two tracks", "mp4", 100, {aac160, {"pcm_s16le", 2, 1536000}}, {"copy", "aac"}, 288, false},
        {"re-timed: the first track", "mp4", 200, {aac160, aac160}, {"libmp3lame"}, 128, false},
        {"Vorbis copied into webm", "webm", 100, {{"vorbis", 2, 112000}}, {"copy"}, 112, false},
        {"encoded as Opus for webm",
         "webm",
         100,
         {aac160, {"aac", 1, 0}},
         {"libopus", "libopus"},
         160,
         false},
        {"re-timed as Opus in webm", "webm", 200, {aac160}, {"libopus"}, 96, false},
    };
    for (const auto &c : cases) {
        RenderSettings settings;
        settings.cbExtension = c.container;
        settings.tbVideoSpeed = c.speed;
        const VideoEntry source = Source(c.audio);
        EXPECT_EQ(OutputAudioEncoders(settings, source), c.encoders) << c.name;
        // SoundKbps reports through this reference. It starts at false for each row, so a guess in
        // one row cannot show up in the next.
        bool approximate = false;
        EXPECT_DOUBLE_EQ(SoundKbps(settings, source, approximate), c.kbps) << c.name;
        EXPECT_EQ(approximate, c.approximate) << c.name;
        // The encoders are the command's own.
        const QStringList arguments = ComposeRenderCommand(source, false, settings, {}).arguments;
        // This proves presence only: two equal names are met by one argument. Their number and
        // order are pinned by the comparison with c.encoders above.
        for (const QString &encoder : c.encoders)
            EXPECT_TRUE(arguments.contains(encoder)) << c.name << " " << arguments.join(' ').toStdString();
    }
}

// "Ses" and "Ses Düzeyi Eşitle": a codec chosen or a levelled track counts
// at "audio-bitrate", "Yok" counts nothing.
TEST(SizeEstimate, TheSoundChoicesCountAtTheirRate)
{
    const AudioStream aac160{"aac", 2, 160000};
    const struct
    {
        const char *name;
        const char *container;
        // As the rows use them, audio 0 leaves the codec to the container, 1 is AAC, 2 Opus, 3 MP3
        // and 4 no sound; loudness 0 leaves the level alone.
        int audio, loudness, speed;
        QStringList encoders;
        double kbps;
    } cases[] = {
        {"AAC chosen", "mp4", 1, 0, 100, {"aac", "aac"}, 192},
        {"MP3 re-timed: the first track", "mp4", 3, 0, 150, {"libmp3lame"}, 96},
        {"Opus", "mkv", 2, 0, 100, {"libopus", "libopus"}, 192},
        {"none", "mp4", 4, 0, 100, {}, 0},
        {"levelled: encoded in the container's codec", "avi", 0, 1, 100, {"libmp3lame", "libmp3lame"}, 192},
        {"levelled at another speed: every track", "mp4", 0, 2, 150, {"aac", "aac"}, 192},
    };
    for (const auto &c : cases) {
        RenderSettings settings;
        settings.cbExtension = QString::fromLatin1(c.container);
        settings.cbAudio = c.audio;
        settings.cbLoudness = c.loudness;
        settings.tbVideoSpeed = c.speed;
        // Differs from the tracks' own 160, so a copied track would show. Both tracks encoded give
        // 2 × 96 = 192; re-timing without levelling keeps one, hence 96.
        settings.cbAudioBitrate = "96";
        const VideoEntry source = Source({aac160, aac160});
        EXPECT_EQ(OutputAudioEncoders(settings, source), c.encoders) << c.name;
        bool approximate = false;
        EXPECT_DOUBLE_EQ(SoundKbps(settings, source, approximate), c.kbps) << c.name;
        const QStringList arguments = ComposeRenderCommand(source, false, settings, {}).arguments;
        for (const QString &encoder : c.encoders)
            EXPECT_TRUE(arguments.contains(encoder)) << c.name << " " << arguments.join(' ').toStdString();
        // With no sound in the output the command must not carry a sound bitrate either.
        EXPECT_EQ(arguments.contains("-b:a"), c.kbps > 0) << c.name;
    }
}

// (video + sound) × seconds + the container's part; an unknown length gives
// an unknown size. Bitrate mode is exact today.
TEST(SizeEstimate, RatesTimesTheLengthPlusTheContainer)
{
    RenderSettings settings;
    settings.cbBitrate = QStringLiteral("800");
    EXPECT_FALSE(SizeIsApproximate(settings));
    const VideoEntry source = Source({{"aac", 2, 160000}});
    const struct
    {
        QString container;
        double seconds;
        // The container's part is a fixed number of bytes plus some per second. For 5 seconds of
        // mp4: 960 × 125 × 5 = 600000, plus 1600 + 2800, gives 604400. A length of 0 means unknown
        // and gives -1.
        qint64 bytes;
    } cases[] = {
        {"mp4", 5, (800 + 160) * 125 * 5 + 1600 + 560 * 5},
        {"mkv", 5, (800 + 160) * 125 * 5 + 970 + 510 * 5},
        {"mp4", 2.5, (800 + 160) * 125 * 5 / 2 + 1600 + 560 * 5 / 2},
        {"avi", 5, (800 + 160) * 125 * 5 + 10100 + 1760 * 5},
        {"mp4", 0, -1},
    };
    for (const auto &c : cases) {
        settings.cbExtension = c.container;
        const SizeEstimate size = EstimateJobSize(settings, source, JobOf(c.seconds));
        EXPECT_EQ(size.bytes, c.bytes) << c.container.toStdString() << " " << c.seconds;
        EXPECT_FALSE(size.approximate);
    }
    // Without sound or container bytes the rate stands alone: 2000 × 125 × 10 = 2500000. The last
    // field marks the inputs as a guess, and the result has to carry that on.
    const SizeInputs inputs{2000, 0, 10, {0, 0}, true};
    EXPECT_EQ(EstimateSize(inputs).bytes, 2500000);
    EXPECT_TRUE(EstimateSize(inputs).approximate);
    // "Kalite" gives each picture what its detail needs: the size is a guess.
    settings.cbQualityMode = 1;
    EXPECT_TRUE(SizeIsApproximate(settings));
    EXPECT_TRUE(EstimateJobSize(settings, source, JobOf(5)).approximate);
}

// The estimate names each output as the run's claims would, and makes no
// claim: a name another machine's run holds moves on to " (2)", one held by
// a program of this machine that is gone is free (the run sweeps it first).
TEST(RunEstimate, NamesAsTheClaimsWouldWithoutClaiming)
{
    TestWorkspace tw;
    const QString out = tw.path("out");
    QDir().mkpath(out);
    // ASSERT_TRUE needs a function returning void and leaves just this lambda. The file closes
    // when the lambda ends, so the owner text is on disk before the estimate reads it.
    const auto claim = [](const QString &finalPath, const QByteArray &owner) {
        QFile file(ClaimPath(finalPath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(owner);
    };
    // Only the claim files are created, not the videos, so the " (2)" expected below can come from
    // the claim alone.
    claim(out + "/held.mp4", "xxxxxx 1\n");
    claim(out + "/gone.mp4", ThisHostTag().toUtf8() + " 999999999\n");
    // Taken after both claims are planted: the estimate must leave even the abandoned one in
    // place, though it treats that name as free.
    const QStringList before = FolderNames(out);
    QList<RenderJob> jobs;
    QList<VideoEntry> entries;
    for (const QString name : {"held", "gone", "other"}) {
        VideoEntry entry = Source({});
        entry.Caption = tw.path("in/" + name + ".mov");
        entries << entry;
        RenderJob job{entry.Caption, {}, out + "/" + name + ".mp4"};
        job.expectedSeconds = 4;
        // The output name has to be new, so a held name makes the job move on to another.
        job.replaceExisting = false;
        jobs << job;
    }
    RenderSettings settings;
    settings.cbBitrate = QStringLiteral("1000");
    const RunEstimate estimate = EstimateRun(jobs, entries, settings, 1000000);
    ASSERT_EQ(estimate.jobs.size(), 3);
    EXPECT_EQ(estimate.jobs[0].outputPath, out + "/held (2).mp4");
    EXPECT_EQ(estimate.jobs[1].outputPath, out + "/gone.mp4");
    EXPECT_EQ(estimate.jobs[2].outputPath, out + "/other.mp4");
    EXPECT_EQ(FolderNames(out), before) << "no claim is made";
    // Without sound each job is 500000 + 1600 + 2240 = 503840 bytes. Three make 1511520, more than
    // the 1000000 bytes of room given above.
    const qint64 each = 1000 * 125 * 4 + 1600 + 560 * 4;
    EXPECT_EQ(estimate.jobs[2].size.bytes, each);
    EXPECT_DOUBLE_EQ(estimate.totalSeconds, 12);
    EXPECT_EQ(estimate.totalBytes, 3 * each);
    EXPECT_FALSE(estimate.approximate);
    EXPECT_TRUE(estimate.ExceedsFreeSpace());
    // Room for exactly the total is enough; the run has to be larger than the free space to exceed
    // it.
    EXPECT_FALSE(EstimateRun(jobs, entries, settings, 3 * each).ExceedsFreeSpace());
    EXPECT_FALSE(EstimateRun(jobs, entries, settings, -1).ExceedsFreeSpace())
        << "room unknown: nothing asked";
}

TEST(RunEstimate, Texts)
{
    // Units step by 1024, so 1536 bytes read as 1.5 KB. A default SizeEstimate counts as unknown.
    EXPECT_EQ(EstimateSizeText(1536, false), QStringLiteral("1.5 KB"));
    EXPECT_EQ(EstimateSizeText(1536, true), QStringLiteral("yaklaşık 1.5 KB"));
    EXPECT_EQ(EstimateSizeText(SizeEstimate{}), QStringLiteral("bilinmiyor"));
    RunEstimate estimate;
    estimate.totalBytes = 3 * 1048576;
    estimate.freeBytes = 1048576;
    EXPECT_EQ(ExceedsFreeSpaceText(estimate),
              QStringLiteral("Tahmini toplam boyut (3 MB) çıktı klasöründeki boş alandan (1 MB) büyük."));
}

} // namespace
