#include "encoding/CommandBuilder.h"

#include "encoding/ColourStep.h"
#include "encoding/FilterGraph.h"
#include "encoding/LoudnessPass.h"
#include "encoding/NumberFormat.h"
#include "encoding/OverlayPictures.h"
#include "encoding/PngSize.h"
#include "encoding/RenderGeometry.h"
#include "encoding/SoundChoice.h"
#include "encoding/SourceTraits.h"
#include "encoding/SubtitleMapping.h"
#include "encoding/TrimRule.h"
#include "encoding/VideoFilterChain.h"
#include "videolist/MediaProbe.h"

#include <array>
#include <cmath>

namespace {

QStringList PresetOption(int index)
{
    static const std::array<const char *, 5> presets = {"ultrafast", "veryfast", "medium", "slower",
                                                        "veryslow"};
    const QString preset =
        QLatin1String(index >= 0 && index < static_cast<int>(presets.size()) ? presets[index] : presets[0]);
    return {QStringLiteral("-preset"), preset};
}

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

// The first pass of "Ses Düzeyi Eşitle": the source's sound read as the
// render reads it (the same seek, trims and tempo), measured, into no file.
LoudnessPass MeasuringPass(const VideoEntry &entry, const RenderSettings &settings)
{
    LoudnessPass pass;
    pass.target = LoudnessTarget(settings);
    pass.tracks = static_cast<int>(entry.audioStreams.size());
    if (pass.target == 0 || pass.tracks == 0 || ChosenSound(settings) == SoundChoice::None)
        return pass;
    pass.tempo = settings.tbVideoSpeed != 100 ? TempoFilters(settings.tbVideoSpeed) : QString();
    pass.seconds =
        ExpectedOutputSeconds(entry.seconds, settings.edTimeStart, settings.edTimeEnd, settings.tbVideoSpeed);
    QStringList &arguments = pass.arguments;
    arguments << QStringLiteral("-nostats");
    const qint64 seek = SeeksSource(entry, settings) ? StartSeconds(settings) : 0;
    AddInput(arguments, entry.Caption, SharedThreads(settings), seek);
    arguments << QStringLiteral("-filter_complex")
              << LoudnessMeasureGraph(pass.target, pass.tempo, pass.tracks);
    for (int track = 0; track < pass.tracks; ++track)
        arguments << QStringLiteral("-map") << QStringLiteral("[m") + WholeText(track) + u']';
    AddTrim(arguments, entry, settings);
    arguments << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    return pass;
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
    const SourceTraits traits = DescribeSource(*entry);
    const RenderGeometry geometry =
        ComputeRenderGeometry(settings, preview, logoPicture, SourceDisplaySize(traits));
    const FilterGraph graph = BuildFilterGraph(settings, preview, geometry, traits);

    RenderCommand command;
    QStringList &arguments = command.arguments;
    AddInputs(arguments, *entry, settings, pictures);
    // After the last input, so that it silences the output, not the next input.
    if (preview && settings.cbPreviewNoAudio)
        arguments << QStringLiteral("-an");
    AddSharedThreads(arguments, settings);
    arguments += PresetOption(settings.cbPreset);
    // The space the video's values are in, before the graph that makes them.
    arguments += OutputColourTags(CommandColourGoal(preview, geometry));
    arguments += MetadataOptions(preview, settings.cbExtension);
    arguments += GraphOption(graph.text, graph.lastLabel);
    arguments += SoundArguments(settings, preview, graph.audioMapping, entry->AudioCodecs());
    const SubtitleMapping subtitles =
        MapSubtitles(settings.cbExtension, entry->subtitleCodecs, settings.tbVideoSpeed, preview);
    arguments += subtitles.arguments;
    AddTrim(arguments, *entry, settings);
    arguments << QStringLiteral("-b:v") << settings.cbBitrate + u'k';
    if (preview) {
        arguments << QStringLiteral("-f") << QStringLiteral("avi") << QStringLiteral("-");
        command.playerArguments = PlayerArguments();
    }
    command.notes = subtitles.notes;
    if (!preview)
        command.loudness = MeasuringPass(*entry, settings);
    return command;
}
