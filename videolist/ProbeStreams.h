#pragma once

#include "videolist/VideoEntry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// The typed values of ffprobe's streams, read from its JSON output (-of
// json): what shapes the picture (size, rate, pixel aspect, rotation,
// interlacing), its times, every audio stream's codec, channels and bit rate,
// and every subtitle codec. JSON keeps
// every tag inside its own string, so no tag text can add or change a
// stream, as it could in ffprobe's default text output (tags may hold line
// breaks there).

// "30000/1001" or "16:15" as a Rational; unknown (0/0) for "0/0", "0:1",
// "N/A", negative or malformed parts.
Rational ParseRational(const QString &text);

// A number ffprobe prints as a JSON string ("10.500000") or as a JSON number;
// nothing for "N/A", a missing key or anything not finite.
std::optional<double> ProbeNumber(const QJsonValue &value);

// The clockwise quarter turn (0, 90, 180 or 270) a viewer sees the coded
// picture turned by, from one stream object. The display matrix's side data
// ("rotation" in side_data_list) gives its angle counterclockwise, as
// ffmpeg's av_display_rotation_get does, so -90 there means 90 clockwise; the
// older "rotate" tag gives it clockwise already. The matrix wins when both
// are there. Angles between quarter turns go to the nearest one. Downstream
// only whether the sides swap (rotation % 180) matters: ffmpeg turns the
// decoded picture upright by itself (autorotate), so filters see the viewer's
// picture. (ffmpeg 5.1 stores "-metadata:s:v rotate=90" on a stream copy as a
// counterclockwise quarter, which reads here as 270.)
int DisplayRotation(const QJsonObject &stream);

// The picture fields of the entry from one video stream object: size, rate,
// pixel aspect, rotation, field order, cover art, colour (ReadColour), start,
// duration and frame count.
void ReadVideoStream(const QJsonObject &stream, VideoEntry &entry);

// Fills the stream fields of the entry from ffprobe's "streams" array: the
// picture fields (ReadVideoStream) of the first video stream that is not an
// attached picture (cover art), else of the first video stream; every audio
// stream and every subtitle codec, in stream order.
void ReadStreams(const QJsonArray &streams, VideoEntry &entry);
