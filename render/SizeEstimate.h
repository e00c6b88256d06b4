#pragma once

#include "encoding/RenderSettings.h"
#include "render/RenderJob.h"
#include "videolist/VideoEntry.h"

#include <QString>
#include <QStringList>

// How large one job's output will be, worked out before it runs from the
// rates its command asks for and its planned length (no tool runs for it).

// What a container adds to the streams it holds: a fixed part (its headers,
// the start of its index) and a part per second of output (each packet's
// header and index entry).
struct ContainerOverhead
{
    qint64 fixedBytes = 0;
    double bytesPerSecond = 0;
};

// Measured with ffmpeg 5.1 on 5- and 20-second outputs of 25 frames a second
// with one 48 kHz AAC track (webm: VP9 and Opus); a container not known gets
// mp4's.
ContainerOverhead OverheadOf(const QString &container);

// Everything one estimate is made of.
struct SizeInputs
{
    double videoKbps = 0;
    double audioKbps = 0; // every sound track the output keeps, together; 0 for none
    double seconds = 0;   // the planned length (RenderJob::expectedSeconds); 0 when unknown
    ContainerOverhead overhead;
    bool approximate = false; // some input is a guess (see SizeIsApproximate and SoundKbps)
};

struct SizeEstimate
{
    qint64 bytes = -1; // -1: unknown (a job whose length is not known)
    bool approximate = false;
    bool IsKnown() const { return bytes >= 0; }
};

// Whether the settings make outputs whose size is known only roughly before
// they are made: "Kalite", an encoder aiming at a quality, not a rate (its
// estimate still reads the bitrate box, marked "yaklaşık"). False for
// "Bitrate", made at the bitrate "bitrate" names (-b:v), which the encoder
// holds to over the whole output.
bool SizeIsApproximate(const RenderSettings &settings);

// The video's rate the command asks for, in kbps.
double VideoKbps(const RenderSettings &settings);

// The encoder of each sound track the output keeps, in order ("copy" for a
// track copied as it is), as the command builder makes them
// (OutputSoundTracks): under "Kopyala" at normal speed every track, each
// copied where the container takes its codec, at another speed the first
// track, re-timed and so encoded; a codec chosen, a loudness target or
// another "Ses Düzeyi" encodes; none for "Sesi Sil" or "Yok"; with an intro
// or an outro and for "Görüntüyü Sil" one stereo track of every part's sound.
QStringList OutputAudioEncoders(const RenderSettings &settings, const VideoEntry &source);

// The sound's rate: a copied track's own (from the probe), an encoded
// track's the command names ("audio-bitrate" for a codec chosen or a
// levelled track), else its encoder's (ffmpeg's default rate for its
// channels), no sound ("Yok" included) 0. approximate is set where a rate had to be guessed
// (a copied track whose rate the probe could not read, unknown channels).
double SoundKbps(const RenderSettings &settings, const VideoEntry &source, bool &approximate);

SizeInputs SizeInputsFor(const RenderSettings &settings, const VideoEntry &source, const RenderJob &job);

// (video + sound) × seconds, plus the container's overhead.
SizeEstimate EstimateSize(const SizeInputs &inputs);

// The estimate of one job of these settings for its source's entry.
SizeEstimate EstimateJobSize(const RenderSettings &settings, const VideoEntry &source, const RenderJob &job);
