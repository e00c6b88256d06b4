#include "encoding/CommandBuilder.h"

#include "encoding/AudioCopy.h"
#include "encoding/ColourStep.h"
#include "encoding/FilterGraph.h"
#include "encoding/NumberFormat.h"
#include "encoding/OverlayPictures.h"
#include "encoding/PngSize.h"
#include "encoding/RenderGeometry.h"
#include "encoding/SourceTraits.h"
#include "encoding/SubtitleMapping.h"
#include "encoding/VideoCodec.h"
#include "videolist/MediaProbe.h"

#include <cmath>

namespace {

QStringList WholeOption(const QString &option, int value)
{
    return {option, WholeText(value)};
}

// The threads of one job when several share the cores ("Tam CPU"); none when
// the job has the machine to itself or the setting is off, so ffmpeg then
// picks its own, every core.
int SharedThreads(const RenderSettings &settings)
{
    return settings.btnFullCPU && settings.threadsPerJob > 0 ? settings.threadsPerJob : 0;
}

QStringList FractionOption(const QString &option, long double value)
{
    return {option, FractionText(value)};
}

// Where the source is read from, in its own seconds; 0 from the start.
qint64 StartSeconds(const RenderSettings &settings)
{
    return settings.edTimeStart > 0 ? settings.edTimeStart : 0;
}

bool SeeksSource(const VideoEntry &entry, const RenderSettings &settings)
{
    return SeeksSource(settings, DescribeSource(entry));
}

// Before an input, -ss seeks it and -threads sets its decoder.
void AddInput(QStringList &arguments, const QString &path, int threads, qint64 seek = 0)
{
    if (seek > 0)
        arguments += FractionOption(QStringLiteral("-ss"), seek);
    if (threads > 0)
        arguments += WholeOption(QStringLiteral("-threads"), threads);
    arguments << QStringLiteral("-i") << path;
}

// A built-in frame is the source read a second time: it seeks alike, so the
// two stay frame for frame together.
void AddInputs(QStringList &arguments, const VideoEntry &entry, const RenderSettings &settings,
               const OverlayPicturePaths &pictures)
{
    const int threads = SharedThreads(settings);
    const qint64 seek = SeeksSource(entry, settings) ? StartSeconds(settings) : 0;
    AddInput(arguments, entry.Caption, threads, seek);
    if (FilterChosen(settings))
        AddInput(arguments, pictures.filter, threads);
    if (FramePictureChosen(settings))
        AddInput(arguments, pictures.frame, threads);
    else if (BuiltInFrameChosen(settings))
        AddInput(arguments, entry.Caption, threads, seek);
    if (LogoChosen(settings))
        AddInput(arguments, pictures.logo, threads);
}

// After the inputs, -threads sets the encoders (x264 takes it as its own
// thread count); -filter_complex_threads sets the filter graph's.
void AddSharedThreads(QStringList &arguments, const RenderSettings &settings)
{
    const int threads = SharedThreads(settings);
    if (threads <= 0)
        return;
    arguments += WholeOption(QStringLiteral("-threads"), threads);
    arguments += WholeOption(QStringLiteral("-filter_complex_threads"), threads);
}

QStringList GraphOption(const QString &graph, int lastLabel)
{
    const QString output = QStringLiteral("[base") + WholeText(lastLabel) + u']';
    return {QStringLiteral("-filter_complex"), graph, QStringLiteral("-map"), output};
}

// The content's length in whole milliseconds, as the probe worked it out
// (from the first timestamp, so a start offset is not counted as content).
qint64 SourceMilliseconds(const VideoEntry &entry)
{
    return std::llround(entry.seconds * 1000);
}

void AddTrim(QStringList &arguments, const VideoEntry &entry, const RenderSettings &settings)
{
    // -t, and the -ss of a still, act on the output, after setpts has
    // re-timed the video, so the source seconds are turned into output
    // seconds here. After a seeking input the output begins at 0 with the
    // first frame kept, so -t is the same length either way.
    const long double speed = settings.tbVideoSpeed > 0 ? settings.tbVideoSpeed : 100;
    const auto outputSeconds = [speed](qint64 sourceMs) {
        return static_cast<long double>(sourceMs) / 1000 * 100 / speed;
    };
    const qint64 start = StartSeconds(settings);
    if (SeeksSource(entry, settings)) {
        // The seek lands on the key frame before the start; the copied
        // streams (sound, subtitles) would keep what lies before it.
        arguments << QStringLiteral("-copypriorss") << QStringLiteral("0");
    } else if (start > 0) {
        arguments += FractionOption(QStringLiteral("-ss"), outputSeconds(start * 1000));
    }
    if (settings.edTimeEnd > 0) {
        // The exact length, so cutting a second from a 4.6-second clip leaves
        // 3.6 seconds, not 3.
        const qint64 length = SourceMilliseconds(entry) - (settings.edTimeEnd + start) * 1000;
        arguments += FractionOption(QStringLiteral("-t"), outputSeconds(length));
    }
}

// At normal speed every audio track is kept: copied when the container takes
// its codec, encoded otherwise. The preview's stream is always AVI.
QStringList AudioMapping(const FilterGraph &graph, const VideoEntry &entry, bool preview,
                         const RenderSettings &settings)
{
    const QString container = preview ? QStringLiteral("avi") : settings.cbExtension;
    if (settings.tbVideoSpeed != 100 || graph.audioMapping.isEmpty())
        return FitAudioEncoder(graph.audioMapping, container);
    return AudioTrackMapping(container, entry.AudioCodecs());
}

// The source's global metadata as it is: ffmpeg's own copy leaves out the
// recording time (creation_time), and mp4 keeps only the tags it knows unless
// it writes them as the phones do (make, model, location). The display
// matrix is a stream's, not copied: the picture is turned already.
QStringList MetadataOptions(bool preview, const QString &container)
{
    if (preview)
        return {};
    QStringList arguments{QStringLiteral("-map_metadata"), QStringLiteral("0")};
    if (container.compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0)
        arguments << QStringLiteral("-movflags") << QStringLiteral("+use_metadata_tags");
    return arguments;
}

// The preview is always H.264 at the bitrate in its AVI stream: the player
// shows it at once, whatever the render will write.
RenderSettings EncoderSettings(bool preview, const RenderSettings &settings)
{
    if (!preview)
        return settings;
    RenderSettings encoder = settings;
    const RenderSettings defaults;
    encoder.cbVideoCodec = defaults.cbVideoCodec;
    encoder.cbQualityMode = defaults.cbQualityMode;
    encoder.cbHdr = defaults.cbHdr;
    return encoder;
}

// The bitrate of "Bitrate"; "Kalite" names its quality with the encoder and
// no bitrate at all. H.265 in mp4 and mov is tagged for Apple's players.
QStringList RateOptions(const RenderSettings &settings)
{
    QStringList options = CodecTagOptions(settings);
    if (UsesBitrate(settings))
        options << QStringLiteral("-b:v") << settings.cbBitrate + u'k';
    return options;
}

QStringList PlayerArguments()
{
    return {QStringLiteral("-"), QStringLiteral("-window_title"), QString::fromUtf16(kPreviewWindowTitle),
            QStringLiteral("-autoexit"), QStringLiteral("-framedrop")};
}

} // namespace

QString PreviewPlayerPath(const WorkFolders &folders)
{
    return folders.BinDir + QStringLiteral("ffplay");
}

RenderCommand BuildRenderCommand(const VideoEntry *entry, bool preview, const RenderSettings &settings,
                                 const WorkFolders &folders)
{
    if (!entry)
        return {};
    const QString tick = TickText();
    // The copies first: the command reads the logo's own size from its copy.
    CopyOverlayPictures(settings, folders, tick);
    return ComposeRenderCommand(*entry, preview, settings, TempPicturePaths(settings, folders.TempDir, tick));
}

RenderCommand ComposeRenderCommand(const VideoEntry &source, bool preview, const RenderSettings &settings,
                                   const OverlayPicturePaths &pictures)
{
    const VideoEntry *entry = &source;
    const PixelSize logoPicture = pictures.logo.isEmpty() ? PixelSize{} : PngSize(pictures.logo);
    const RenderGeometry geometry = ComputeRenderGeometry(settings, preview, logoPicture);
    const FilterGraph graph = BuildFilterGraph(settings, preview, geometry, DescribeSource(*entry));

    RenderCommand command;
    QStringList &arguments = command.arguments;
    AddInputs(arguments, *entry, settings, pictures);
    // After the last input, so that it silences the output, not the next input.
    if (preview && settings.cbPreviewNoAudio)
        arguments << QStringLiteral("-an");
    AddSharedThreads(arguments, settings);
    arguments += VideoEncoderOptions(EncoderSettings(preview, settings));
    // The space the video's values are in, before the graph that makes them.
    const ColourGoal goal = CommandColourGoal(preview, geometry, KeepsHdr(settings), entry->colour);
    arguments += OutputColourTags(goal);
    if (goal.KeepsHdr())
        arguments += HdrEncoderOptions(settings, entry->colour.hdrMetadata);
    arguments += MetadataOptions(preview, settings.cbExtension);
    arguments += GraphOption(graph.text, graph.lastLabel);
    arguments += AudioMapping(graph, *entry, preview, settings);
    const SubtitleMapping subtitles =
        MapSubtitles(settings.cbExtension, entry->subtitleCodecs, settings.tbVideoSpeed, preview);
    arguments += subtitles.arguments;
    AddTrim(arguments, *entry, settings);
    arguments += RateOptions(EncoderSettings(preview, settings));
    if (preview) {
        arguments << QStringLiteral("-f") << QStringLiteral("avi") << QStringLiteral("-");
        command.playerArguments = PlayerArguments();
    }
    command.notes = subtitles.notes;
    return command;
}
