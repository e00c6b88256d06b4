// "HDR Olarak Koru": an HDR source stays HDR in 10 bits with its transfer,
// BT.2020 and, where the encoder takes them, its mastering display and light
// levels; an SDR source is rendered as without the setting.
#include "tests/render/RenderCliFixture.h"
#include "tests/support/MediaCheck.h"

namespace {

// A phone's HDR: HEVC in 10 bits, BT.2020, the metadata only in the
// picture's SEI (so the list's probe of the stream does not see it).
bool MakeHdrClip(const QString &path, const QString &transfer, bool mastering)
{
    const QString picture = "testsrc2=s=320x240:r=25:d=1,format=yuv420p,zscale=tin=709:min=709:pin=709:"
                            "rin=limited:p=2020:m=2020_ncl:r=limited:npl=400:t=" +
                            transfer + ",format=yuv420p10le";
    QString params =
        "log-level=error:colorprim=bt2020:colormatrix=bt2020nc:range=limited:transfer=" + transfer;
    if (mastering)
        params += ":master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,1):"
                  "max-cll=1000,400";
    return MediaCheck::RunFfmpeg({"-f", "lavfi", "-i", picture, "-c:v", "libx265", "-preset", "ultrafast",
                                  "-x265-params", params, path});
}

struct HdrCase
{
    const char *codec;
    const char *container;
    bool metadata; // the mastering display and light levels reach the output
};

class HdrKeep : public RenderCli
{
protected:
    CliResult renderKept(const QString &source, const HdrCase &c, const QStringList &more = {})
    {
        return render({source},
                      QStringList{"--set", QStringLiteral("video-codec=") + QLatin1String(c.codec), "--set",
                                  QStringLiteral("container=") + QLatin1String(c.container), "--set",
                                  "hdr=HDR Olarak Koru", "--set", "quality-mode=Kalite"} +
                          more);
    }
};

TEST_F(HdrKeep, EachTenBitCodecKeepsTheTransferAndWhatItCanOfTheMetadata)
{
    const QString source = tw.path("in/pq.mp4");
    QDir().mkpath(tw.path("in"));
    ASSERT_TRUE(MakeHdrClip(source, "smpte2084", true));
    // libvpx takes no mastering display: VP9 keeps the tags.
    const HdrCase cases[] = {{"H.265", "mp4", true}, {"AV1", "mkv", true}, {"VP9", "webm", false}};
    for (const HdrCase &c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " in " + c.container);
        const CliResult result = renderKept(source, c, {"--print-commands"});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // The picture is not tone-mapped.
        EXPECT_FALSE(result.out.contains("tonemap")) << result.out.toStdString();
        const QString output = outputFolder + QStringLiteral("/pq.") + QLatin1String(c.container);
        EXPECT_EQ(MediaCheck::DecodeErrors(output), QString());
        EXPECT_EQ(MediaCheck::StreamValue(output, "v:0", "pix_fmt"), "yuv420p10le");
        EXPECT_EQ(MediaCheck::StreamValue(output, "v:0", "color_transfer"), "smpte2084");
        EXPECT_EQ(MediaCheck::StreamValue(output, "v:0", "color_primaries"), "bt2020");
        EXPECT_EQ(MediaCheck::StreamValue(output, "v:0", "color_space"), "bt2020nc");
        const QString side = MediaCheck::FirstFrameSideData(output);
        EXPECT_EQ(side.contains("Mastering display metadata"), c.metadata) << side.toStdString();
        // 1000 cd/m² peak, in whichever units the codec keeps it.
        if (c.metadata) {
            EXPECT_TRUE(side.contains("max_luminance=10000000/10000") ||
                        side.contains("max_luminance=256000/256"))
                << side.toStdString();
            EXPECT_TRUE(side.contains("max_content=1000|max_average=400")) << side.toStdString();
        }
        QFile::remove(output);
    }
}

TEST_F(HdrKeep, HlgStaysHlgAndSdrIsRenderedAsWithoutTheSetting)
{
    const QString hlg = tw.path("in/hlg.mp4");
    QDir().mkpath(tw.path("in"));
    ASSERT_TRUE(MakeHdrClip(hlg, "arib-std-b67", false));
    const HdrCase h265{"H.265", "mkv", false};
    const CliResult result = renderKept(hlg, h265, {"--print-commands"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_FALSE(result.out.contains("tonemap")) << result.out.toStdString();
    const QString output = outputFolder + "/hlg.mkv";
    EXPECT_EQ(MediaCheck::StreamValue(output, "v:0", "color_transfer"), "arib-std-b67");
    EXPECT_EQ(MediaCheck::StreamValue(output, "v:0", "pix_fmt"), "yuv420p10le");

    const QString sdr = clip("sdr.mp4", 1);
    const QStringList base{"command",           "--output", outputFolder,   "--set",
                           "video-codec=H.265", "--set",    "container=mkv"};
    const CliResult kept = RunCli(base + QStringList{"--set", "hdr=HDR Olarak Koru", sdr});
    const CliResult converted = RunCli(base + QStringList{sdr});
    ASSERT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    EXPECT_EQ(kept.out, converted.out);
}

} // namespace
