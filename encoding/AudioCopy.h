#pragma once

#include <QString>
#include <QStringList>

// Whether ffmpeg copies an audio stream of this codec (ffprobe's codec_name)
// unchanged into this container ("mp4", "mkv", "avi", "flv", "webm", "mov"): only the codecs
// known to copy do; any other codec is encoded. An empty codec (a source never
// probed) is copied, as it always was.
bool AudioCopyFits(const QString &container, const QString &codec);

// The encoder of a sound made anew for a container: AAC for mp4, mkv and
// flv, MP3 for avi.
QString AudioEncoder(const QString &container);

// What becomes of one audio track of this codec in this container: "copy"
// where the container takes it (AudioCopyFits), else the encoder that makes
// it ("aac", or "libmp3lame" for avi).
QString AudioTrackEncoder(const QString &container, const QString &codec);

// The source's audio encoded for a container that cannot take it as it is:
// AAC for mp4, mkv, flv and mov, MP3 for avi, Opus for webm.
QStringList AudioEncodeMapping(const QString &container);

// A mapping that encodes to MP3 (the re-timed sound of another speed) with
// the container's own encoder where the container cannot hold MP3 (webm).
QStringList FitAudioEncoder(QStringList mapping, const QString &container);

// Every audio track of the source, each copied when the container takes its
// codec and encoded otherwise: -map 0:a -c:a copy when all copy,
// -map 0:a -c:a aac when none does, else one codec option per track
// (-map 0:a -c:a:0 copy -c:a:1 aac). No codecs known: copied.
QStringList AudioTrackMapping(const QString &container, const QStringList &codecs);
