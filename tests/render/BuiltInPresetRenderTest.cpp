// Each preset the program brings renders a clip end to end through
// `kalvesta-cli render --settings`, with the codec, container and sound it
// chose, and the output decodes cleanly.
#include "encoding/Presets.h"
#include "encoding/RenderSettingsText.h"
#include "tests/render/RenderCliFixture.h"
#include "tests/support/MediaCheck.h"

#include <QFile>

using namespace MediaCheck;

TEST_F(RenderCli, EveryBuiltInPresetRendersAndDecodes)
{
    const struct
    {
        const char *preset;
        const char *file;
        const char *videoCodec;
        const char *audioCodec;
    } cases[] = {
        {"YouTube 1080p", "klip.mp4", "h264", "aac"}, {"Instagram / TikTok Dikey", "klip.mp4", "h264", "aac"},
        {"WhatsApp", "klip.mp4", "h264", "aac"},      {"Küçük Dosya", "klip.mp4", "hevc", "aac"},
        {"Arşiv (AV1)", "klip.mkv", "av1", "opus"},
    };
    const QString source = clip("klip.mp4", 1);
    const PictureItems none = LibraryPictureItems(tw.workspace.folders);
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.preset);
        SCOPED_TRACE(c.preset);
        const RenderSettings settings = Presets::Load(tw.workspace.folders, name, none);
        const QString settingsFile = tw.path("preset.txt");
        QFile file(settingsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(WriteRenderSettingsFile(settings).join("\r\n").toUtf8());
        file.close();
        const QString folder = outputFolder + '/' + QString::number(&c - cases);
        QDir().mkpath(folder);
        // Small and quick: the preset's own size only for the source's own.
        QStringList arguments{"render", "--output", folder, "--settings", settingsFile};
        if (name != QStringLiteral("Arşiv (AV1)"))
            arguments << "--set"
                      << "size=240p";
        const CliResult run = RunCli(arguments + QStringList{source});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QString output = folder + '/' + c.file;
        EXPECT_EQ(StreamValue(output, "v:0", "codec_name"), c.videoCodec);
        EXPECT_EQ(StreamValue(output, "a:0", "codec_name"), c.audioCodec);
        EXPECT_EQ(DecodeErrors(output), QString());
    }
    // "Kaynakla Aynı": the archive keeps the source's own size.
    EXPECT_EQ(StreamValue(outputFolder + "/4/klip.mkv", "v:0", "width"), "160");
}
