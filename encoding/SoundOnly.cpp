#include "encoding/SoundOnly.h"

#include <array>

namespace {

struct SoundKind
{
    const char *container;
    const char *extension;
    const char *encoder;
};

// What each container's sound is kept in when there is no picture: its own
// family's sound file, with an encoder that file takes.
const std::array<SoundKind, 6> soundKinds = {{
    {"mp4", "m4a", "aac"},
    {"mov", "m4a", "aac"},
    {"mkv", "mka", "aac"},
    {"webm", "webm", "libopus"},
    {"avi", "mp3", "libmp3lame"},
    {"flv", "mp3", "libmp3lame"},
}};

const SoundKind *KindOf(const QString &container)
{
    for (const SoundKind &kind : soundKinds)
        if (container.compare(QLatin1String(kind.container), Qt::CaseInsensitive) == 0)
            return &kind;
    return nullptr;
}

} // namespace

QString SoundOnlyExtension(const QString &container)
{
    const SoundKind *kind = KindOf(container);
    return kind ? QLatin1String(kind->extension) : container;
}

QString SoundOnlyEncoder(const QString &container)
{
    const SoundKind *kind = KindOf(container);
    return kind ? QLatin1String(kind->encoder) : QStringLiteral("aac");
}

QString OutputExtension(const RenderSettings &settings)
{
    return settings.cbEraseVideo ? SoundOnlyExtension(settings.cbExtension) : settings.cbExtension;
}
