#pragma once

#include "encoding/RenderSettings.h"
#include "videolist/VideoColour.h"

#include <QString>
#include <QStringList>

// The video encoders a render can use, and what each one takes: its
// encoder, its own speed scale for "Render Hızı", how "Kalite" becomes its
// constant-quality value, the containers that hold it and whether it keeps
// HDR. One table (VideoCodec.cpp) holds these facts; everything else asks it.

// The items of "Video Kodeği", by index.
enum class VideoCodec {
    H264 = 0, // libx264
    H265 = 1, // libx265
    Av1 = 2,  // libsvtav1
    Vp9 = 3,  // libvpx-vp9
};

// The items of "Kalite Ayarı" and "HDR", by index.
enum class QualityMode { Bitrate = 0, Quality = 1 };
enum class HdrMode { ToSdr = 0, Keep = 1 };

// "H.264", "H.265", "AV1", "VP9".
const QStringList &VideoCodecItems();

// The encoder's options of a render: the encoder (none for H.264 at a
// bitrate, which keeps the container's default as it always had), its speed
// for "Render Hızı" (index 0 fastest … 4 slowest) and, for "Kalite", its
// constant-quality value. The bitrate itself (-b:v) is the caller's.
QStringList VideoEncoderOptions(const RenderSettings &settings);

// The encoder's constant-quality value for "Kalite" 0..51 (x264's crf scale):
// the value of the chosen codec that gives about the same picture quality.
int CodecQualityValue(VideoCodec codec, int quality);

// Whether the chosen codec is given a bitrate (-b:v): in "Bitrate" only.
bool UsesBitrate(const RenderSettings &settings);

// The bitrate options of "Bitrate" (none in "Kalite"): -b:v, and for libvpx
// the same rate as its bounds.
QStringList BitrateOptions(const RenderSettings &settings);

// The "-tag:v hvc1" Apple's players need to open H.265 in mp4 and mov.
QStringList CodecTagOptions(const RenderSettings &settings);

// Whether the settings keep an HDR source's HDR: "HDR Olarak Koru" with a
// codec that can (10 bits, the source's transfer).
bool KeepsHdr(const RenderSettings &settings);

// What an encoder that keeps HDR is told beyond the colour tags: 10 bits
// (-pix_fmt yuv420p10le) and the source's mastering display and light levels
// where the encoder takes them: x265 as -x265-params (hdr10, master-display,
// max-cll), SVT-AV1 as -svtav1-params (mastering-display, content-light);
// libvpx takes none, so VP9 keeps the tags only.
QStringList HdrEncoderOptions(const RenderSettings &settings, const HdrMetadata &metadata);

// Why the chosen codec cannot be written with these settings (a container
// that cannot hold it, HDR kept with H.264), in Turkish; empty when it can.
QString VideoCodecProblem(const RenderSettings &settings);
