#pragma once

#include "videolist/VideoEntry.h"

#include <QString>
#include <QStringList>

// The typed values of ffprobe's -show_streams blocks: what shapes the picture
// (size, rate, pixel aspect, rotation, interlacing) and every audio codec.

// "30000/1001" or "16:15" as a Rational; unknown (0/0) for "0/0", "0:1",
// "N/A", negative or malformed parts.
Rational ParseRational(const QString &text);

// The clockwise quarter turn (0, 90, 180 or 270) a viewer sees the coded
// picture turned by, from one stream block. The display matrix's side data
// ("rotation=" inside [SIDE_DATA]) gives its angle counterclockwise, as
// ffmpeg's av_display_rotation_get does, so -90 there means 90 clockwise; the
// older "TAG:rotate" tag gives it clockwise already. The matrix wins when
// both are there. Angles between quarter turns go to the nearest one.
// Downstream only whether the sides swap (rotation % 180) matters: ffmpeg
// turns the decoded picture upright by itself (autorotate), so filters see
// the viewer's picture. (ffmpeg 5.1 stores "-metadata:s:v rotate=90" on a
// stream copy as a counterclockwise quarter, which reads here as 270.)
int DisplayRotation(const QStringList &streamBlock);

// Fills the stream fields of the entry from the stream lines of one probe:
// width, height, frameRate, sampleAspect, rotation and fieldOrder of the first
// video stream that is not an attached picture (cover art), else of the first
// video stream, with its colour (ReadColour) and whether it is that still;
// audioCodecs of every audio stream in stream order, audioCodec the first of
// them, hasAudio whether there is one; subtitleCodecs of every subtitle stream.
void ReadStreams(const QStringList &streamLines, VideoEntry &entry);
