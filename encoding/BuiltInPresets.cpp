#include "encoding/Presets.h"

#include <utility>
#include <vector>

// The presets that come with the program: each a name and the settings it
// changes from the defaults. Sizes are items of RenderSettingsItems::RenderScale()
// (2 "1080p", 3 "720p", 4 "480p", 7 "1080p Dikey"), speeds of Preset()
// (0 "En Hızlı" … 4 "En Yavaş"), the picture shape of AspectMode().

namespace {
using BuiltIn = std::pair<QString, QStringList>;

const std::vector<BuiltIn> &builtIns()
{
    static const std::vector<BuiltIn> table = {
        // YouTube asks for about 8 Mbit/s at 1080p and re-encodes anyway.
        {QStringLiteral("YouTube 1080p"),
         {"cbRenderScale=2", "cbBitrate=8000", "cbExtension=mp4", "cbPreset=2"}},
        // Phones show a 9:16 picture; a landscape clip gets blurred bands
        // instead of black ones.
        {QStringLiteral("Instagram / TikTok Dikey"),
         {"cbRenderScale=7", "cbAspectMode=1", "cbBitrate=5000", "cbExtension=mp4", "cbPreset=2"}},
        // Small and quick: WhatsApp shrinks larger videos itself.
        {QStringLiteral("WhatsApp"), {"cbRenderScale=4", "cbBitrate=1000", "cbExtension=mp4", "cbPreset=1"}},
        // A slower speed packs the same picture into fewer bytes.
        {QStringLiteral("Küçük Dosya"),
         {"cbRenderScale=3", "cbBitrate=1200", "cbExtension=mp4", "cbPreset=3"}},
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
