#pragma once

#include <QString>

// One entry of the video list: the source's full path and the texts its probe
// produced. Later steps (commands, jobs, thumbnails) work from these alone.
struct VideoEntry
{
    QString Caption;        // full path of the source file, as added
    QString durationText;   // "hh:nn:ss" (hours may exceed 24)
    QString typeText;       // extension without its dot, case kept
    QString sizeText;       // "0.## KB" / "MB" / "GB", empty when unknown or huge
    QString resolutionText; // width "x" height, "x" when unknown
    bool hasAudio = true;   // the file has an audio stream (not shown)
    QString audioCodec;     // ffprobe's codec_name of the first audio stream; empty when none (not shown)
    bool readable = true;   // ffprobe could read the file; false: the texts are fallbacks
    bool Checked = false;
};
