#pragma once

#include "videolist/VideoColour.h"

#include <QString>
#include <QStringList>

// A frame rate or an aspect ratio as ffprobe reports it ("30000/1001",
// "16:15"). Zero in either part means unknown.
struct Rational
{
    qint64 num = 0;
    qint64 den = 0;

    bool IsKnown() const { return num > 0 && den > 0; }
    double Value() const { return IsKnown() ? double(num) / double(den) : 0.0; }
    bool operator==(const Rational &) const = default;
};

// One entry of the video list: the source's full path, what its probe found
// as typed values, and the texts the list shows. Later steps (commands, jobs,
// thumbnails) work from the typed values; the texts are for display only.
struct VideoEntry
{
    QString Caption;        // full path of the source file, as added
    QString durationText;   // "hh:nn:ss" (hours may exceed 24)
    QString typeText;       // extension without its dot, case kept
    QString sizeText;       // "0.## KB" / "MB" / "GB", empty when unknown or huge
    QString resolutionText; // display width "x" display height, "x" when unknown
    bool hasAudio = true;   // the file has an audio stream (not shown)
    QString audioCodec;     // ffprobe's codec_name of the first audio stream; empty when none (not shown)
    bool readable = true;   // ffprobe could read the file; false: the texts are fallbacks
    bool Checked = false;

    // Typed values of the probe. Unknown values stay at their defaults.
    double seconds = 0; // the container's duration
    qint64 bytes = -1;  // the file's size
    int width = 0;      // coded size of the first video stream
    int height = 0;
    Rational frameRate;         // avg_frame_rate, else r_frame_rate
    Rational sampleAspect;      // sample (pixel) aspect ratio; unknown means square
    int rotation = 0;           // display rotation in degrees: 0, 90, 180 or 270
    QString fieldOrder;         // ffprobe's field_order: "progressive", "tt", "bb", "tb", "bt", or empty
    QStringList audioCodecs;    // codec_name of every audio stream, in stream order
    VideoColour colour;         // how the picture's values are to be read
    bool stillPicture = false;  // the picture is an attached still (cover art), not a video
    QStringList subtitleCodecs; // codec_name of every subtitle stream, in stream order

    // The size as a viewer sees it: width and height swapped for a quarter turn.
    int DisplayWidth() const { return rotation % 180 == 0 ? width : height; }
    int DisplayHeight() const { return rotation % 180 == 0 ? height : width; }
    bool IsInterlaced() const
    {
        return !fieldOrder.isEmpty() && fieldOrder != "progressive" && fieldOrder != "unknown";
    }
};
