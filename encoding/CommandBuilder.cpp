#include "encoding/CommandBuilder.h"

#include "encoding/ClipJoin.h"
#include "encoding/ColourStep.h"
#include "encoding/FilterGraph.h"
#include "encoding/LoudnessPass.h"
#include "encoding/NumberFormat.h"
#include "encoding/OverlayPictures.h"
#include "encoding/PngSize.h"
#include "encoding/RenderGeometry.h"
#include "encoding/SoundChoice.h"
#include "encoding/SoundOnly.h"
#include "encoding/SourceTraits.h"
#include "encoding/SubtitleMapping.h"
#include "encoding/TrimRule.h"
#include "encoding/VideoCodec.h"
#include "encoding/VideoFilterChain.h"
#include "videolist/MediaProbe.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
namespace Caption {
const QString joinedSubtitles =
    QStringLiteral("Intro, outro ya da yalnız ses varken altyazılar zamanlanamıyor; çıktıda altyazı yok.");
} // namespace Caption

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

// Where the output's own cuts fall, in output seconds: -t, and the -ss of a
// still, act on the output, after setpts has re-timed the video, so the
// source seconds are turned into output seconds here. After a seeking input
// the output begins at 0 with the first frame kept, so the length is the same
// either way.
struct OutputCut
{
    bool seeks = false;
    long double start = 0;  // cut from the output's start; 0 none
    long double length = 0; // kept; 0 all
};

OutputCut OutputCutOf(const VideoEntry &entry, const RenderSettings &settings)
{
    const long double speed = settings.tbVideoSpeed > 0 ? settings.tbVideoSpeed : 100;
    const auto outputSeconds = [speed](qint64 sourceMs) {
        return static_cast<long double>(sourceMs) / 1000 * 100 / speed;
    };
    OutputCut cut;
    const qint64 start = StartSeconds(settings);
    cut.seeks = SeeksSource(entry, settings);
    if (!cut.seeks && start > 0)
        cut.start = outputSeconds(start * 1000);
    // The exact length, so cutting a second from a 4.6-second clip leaves
    // 3.6 seconds, not 3.
    if (settings.edTimeEnd > 0)
        cut.length = outputSeconds(SourceMilliseconds(entry) - (settings.edTimeEnd + start) * 1000);
    return cut;
}

void AddTrim(QStringList &arguments, const VideoEntry &entry, const RenderSettings &settings)
{
    const OutputCut cut = OutputCutOf(entry, settings);
    // The seek lands on the key frame before the start; the copied streams
    // (sound, subtitles) would keep what lies before it.
    if (cut.seeks)
        arguments << QStringLiteral("-copypriorss") << QStringLiteral("0");
    else if (cut.start > 0)
        arguments += FractionOption(QStringLiteral("-ss"), cut.start);
    if (settings.edTimeEnd > 0)
        arguments += FractionOption(QStringLiteral("-t"), cut.length);
}

// The first pass of "Ses Düzeyi Eşitle": the source's sound read as the
// render reads it (the same seek, trims and tempo), measured, into no file.
// Joined, only the first track is heard, and levelled in the graph; "Sesi
// Sil" leaves nothing to level. The level of "Ses Düzeyi" comes after the
// levelling, so 50 % is the target -6 dB.
LoudnessPass MeasuringPass(const VideoEntry &entry, const RenderSettings &settings, bool joined)
{
    LoudnessPass pass;
    pass.target = LoudnessTarget(settings);
    pass.tracks =
        joined ? std::min<int>(1, entry.audioStreams.size()) : static_cast<int>(entry.audioStreams.size());
    if (pass.target == 0 || pass.tracks == 0 || ChosenSound(settings) == SoundChoice::None ||
        settings.cbEraseAudio)
        return pass;
    pass.inGraph = joined;
    pass.after = VolumeFilter(settings.TrackBar1);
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

// The source as the graph sees it: "Sesi Sil" leaves it without sound.
SourceTraits MainTraits(const VideoEntry &entry, const RenderSettings &settings)
{
    SourceTraits traits = DescribeSource(entry);
    traits.hasAudio = traits.hasAudio && !settings.cbEraseAudio;
    return traits;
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
    return CodecTagOptions(settings) + BitrateOptions(settings);
}

QStringList PlayerArguments()
{
    return {QStringLiteral("-"), QStringLiteral("-window_title"), QString::fromUtf16(kPreviewWindowTitle),
            QStringLiteral("-autoexit"), QStringLiteral("-framedrop")};
}

// The number of inputs AddInputs gives: the source, then the chosen pictures
// and the built-in frame's second reading.
int MainInputCount(const RenderSettings &settings)
{
    return 1 + (FilterChosen(settings) ? 1 : 0) + (FrameChosen(settings) ? 1 : 0) +
           (LogoChosen(settings) ? 1 : 0);
}

// The main sound's own filters: the tempo at another speed, then the level;
// levelled, the mark the first pass's values replace (LevelledArguments).
QString MainSoundFilters(const RenderSettings &settings, bool levelled)
{
    if (levelled)
        return QLatin1String(levelMark);
    QStringList filters;
    if (settings.tbVideoSpeed != 100)
        filters << TempoFilters(settings.tbVideoSpeed);
    if (const QString volume = VolumeFilter(settings.TrackBar1); !volume.isEmpty())
        filters << volume;
    return filters.join(u',');
}

JoinParts MainJoinParts(const VideoEntry &entry, bool withSound, const RenderSettings &settings,
                        const RenderGeometry &geometry, bool levelled)
{
    const OutputCut cut = OutputCutOf(entry, settings);
    JoinParts parts;
    if (entry.HasAudio() && !settings.cbEraseAudio)
        parts.mainSound = QStringLiteral("[0:a:0]");
    parts.soundFilters = MainSoundFilters(settings, levelled);
    parts.trimStart = static_cast<double>(cut.start);
    parts.trimLength = static_cast<double>(cut.length);
    parts.mainSeconds =
        ExpectedOutputSeconds(entry.seconds, settings.edTimeStart, settings.edTimeEnd, settings.tbVideoSpeed);
    parts.box = SplitSizeText(geometry.outputSizeText);
    const QString rate = CanvasRateText(entry.frameRate);
    parts.rate = rate.isEmpty() ? QStringLiteral("25") : rate;
    parts.aspectMode = settings.cbAspectMode;
    parts.withSound = withSound;
    return parts;
}

// The joined track's encoder as OutputSoundTracks decides it
// (JoinedSoundTrack); the preview's AVI stream keeps that container's own.
QStringList JoinedSoundOptions(const RenderSettings &settings, bool preview)
{
    if (preview)
        return {QStringLiteral("-c:a"), NaturalAudioEncoder(QStringLiteral("avi"))};
    const TrackSound track = JoinedSoundTrack(settings);
    QStringList options{QStringLiteral("-c:a"), track.encoder};
    if (track.kbps > 0)
        options << QStringLiteral("-b:a") << WholeText(track.kbps) + u'k';
    return options;
}

// The command of a job whose parts are joined in the graph: the intro, the
// main video made as any other, the outro, and their sounds as one track;
// or the sound alone ("Görüntüyü Sil"). The cuts are made in the graph, as
// the output's own -ss and -t would cut the joined whole. Subtitles and
// chapters would no longer fall where they belong and are left out.
RenderCommand ComposeJoinedCommand(const VideoEntry &entry, bool preview, const RenderSettings &chosen,
                                   const OverlayPicturePaths &pictures, const JoinClips &clips)
{
    // The clips are joined in SDR: an SDR intro cannot stand beside kept HDR.
    RenderSettings settings = chosen;
    settings.cbHdr = static_cast<int>(HdrMode::ToSdr);
    const bool withVideo = !settings.cbEraseVideo;
    // A sound alone is played even where the preview is silent; "Yok" leaves
    // out every part's sound.
    const bool withSound =
        !(preview && settings.cbPreviewNoAudio && withVideo) && ChosenSound(settings) != SoundChoice::None;
    const PixelSize logoPicture = pictures.logo.isEmpty() ? PixelSize{} : PngSize(pictures.logo);
    // "Kaynakla Aynı" is the main source's box; the clips are fitted into it.
    const RenderGeometry geometry =
        ComputeRenderGeometry(settings, preview, logoPicture, SourceDisplaySize(DescribeSource(entry)));
    const int threads = SharedThreads(settings);

    RenderCommand command;
    if (!preview && withSound)
        command.loudness = MeasuringPass(entry, settings, true);
    QStringList &arguments = command.arguments;
    const qint64 seek = SeeksSource(entry, settings) ? StartSeconds(settings) : 0;
    if (withVideo)
        AddInputs(arguments, entry, settings, pictures);
    else
        AddInput(arguments, entry.Caption, threads, seek);
    JoinParts parts = MainJoinParts(entry, withSound, settings, geometry, command.loudness.IsNeeded());
    parts.firstClipInput = withVideo ? MainInputCount(settings) : 1;
    parts.goal = CommandColourGoal(preview, geometry);
    for (const std::optional<VideoEntry> &clip : {clips.intro, clips.outro})
        if (clip)
            AddInput(arguments, clip->Caption, threads);
    if (!withSound)
        arguments << QStringLiteral("-an");
    AddSharedThreads(arguments, settings);
    QString graphText;
    if (withVideo) {
        arguments += VideoEncoderOptions(EncoderSettings(preview, settings));
        arguments += OutputColourTags(parts.goal);
        SourceTraits traits = DescribeSource(entry);
        traits.hasAudio = false; // the join makes the sound
        const FilterGraph graph = BuildFilterGraph(settings, preview, geometry, traits);
        parts.mainVideo = QStringLiteral("[base") + WholeText(graph.lastLabel) + u']';
        graphText = graph.text + QStringLiteral("; ");
    }
    const QString container = preview ? QStringLiteral("avi") : OutputExtension(settings);
    arguments += MetadataOptions(preview, container);
    arguments << QStringLiteral("-map_chapters") << QStringLiteral("-1");
    const JoinedGraph joined = BuildJoinGraph(parts, clips);
    arguments << QStringLiteral("-filter_complex") << graphText + joined.text;
    if (!joined.video.isEmpty())
        arguments << QStringLiteral("-map") << joined.video;
    if (!joined.sound.isEmpty())
        arguments << QStringLiteral("-map") << joined.sound << JoinedSoundOptions(settings, preview);
    if (withVideo)
        arguments += RateOptions(EncoderSettings(preview, settings));
    if (preview) {
        arguments << QStringLiteral("-f") << QStringLiteral("avi") << QStringLiteral("-");
        command.playerArguments = PlayerArguments();
    }
    if (!entry.subtitleCodecs.isEmpty())
        command.notes << Caption::joinedSubtitles;
    return command;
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
                                   const OverlayPicturePaths &pictures, const JoinClips &clips)
{
    if (JoinsInGraph(settings, clips))
        return ComposeJoinedCommand(source, preview, settings, pictures, clips);
    const VideoEntry *entry = &source;
    const PixelSize logoPicture = pictures.logo.isEmpty() ? PixelSize{} : PngSize(pictures.logo);
    const SourceTraits traits = MainTraits(*entry, settings);
    const RenderGeometry geometry =
        ComputeRenderGeometry(settings, preview, logoPicture, SourceDisplaySize(DescribeSource(*entry)));
    const FilterGraph graph = BuildFilterGraph(settings, preview, geometry, traits);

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
    const QStringList codecs = settings.cbEraseAudio ? QStringList{} : entry->AudioCodecs();
    arguments += SoundArguments(settings, preview, graph.audioMapping, codecs);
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
    if (!preview)
        command.loudness = MeasuringPass(*entry, settings, false);
    return command;
}
