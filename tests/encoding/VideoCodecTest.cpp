// The encoder options of each codec, quality mode and speed, and the
// combinations a container cannot hold.
#include "encoding/VideoCodec.h"
#include "encoding/ClipJoin.h"
#include "encoding/CommandBuilder.h"
#include "encoding/RenderSettingsText.h"
#include "tests/encoding/OptionText.h"
#include "videolist/HdrMetadataProbe.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Goes through the text reader, so a case is written as the key=value lines it would have as text.
// A setting without a line keeps its default, and an empty list therefore stands for the default
// settings.
RenderSettings With(const QStringList &lines)
{
    return ReadRenderSettings(lines, PictureItems{});
}

// One row of the table below: the lines that differ from the defaults, and the options expected
// for them as one text.
struct EncoderCase
{
    QStringList settings;
    QString options; // what VideoEncoderOptions gives
};

// Each row names only what differs from the defaults, so rows also pin the default quality: with
// no quality line "Kalite" gives 23 for H.264, 22 for H.265, 35 for AV1 and 34 for VP9. An
// explicit number goes through the codec's own scale: quality=51 becomes 63 for AV1. VP9 needs
// "-b:v 0" beside its -crf, as libvpx otherwise treats the bitrate as a ceiling on the quality.
TEST(VideoCodec, EachCodecNamesItsEncoderSpeedAndQuality)
{
    const EncoderCase cases[] = {
        // H.264 at a bitrate keeps the command it always had.
        {{}, "-preset ultrafast"},
        {{"speed-preset=En Yavaş"}, "-preset veryslow"},
        // In "Kalite" x264's scale starts at veryfast: ultrafast's files are
        // two or three times as large for the same picture.
        {{"quality-mode=Kalite"}, "-c:v libx264 -preset veryfast -crf 23"},
        {{"quality-mode=Kalite", "quality=0", "speed-preset=Hızlı"}, "-c:v libx264 -preset faster -crf 0"},
        {{"video-codec=H.265", "speed-preset=Normal"}, "-c:v libx265 -preset medium"},
        {{"video-codec=H.265", "quality-mode=Kalite"}, "-c:v libx265 -preset ultrafast -crf 22"},
        {{"video-codec=AV1", "speed-preset=Yavaş"}, "-c:v libsvtav1 -preset 6"},
        {{"video-codec=AV1", "quality-mode=Kalite"}, "-c:v libsvtav1 -preset 12 -crf 35"},
        {{"video-codec=AV1", "quality-mode=Kalite", "quality=51"}, "-c:v libsvtav1 -preset 12 -crf 63"},
        {{"video-codec=VP9"}, "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -row-mt 1"},
        {{"video-codec=VP9", "quality-mode=Kalite", "speed-preset=Normal"},
         "-c:v libvpx-vp9 -deadline good -cpu-used 3 -row-mt 1 -crf 34 -b:v 0"},
    };
    for (const EncoderCase &c : cases) {
        SCOPED_TRACE(c.settings.join(u' ').toStdString());
        // Trimmed, so the expected texts need no blank at either end. Order and spacing between
        // the options still count, because the whole text is compared.
        EXPECT_EQ(OptionText(VideoEncoderOptions(With(c.settings))).trimmed().toStdString(),
                  c.options.toStdString());
    }
}

// One number means about the same quality in every codec: the scales rise
// together and stay within each codec's own range.
TEST(VideoCodec, QualityValuesRiseWithTheNumberWithinEachRange)
{
    // Equal neighbours are allowed, as a scale may round two numbers to one value, but a value may
    // not fall. The ceiling is 51 for H.264 and H.265 and 63 for AV1 and VP9.
    for (const VideoCodec codec : {VideoCodec::H264, VideoCodec::H265, VideoCodec::Av1, VideoCodec::Vp9}) {
        // Starts below the lowest allowed value and anew for each codec, so the first value is
        // held only to the range and not to the last value of the codec before it.
        int previous = -1;
        for (int quality = 0; quality <= 51; ++quality) {
            const int value = CodecQualityValue(codec, quality);
            EXPECT_GE(value, previous);
            EXPECT_GE(value, 0);
            EXPECT_LE(value, codec == VideoCodec::H264 || codec == VideoCodec::H265 ? 51 : 63);
            previous = value;
        }
    }
    // Ties the scale to a known point. The loop alone would also accept a scale that gives one
    // constant value for every number.
    EXPECT_EQ(CodecQualityValue(VideoCodec::H264, 23), 23);
}

// One pairing. Where holds is false, a problem text is expected that names both the container and
// the codec.
struct ContainerCase
{
    const char *codec;
    const char *container;
    bool holds;
};

// The table crosses all four codecs with all six containers, 24 pairs, so a new codec or container
// needs its full set of rows here. An empty problem text is the only sign that a pair is accepted.
TEST(VideoCodec, EachContainerHoldsItsCodecsAndRefusesTheOthers)
{
    const ContainerCase cases[] = {
        {"H.264", "mp4", true}, {"H.264", "mkv", true},   {"H.264", "mov", true},  {"H.264", "avi", true},
        {"H.264", "flv", true}, {"H.264", "webm", false}, {"H.265", "mp4", true},  {"H.265", "mkv", true},
        {"H.265", "mov", true}, {"H.265", "avi", false},  {"H.265", "flv", false}, {"H.265", "webm", false},
        {"AV1", "mp4", true},   {"AV1", "mkv", true},     {"AV1", "mov", false},   {"AV1", "webm", true},
        {"AV1", "avi", false},  {"AV1", "flv", false},    {"VP9", "webm", true},   {"VP9", "mp4", false},
        {"VP9", "mkv", false},  {"VP9", "mov", false},    {"VP9", "avi", false},   {"VP9", "flv", false},
    };
    for (const ContainerCase &c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " in " + c.container);
        const RenderSettings settings = With({QStringLiteral("video-codec=") + QLatin1String(c.codec),
                                              QStringLiteral("container=") + QLatin1String(c.container)});
        const QString problem = VideoCodecProblem(settings);
        EXPECT_EQ(problem.isEmpty(), c.holds) << problem.toStdString();
        // A refusal has to open with the container and then the codec, as in "webm dosyası H.264".
        // The advice after that varies and is compared in full only once, below.
        if (!c.holds)
            EXPECT_TRUE(problem.startsWith(QLatin1String(c.container) + QStringLiteral(" dosyası ") +
                                           QLatin1String(c.codec)))
                << problem.toStdString();
    }
    // The codecs this message suggests for mp4 are the three the table above accepts for it; a
    // change to the mp4 rows has to reach this text too.
    EXPECT_EQ(VideoCodecProblem(With({"video-codec=VP9", "container=mp4"})),
              "mp4 dosyası VP9 videosu taşıyamıyor; bu kapsayıcı için Video Kodeği olarak H.264, H.265 ya "
              "da AV1 seçin.");
}

// Two functions have to agree here: VideoCodecProblem tells the user why a choice fails, and
// KeepsHdr decides whether the output stays HDR. The first settings name no codec and so fall to
// H.264, which gets a problem text and a false from KeepsHdr.
TEST(VideoCodec, HdrIsKeptOnlyByTheTenBitCodecs)
{
    EXPECT_EQ(VideoCodecProblem(With({"hdr=HDR Olarak Koru"})),
              "HDR Olarak Koru H.264 ile yapılamıyor (HDR 10 bit ister); Video Kodeği olarak H.265, AV1 ya "
              "da VP9 seçin ya da HDR ayarını SDR'ye Dönüştür yapın.");
    EXPECT_FALSE(KeepsHdr(With({"hdr=HDR Olarak Koru"})));
    for (const char *codec : {"H.265", "AV1"}) {
        const RenderSettings settings =
            With({QStringLiteral("video-codec=") + QLatin1String(codec), "hdr=HDR Olarak Koru"});
        EXPECT_TRUE(VideoCodecProblem(settings).isEmpty()) << codec;
        EXPECT_TRUE(KeepsHdr(settings)) << codec;
    }
    // A codec able to hold ten bits is not enough: without the hdr line the same H.265 settings do
    // not keep HDR.
    EXPECT_FALSE(KeepsHdr(With({"video-codec=H.265"})));
}

// The whole command: "Kalite" names no bitrate, H.265 in mp4 and mov is
// tagged for Apple's players, and the preview stays H.264 at the bitrate.
TEST(VideoCodec, TheCommandCarriesTheRateAndTheTag)
{
    VideoEntry entry;
    entry.Caption = QStringLiteral("/in/clip.mp4");
    // Gives the whole argument list as one text. The entry is held by reference and stays the
    // same, so two commands differ only by their setting lines and the preview flag.
    const auto command = [&entry](const QStringList &lines, bool preview = false) {
        return OptionText(ComposeRenderCommand(entry, preview, With(lines), {}).arguments);
    };
    // The bitrate closes the argument list, which is why the tag in the loop below is expected
    // just before it and not at the end.
    EXPECT_TRUE(command({}).endsWith(" -b:v 5000k"));
    const QString quality = command({"quality-mode=Kalite", "video-codec=AV1"});
    EXPECT_FALSE(quality.contains("-b:v")) << quality.toStdString();
    EXPECT_TRUE(quality.contains("-c:v libsvtav1 -preset 12 -crf 35")) << quality.toStdString();
    for (const char *container : {"mp4", "mov"})
        EXPECT_TRUE(command({"video-codec=H.265", QStringLiteral("container=") + QLatin1String(container)})
                        .endsWith("-tag:v hvc1 -b:v 5000k"))
            << container;
    EXPECT_FALSE(command({"video-codec=H.265", "container=mkv"}).contains("hvc1"));
    // Codec, container and quality mode would each change a real render, and the preview has to
    // ignore all three: no encoder is named, the bitrate is back, and AVI is written to standard
    // output, which ffmpeg calls "-".
    const QString preview = command({"video-codec=VP9", "container=webm", "quality-mode=Kalite"}, true);
    EXPECT_TRUE(preview.contains("-preset ultrafast")) << preview.toStdString();
    EXPECT_FALSE(preview.contains("-c:v")) << preview.toStdString();
    EXPECT_TRUE(preview.contains("-b:v 5000k -f avi -")) << preview.toStdString();
}

// A joined command (an intro) encodes as the plain one does, in SDR; a
// sound-only output names no video encoder at all.
TEST(VideoCodec, TheJoinedCommandUsesTheChosenEncoderInSdr)
{
    VideoEntry entry;
    entry.Caption = QStringLiteral("/in/clip.mp4");
    entry.seconds = 2;
    entry.width = 320;
    entry.height = 240;
    entry.colour.transfer = ColourTransfer::Pq;
    // Copied before its colour is cleared, so the intro matches the clip in length and size and
    // differs only in path and colour: a PQ clip is joined to one with default colour values.
    VideoEntry intro = entry;
    intro.Caption = QStringLiteral("/in/intro.mp4");
    intro.colour = {};
    JoinClips clips;
    clips.intro = intro;
    // These settings ask for HDR with a codec that can keep it, so the tone mapping expected below
    // comes from the join and not from a refused choice.
    const RenderSettings settings =
        With({"video-codec=H.265", "quality-mode=Kalite", "hdr=HDR Olarak Koru", "container=mkv"});
    const std::string joined =
        OptionText(ComposeRenderCommand(entry, false, settings, {}, clips).arguments).toStdString();
    EXPECT_NE(joined.find("-c:v libx265 -preset ultrafast -crf 22"), std::string::npos) << joined;
    EXPECT_EQ(joined.find("-b:v"), std::string::npos) << joined;
    EXPECT_NE(joined.find("tonemap"), std::string::npos) << joined;
    // The ten-bit pixel format may appear nowhere, neither in the filter graph nor among the
    // encoder's options; tone mapping into a ten-bit output would fail here.
    EXPECT_EQ(joined.find("yuv420p10le"), std::string::npos) << joined;
    // Copies the settings with H.265 still chosen, so a missing "-c:v" shows that erasing the
    // video outranks the codec.
    RenderSettings soundOnly = settings;
    soundOnly.cbEraseVideo = true;
    const std::string sound =
        OptionText(ComposeRenderCommand(entry, false, soundOnly, {}, {}).arguments).toStdString();
    EXPECT_EQ(sound.find("-c:v"), std::string::npos) << sound;
}

// The side data as ffprobe prints it, read into the values the encoders get
// back in their own units.
TEST(VideoCodec, KeptHdrCarriesTheSourcesMetadataInEachEncodersUnits)
{
    // The values are fractions. x265 takes chromaticity in steps of 1/50000 and luminance in steps
    // of 1/10000, so "34000/50000" is passed as 34000 and "10000000/10000" as 10000000. SVT-AV1
    // takes plain decimals: 0.6800 and 1000.0000. Both encoders want green, blue, red, unlike the
    // order here.
    const QByteArray json = R"([
        {"side_data_type": "Mastering display metadata", "red_x": "34000/50000", "red_y": "16000/50000",
         "green_x": "13250/50000", "green_y": "34500/50000", "blue_x": "7500/50000", "blue_y": "3000/50000",
         "white_point_x": "15635/50000", "white_point_y": "16450/50000", "min_luminance": "1/10000",
         "max_luminance": "10000000/10000"},
        {"side_data_type": "Content light level metadata", "max_content": 1000, "max_average": 400}])";
    VideoEntry entry;
    entry.Caption = QStringLiteral("/in/pq.mp4");
    entry.width = 320;
    entry.height = 240;
    entry.colour.transfer = ColourTransfer::Pq;
    entry.colour.primaries = ColourPrimaries::Bt2020;
    entry.colour.matrix = ColourMatrix::Bt2020;
    entry.colour.hdrMetadata = ReadHdrMetadata(QJsonDocument::fromJson(json).array());
    // Stops here if the metadata was not read; otherwise the long comparisons below would fail
    // without showing that the reading was at fault.
    ASSERT_TRUE(entry.colour.hdrMetadata.mastering);
    const auto command = [&entry](const QStringList &lines) {
        return OptionText(ComposeRenderCommand(entry, false, With(lines), {}).arguments).toStdString();
    };
    const std::string x265 = command({"video-codec=H.265", "hdr=HDR Olarak Koru"});
    EXPECT_NE(x265.find("-colorspace bt2020nc -color_primaries bt2020 -color_trc smpte2084 -color_range tv "
                        "-pix_fmt yuv420p10le -x265-params "
                        "\"hdr10=1:repeat-headers=1:master-display=G(13250,34500)B(7500,3000)R(34000,16000)"
                        "WP(15635,16450)L(10000000,1):max-cll=1000,400\""),
              std::string::npos)
        << x265;
    EXPECT_EQ(x265.find("tonemap"), std::string::npos) << x265;
    // Ten bits are needed twice: in the filter graph, so that no step narrows the picture, and as
    // the encoder's pixel format, checked above.
    EXPECT_NE(x265.find("format=yuv420p10le"), std::string::npos) << x265;
    const std::string av1 = command({"video-codec=AV1", "hdr=HDR Olarak Koru"});
    EXPECT_NE(av1.find("-svtav1-params \"mastering-display=G(0.2650,0.6900)B(0.1500,0.0600)R(0.6800,0.3200)"
                       "WP(0.3127,0.3290)L(1000.0000,0.0001):content-light=1000,400\""),
              std::string::npos)
        << av1;
    // "SDR'ye Dönüştür", the default, tone-maps as before.
    const std::string sdr = command({"video-codec=H.265"});
    // The same PQ source with its metadata, only without the hdr line: metadata in the source does
    // not by itself switch HDR on.
    EXPECT_NE(sdr.find("tonemap"), std::string::npos) << sdr;
    EXPECT_EQ(sdr.find("yuv420p10le"), std::string::npos) << sdr;
}

} // namespace
