#pragma once

#include "videolist/VideoEntry.h"

#include <QJsonArray>

struct Workspace;

// HDR10's static metadata of a source, which a render that keeps HDR writes
// into its output. Containers that hold it (Matroska, mp4 with an mdcv box)
// give it with the stream, which the list's probe reads already; HEVC from
// phones carries it only in the picture's own SEI messages, which ffprobe
// shows as the frames' side data.

// The metadata in one side_data_list, a stream's or a frame's: "Mastering
// display metadata" (chromaticities and luminances as ffprobe's fractions,
// "34000/50000") and "Content light level metadata". Empty when it holds
// neither.
HdrMetadata ReadHdrMetadata(const QJsonArray &sideData);

// Reads the first frame's side data of an HDR source whose stream told none:
// one short ffprobe run (-read_intervals %+#1), only for HDR sources. Any
// other entry, and one whose stream had the metadata, is left as it is.
void AddFirstFrameHdrMetadata(const Workspace &ws, VideoEntry &entry);
void AddFirstFrameHdrMetadata(const Workspace &ws, QList<VideoEntry> &entries);
