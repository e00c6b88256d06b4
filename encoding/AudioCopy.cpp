/*
 * Decides for each audio track whether ffmpeg can copy it into the output container or must encode
 * it, and builds the matching -map and -c:a arguments. Each copy decision goes through
 * AudioCopyFits, which searches a constant table by container and then by codec. AudioTrackMapping
 * counts those answers to choose between one option for the whole source and one per track, so
 * both forms follow the same rule.
 */
#include "encoding/AudioCopy.h"

#include "encoding/NumberFormat.h"
#include "encoding/SoundChoice.h"

#include <array>

namespace {

// The list only refers to its names and does not own them, so entries belong in a static constant
// like the table below.
struct CopyableCodecs
{
    const char *container;
    std::initializer_list<const char *> codecs;
};

// The codecs each container takes by stream copy, made with
// scripts/audio-copy-table.sh on ffmpeg 5.1: every audio encoder of that
// ffmpeg wrote a one-second tone, which was copied into each container as a
// render copies it and counted when the copy succeeded and decoded without an
// error. FLV takes PCM and ADPCM only at its own rates (44.1, 22.05, 11.025
// kHz), and a 48 kHz track is refused, so they are encoded rather than risked.
const std::array<CopyableCodecs, 6> copyable = {{
    {"mp4", {"aac", "ac3", "alac", "dts", "eac3", "mp2", "mp3", "opus", "vorbis"}},
    {"mkv",
     {"aac",          "ac3",       "adpcm_g722", "adpcm_g726", "adpcm_ima_wav", "adpcm_ms",  "adpcm_swf",
      "adpcm_yamaha", "alac",      "dts",        "eac3",       "flac",          "g723_1",    "gsm_ms",
      "mlp",          "mp2",       "mp3",        "opus",       "pcm_alaw",      "pcm_f32le", "pcm_f64le",
      "pcm_mulaw",    "pcm_s16be", "pcm_s16le",  "pcm_s24be",  "pcm_s24le",     "pcm_s32be", "pcm_s32le",
      "pcm_s64le",    "pcm_u8",    "ra_144",     "speex",      "truehd",        "vorbis",    "wavpack",
      "wmav1",        "wmav2"}},
    {"avi",
     {"aac",          "ac3",       "adpcm_g722", "adpcm_g726", "adpcm_ima_wav", "adpcm_ms",  "adpcm_swf",
      "adpcm_yamaha", "dfpwm",     "dts",        "eac3",       "g723_1",        "gsm_ms",    "mp2",
      "mp3",          "pcm_alaw",  "pcm_f32le",  "pcm_f64le",  "pcm_mulaw",     "pcm_s16le", "pcm_s24le",
      "pcm_s32le",    "pcm_s64le", "pcm_u8",     "speex",      "vorbis",        "wmav1",     "wmav2"}},
    {"flv", {"aac", "mp3"}},
    {"webm", {"opus", "vorbis"}},
    {"mov", {"aac",        "ac3",       "adpcm_g722", "adpcm_ima_qt", "adpcm_swf", "adpcm_yamaha",
             "alac",       "dts",       "eac3",       "gsm",          "mp2",       "mp3",
             "nellymoser", "pcm_alaw",  "pcm_f32be",  "pcm_f32le",    "pcm_f64be", "pcm_f64le",
             "pcm_mulaw",  "pcm_s16be", "pcm_s16le",  "pcm_s24be",    "pcm_s24le", "pcm_s32be",
             "pcm_s32le",  "pcm_s64le", "pcm_s8",     "pcm_u8",       "speex",     "vorbis"}},
}};

// Ignores case, so "MP4" finds the "mp4" entry.
bool Same(const QString &text, const char *name)
{
    return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

bool AudioCopyFits(const QString &container, const QString &codec)
{
    // Tested before the container, so an empty codec is copied even into a container the table
    // does not list.
    if (codec.isEmpty())
        return true;
    for (const CopyableCodecs &entry : copyable) {
        if (!Same(container, entry.container))
            continue;
        for (const char *name : entry.codecs)
            if (Same(codec, name))
                return true;
    }
    // Reached by an unlisted container as well as an unlisted codec: flac fits mkv but not mp4,
    // where it is encoded.
    return false;
}

QString AudioTrackEncoder(const QString &container, const QString &codec)
{
    return AudioCopyFits(container, codec) ? QStringLiteral("copy") : NaturalAudioEncoder(container);
}

QStringList AudioEncodeMapping(const QString &container)
{
    // Without a track number, -c:a applies to all the mapped audio tracks.
    return {QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-c:a"),
            NaturalAudioEncoder(container)};
}

QStringList AudioTrackMapping(const QString &container, const QStringList &codecs)
{
    qsizetype copied = 0;
    for (const QString &codec : codecs)
        copied += AudioCopyFits(container, codec) ? 1 : 0;
    // This test must come before the one for zero: with no codecs both counts are 0, and the other
    // order would encode instead of copy.
    if (copied == codecs.size())
        return {QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-c:a"),
                QStringLiteral("copy")};
    if (copied == 0)
        return AudioEncodeMapping(container);
    QStringList arguments{QStringLiteral("-map"), QStringLiteral("0:a")};
    // The number in -c:a:N counts audio tracks from 0, so codecs must be in the order of the
    // source's audio tracks. For mp4 with aac and flac, copied is 1 of 2: track 0 gets copy, track
    // 1 the container's encoder.
    for (qsizetype track = 0; track < codecs.size(); ++track) {
        const QString option = QStringLiteral("-c:a:") + WholeText(track);
        arguments << option << AudioTrackEncoder(container, codecs[track]);
    }
    return arguments;
}
