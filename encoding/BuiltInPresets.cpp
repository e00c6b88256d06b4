#include "encoding/Presets.h"

#include <utility>
#include <vector>

// The presets that come with the program: each a name and the settings it
// changes from the defaults. Sizes are items of RenderSettingsItems::RenderScale()
// (2 "1080p", 3 "720p", 4 "480p", 7 "1080p Dikey"), speeds of Preset()
// (0 "En Hızlı" … 4 "En Yavaş"), the picture shape of AspectMode(); the
// later lists by their item text.

namespace {
using BuiltIn = std::pair<QString, QStringList>;

const std::vector<BuiltIn> &builtIns()
{
    static const std::vector<BuiltIn> table = {
        // YouTube re-encodes whatever it gets: a constant quality a little
        // above the default gives it a clean picture to start from, whatever
        // the source's detail, and AAC at YouTube's own suggested rate.
        {QStringLiteral("YouTube 1080p"),
         {"cbRenderScale=2", "cbExtension=mp4", "cbPreset=2", "cbQualityMode=Kalite", "tbQuality=20",
          "cbAudio=AAC", "cbAudioBitrate=192"}},
        // Phones show a 9:16 picture; a landscape clip gets blurred bands
        // instead of black ones. The apps play clips at -14 LUFS, so clips
        // recorded at different levels come out alike.
        {QStringLiteral("Instagram / TikTok Dikey"),
         {"cbRenderScale=7", "cbAspectMode=1", "cbExtension=mp4", "cbPreset=2", "cbQualityMode=Kalite",
          "tbQuality=21", "cbAudio=AAC", "cbAudioBitrate=128", "cbLoudness=-14 LUFS"}},
        // Small and quick: WhatsApp shrinks larger videos itself, and caps
        // their size, so the size stays predictable at a bitrate.
        {QStringLiteral("WhatsApp"),
         {"cbRenderScale=4", "cbBitrate=1000", "cbExtension=mp4", "cbPreset=1", "cbAudio=AAC",
          "cbAudioBitrate=96"}},
        // H.265 packs the same picture into fewer bytes than H.264; tagged
        // hvc1 in mp4, Apple's players open it too.
        {QStringLiteral("Küçük Dosya"),
         {"cbRenderScale=3", "cbExtension=mp4", "cbPreset=2", "cbVideoCodec=H.265", "cbQualityMode=Kalite",
          "tbQuality=27", "cbAudio=AAC", "cbAudioBitrate=96"}},
        // Keeping: the source's own size and HDR, a high constant quality in
        // AV1 and Opus sound, in Matroska, which takes every stream.
        {QStringLiteral("Arşiv (AV1)"),
         {QStringLiteral("cbRenderScale=Kaynakla Aynı"), "cbExtension=mkv", "cbPreset=2", "cbVideoCodec=AV1",
          "cbQualityMode=Kalite", "tbQuality=20", "cbHdr=HDR Olarak Koru", "cbAudio=Opus",
          "cbAudioBitrate=160"}},
    };
    return table;
}
} // namespace

namespace Presets {

const QStringList &BuiltInNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const BuiltIn &preset : builtIns())
            list << preset.first;
        return list;
    }();
    return names;
}

QStringList BuiltInLines(const QString &name)
{
    for (const BuiltIn &preset : builtIns())
        if (preset.first == name)
            return preset.second;
    return {};
}

} // namespace Presets
