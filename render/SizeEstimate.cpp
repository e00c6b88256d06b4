#include "render/SizeEstimate.h"

#include "encoding/SoundChoice.h"
#include "encoding/SoundOnly.h"
#include "encoding/VideoCodec.h"

#include <cmath>

namespace {

struct KnownOverhead
{
    const char *container;
    ContainerOverhead overhead;
};

// Per second: about 72 packets (25 frames, 47 AAC frames), each with its
// header and index entry; avi reserves room for its index up front.
constexpr KnownOverhead overheads[] = {
    {"mp4", {1600, 560}},
    {"mkv", {970, 510}},
    {"avi", {10100, 1760}},
    {"flv", {450, 1200}},
    // Measured ahead of their containers: mov is mp4's muxer; webm, Matroska's
    // with VP9 and Opus (50 sound packets a second).
    {"mov", {1500, 560}},
    {"webm", {910, 530}},
};

// A copied track whose rate the probe does not know (Matroska keeps none):
// a common stereo rate.
constexpr double guessedTrackKbps = 128;

// ffmpeg's own rate when the command names none: its AAC encoder takes 69
// kbps for a single channel and 128 for a pair, LAME 64 for mono and 128
// otherwise, libopus 64 for each stream and 32 more for a coupled pair (64
// mono, 96 stereo). Unknown channels count as stereo; more than two as pairs,
// which is near enough for 5.1.
double EncoderKbps(const QString &encoder, int channels, bool &approximate)
{
    if (channels <= 0 || channels > 2)
        approximate = true;
    const int counted = channels <= 0 ? 2 : channels;
    if (encoder == QLatin1String("libmp3lame"))
        return counted == 1 ? 64 : 128;
    if (encoder == QLatin1String("libopus"))
        return (counted / 2) * 96.0 + (counted % 2) * 64.0;
    return (counted / 2) * 128.0 + (counted % 2) * 69.0;
}

double TrackKbps(const QString &encoder, const AudioStream &track, bool &approximate)
{
    if (encoder != QLatin1String("copy"))
        return EncoderKbps(encoder, track.channels, approximate);
    if (track.bitRate > 0)
        return double(track.bitRate) / 1000;
    approximate = true;
    return guessedTrackKbps;
}

} // namespace

ContainerOverhead OverheadOf(const QString &container)
{
    for (const KnownOverhead &known : overheads)
        if (container.compare(QLatin1String(known.container), Qt::CaseInsensitive) == 0)
            return known.overhead;
    return overheads[0].overhead;
}

bool SizeIsApproximate(const RenderSettings &settings)
{
    // "Kalite" gives each picture the bits its detail needs.
    return !settings.cbEraseVideo && !UsesBitrate(settings);
}

double VideoKbps(const RenderSettings &settings)
{
    return settings.cbEraseVideo ? 0 : settings.cbBitrate.toDouble();
}

QStringList OutputAudioEncoders(const RenderSettings &settings, const VideoEntry &source)
{
    QStringList encoders;
    for (const TrackSound &track : OutputSoundTracks(settings, source.AudioCodecs()))
        encoders << track.encoder;
    return encoders;
}

double SoundKbps(const RenderSettings &settings, const VideoEntry &source, bool &approximate)
{
    const QList<TrackSound> tracks = OutputSoundTracks(settings, source.AudioCodecs());
    // A joined track is stereo, whatever the parts were.
    if (SoundIsJoined(settings) && !tracks.isEmpty())
        return tracks[0].kbps > 0 ? tracks[0].kbps : EncoderKbps(tracks[0].encoder, 2, approximate);
    double kbps = 0;
    for (qsizetype track = 0; track < tracks.size() && track < source.audioStreams.size(); ++track)
        kbps += tracks[track].kbps > 0
                    ? tracks[track].kbps
                    : TrackKbps(tracks[track].encoder, source.audioStreams[track], approximate);
    return kbps;
}

SizeInputs SizeInputsFor(const RenderSettings &settings, const VideoEntry &source, const RenderJob &job)
{
    SizeInputs inputs;
    inputs.approximate = SizeIsApproximate(settings);
    inputs.videoKbps = VideoKbps(settings);
    inputs.audioKbps = SoundKbps(settings, source, inputs.approximate);
    inputs.seconds = job.expectedSeconds;
    inputs.overhead = OverheadOf(OutputExtension(settings));
    return inputs;
}

SizeEstimate EstimateSize(const SizeInputs &inputs)
{
    if (!(inputs.seconds > 0))
        return {-1, inputs.approximate};
    const double streams = (inputs.videoKbps + inputs.audioKbps) * 1000 / 8 * inputs.seconds;
    const double container =
        double(inputs.overhead.fixedBytes) + inputs.overhead.bytesPerSecond * inputs.seconds;
    return {static_cast<qint64>(std::llround(streams + container)), inputs.approximate};
}

SizeEstimate EstimateJobSize(const RenderSettings &settings, const VideoEntry &source, const RenderJob &job)
{
    return EstimateSize(SizeInputsFor(settings, source, job));
}
