#pragma once

#include <QString>
#include <QStringList>

// Whether ffmpeg copies an audio stream of this codec (ffprobe's codec_name)
// unchanged into this container ("mp4", "mkv", "avi", "flv", "webm", "mov"):
// only the codecs known to copy do; any other codec is encoded. An empty codec
// (a source never probed) is copied, as it always was.
bool AudioCopyFits(const QString &container, const QString &codec);

// What becomes of one audio track of this codec in this container: "copy"
// where the container takes it (AudioCopyFits), else the container's own
// encoder (NaturalAudioEncoder).
QString AudioTrackEncoder(const QString &container, const QString &codec);

// The source's audio encoded for a container that cannot take it as it is,
// with the container's own encoder (NaturalAudioEncoder).
QStringList AudioEncodeMapping(const QString &container);

// Every audio track of the source, each copied when the container takes its
// codec and encoded otherwise: -map 0:a -c:a copy when all copy,
// -map 0:a -c:a aac when none does, else one codec option per track
// (-map 0:a -c:a:0 copy -c:a:1 aac). No codecs known: copied.
QStringList AudioTrackMapping(const QString &container, const QStringList &codecs);
