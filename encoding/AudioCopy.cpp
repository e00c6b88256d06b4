#include "encoding/AudioCopy.h"

#include <array>

namespace {

struct Refusal
{
    const char *container;
    const char *codec;
};

// Found by copying each common codec into each container with ffmpeg 5.1.
constexpr std::array<Refusal, 7> refusals = {{
    {"mp4", "flac"},
    {"mp4", "pcm_s16le"},
    {"avi", "opus"},
    {"flv", "ac3"},
    {"flv", "opus"},
    {"flv", "vorbis"},
    {"flv", "flac"},
}};

} // namespace

bool AudioCopyFits(const QString &container, const QString &codec)
{
    for (const Refusal &refusal : refusals) {
        if (container.compare(QLatin1String(refusal.container), Qt::CaseInsensitive) == 0 &&
            codec.compare(QLatin1String(refusal.codec), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

OptionPiece AudioEncodeMapping(const QString &container)
{
    const QString encoder = container.compare(QLatin1String("avi"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("libmp3lame")
                                : QStringLiteral("aac");
    return {QStringLiteral(" -map 0:a -c:a ") + encoder + u' ',
            {QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-c:a"), encoder}};
}
