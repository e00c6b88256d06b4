#pragma once

#include "encoding/OptionPieces.h"

#include <QString>

// Whether ffmpeg can copy an audio stream of this codec (ffprobe's
// codec_name) unchanged into this container ("mp4", "mkv", "avi", "flv").
// The pairs that fail are those ffmpeg 5.1 refuses ("Could not find tag for
// codec"); every other pair, an unknown codec included, is copied.
bool AudioCopyFits(const QString &container, const QString &codec);

// The source's first audio stream encoded for a container that cannot take
// it as it is: AAC for mp4, mkv and flv, MP3 for avi.
OptionPiece AudioEncodeMapping(const QString &container);
