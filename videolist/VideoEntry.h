#pragma once

#include "videolist/VideoColour.h"

#include <QList>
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

// One audio stream of a source, in stream order.
struct AudioStream
{
    QString codec;      // ffprobe's codec_name; empty when ffprobe cannot name it
    int channels = 0;   // 0 when unknown
    qint64 bitRate = 0; // bits per second as the probe reads it; 0 when unknown (often in Matroska)
    bool operator==(const AudioStream &) const = default;
};

// One entry of the video list: the source's full path and what its probe
// found, as typed values only. Texts are made from them where they are shown
// (the list, `kalvesta-cli probe`, the thumbnail picker).
struct VideoEntry
{
    QString Caption;      // full path of the source file, as added
    QString typeText;     // extension without its dot, case kept
    bool readable = true; // ffprobe could read the file
    bool Checked = false;

    // The content's length in seconds, 0 when unknown: from its first
    // timestamp to the end of its last frame, worked out by the probe from the
    // times below (see ContentSeconds). Everything that needs the source's
    // length (the list, trims, the expected output length) reads this one.
    double seconds = 0;
    // What the container and the first video stream say of their times,
    // as ffprobe reports them; unknown values are 0 (frames: -1).
    double containerStart = 0;   // format start_time
    double containerSeconds = 0; // format duration (some containers count the start in)
    double videoStart = 0;       // start_time of the picture stream
    double videoSeconds = 0;     // its duration
    qint64 videoFrames = -1;     // its nb_frames, where the container keeps a count
    double audioEnd = 0;         // the latest end (start + duration) of an audio stream that has a duration
    double taggedEnd = 0;        // the latest end a picture or sound stream's DURATION tag gives (Matroska)

    qint64 bytes = -1; // the file's size
    int width = 0;     // coded size of the first video stream
    int height = 0;
    Rational frameRate;              // avg_frame_rate, else r_frame_rate
    Rational sampleAspect;           // sample (pixel) aspect ratio; unknown means square
    int rotation = 0;                // display rotation in degrees: 0, 90, 180 or 270
    QString fieldOrder;              // ffprobe's field_order: "progressive", "tt", "bb", "tb", "bt", or empty
    bool attachedPicture = false;    // the picture stream is cover art (disposition attached_pic)
    VideoColour colour;              // how the picture's values are to be read
    QList<AudioStream> audioStreams; // every audio stream, in stream order
    QStringList subtitleCodecs;      // codec_name of every subtitle stream, in stream order

    bool HasAudio() const { return !audioStreams.isEmpty(); }
    QStringList AudioCodecs() const
    {
        QStringList codecs;
        for (const AudioStream &stream : audioStreams)
            codecs << stream.codec;
        return codecs;
    }
    // The size as a viewer sees it: width and height swapped for a quarter turn.
    int DisplayWidth() const { return rotation % 180 == 0 ? width : height; }
    int DisplayHeight() const { return rotation % 180 == 0 ? height : width; }
    bool IsInterlaced() const
    {
        return !fieldOrder.isEmpty() && fieldOrder != "progressive" && fieldOrder != "unknown";
    }
};
