#include "encoding/SoundOnly.h"

#include <array>

namespace {

struct SoundKind
{
    const char *container;
    const char *extension;
    const char *encoder;
    std::initializer_list<SoundChoice> takes; // the encoded choices the kind holds
};

// What each container's sound is kept in when there is no picture: its own
// family's sound file, with an encoder that file takes. What else each kind
// holds was tried on ffmpeg 5.1: m4a takes AAC alone, webm Opus alone, an mp3
// file MP3 alone; mka takes all three.
const std::array<SoundKind, 6> soundKinds = {{
    {"mp4", "m4a", "aac", {SoundChoice::Aac}},
    {"mov", "m4a", "aac", {SoundChoice::Aac}},
    {"mkv", "mka", "aac", {SoundChoice::Aac, SoundChoice::Opus, SoundChoice::Mp3}},
    {"webm", "webm", "libopus", {SoundChoice::Opus}},
    {"avi", "mp3", "libmp3lame", {SoundChoice::Mp3}},
    {"flv", "mp3", "libmp3lame", {SoundChoice::Mp3}},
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

QList<SoundChoice> SoundOnlyChoices(const QString &container)
{
    const SoundKind *kind = KindOf(container);
    return kind ? QList<SoundChoice>(kind->takes) : QList<SoundChoice>{};
}

QString OutputExtension(const RenderSettings &settings)
{
    return settings.cbEraseVideo ? SoundOnlyExtension(settings.cbExtension) : settings.cbExtension;
}
