#include "encoding/CommandBuilder.h"

#include "encoding/AudioCopy.h"
#include "encoding/ColourStep.h"
#include "encoding/FilterGraph.h"
#include "encoding/NumberFormat.h"
#include "encoding/OptionPieces.h"
#include "encoding/OverlayPictures.h"
#include "encoding/PngSize.h"
#include "encoding/RenderGeometry.h"
#include "encoding/SizePlaceholders.h"
#include "encoding/SourceTraits.h"
#include "encoding/SubtitleMapping.h"
#include "videolist/MediaProbe.h"

#include <array>
#include <cmath>

namespace {

OptionPiece PresetPiece(int index)
{
    static const std::array<const char *, 5> presets = {"ultrafast", "veryfast", "medium", "slower",
                                                        "veryslow"};
    const QString preset =
        QLatin1String(index >= 0 && index < static_cast<int>(presets.size()) ? presets[index] : presets[0]);
    return {QStringLiteral(" -preset ") + preset, {QStringLiteral("-preset"), preset}};
}

OptionPiece WholeOption(const QString &option, int value)
{
    return {u' ' + option + u' ' + WholeText(value), {option, WholeText(value)}};
}

void AddInputs(OptionPieces &pieces, const QString &source, const RenderSettings &settings,
               const OverlayPicturePaths &pictures)
{
    pieces.add(InputPiece(source));
    if (FilterChosen(settings))
        pieces.add(InputPiece(pictures.filter));
    if (FramePictureChosen(settings))
        pieces.add(InputPiece(pictures.frame));
    else if (BuiltInFrameChosen(settings))
        pieces.add(InputPiece(source));
    if (LogoChosen(settings))
        pieces.add(InputPiece(pictures.logo));
}

OptionPiece GraphPiece(const QString &graph, int lastLabel)
{
    const QString output = QStringLiteral("[base") + WholeText(lastLabel) + u']';
    return {QStringLiteral(" -filter_complex \"") + graph + QStringLiteral("\" -map \"") + output +
                QStringLiteral("\" "),
            {QStringLiteral("-filter_complex"), graph, QStringLiteral("-map"), output}};
}

OptionPiece FractionOption(const QString &option, long double value)
{
    return {u' ' + option + u' ' + FractionText(value), {option, FractionText(value)}};
}

// The source's length in whole milliseconds: the probe's exact figure, else
// what the list shows.
qint64 SourceMilliseconds(const VideoEntry &entry)
{
    if (entry.seconds > 0)
        return std::llround(entry.seconds * 1000);
    return static_cast<qint64>(DurationToSeconds(entry.durationText)) * 1000;
}

void AddTrim(OptionPieces &pieces, const VideoEntry &entry, const RenderSettings &settings)
{
    // -ss and -t act on the output, after setpts has re-timed the video, so
    // the source seconds are turned into output seconds here.
    const long double speed = settings.tbVideoSpeed > 0 ? settings.tbVideoSpeed : 100;
    const auto outputSeconds = [speed](qint64 sourceMs) {
        return static_cast<long double>(sourceMs) / 1000 * 100 / speed;
    };
    const qint64 start = settings.edTimeStart > 0 ? settings.edTimeStart : 0;
    if (start > 0)
        pieces.add(FractionOption(QStringLiteral("-ss"), outputSeconds(start * 1000)));
    if (settings.edTimeEnd > 0) {
        // The exact length, so cutting a second from a 4.6-second clip leaves
        // 3.6 seconds, not 3.
        const qint64 length = SourceMilliseconds(entry) - (settings.edTimeEnd + start) * 1000;
        pieces.add(FractionOption(QStringLiteral("-t"), outputSeconds(length)));
    }
}

// At normal speed every audio track is kept: copied when the container takes
// its codec, encoded otherwise. The preview's stream is always AVI.
OptionPiece AudioMapping(const FilterGraph &graph, const VideoEntry &entry, bool preview,
                         const RenderSettings &settings)
{
    if (settings.tbVideoSpeed != 100 || graph.audioMapping.arguments.isEmpty())
        return graph.audioMapping;
    const QString container = preview ? QStringLiteral("avi") : settings.cbExtension;
    QStringList codecs = entry.audioCodecs;
    if (codecs.isEmpty() && !entry.audioCodec.isEmpty())
        codecs << entry.audioCodec;
    return AudioTrackMapping(container, codecs);
}

// The source's global metadata as it is: ffmpeg's own copy leaves out the
// recording time (creation_time), and mp4 keeps only the tags it knows unless
// it writes them as the phones do (make, model, location). The display
// matrix is a stream's, not copied: the picture is turned already.
OptionPiece MetadataPiece(bool preview, const QString &container)
{
    if (preview)
        return {};
    OptionPiece piece{QStringLiteral(" -map_metadata 0"),
                      {QStringLiteral("-map_metadata"), QStringLiteral("0")}};
    if (container.compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0) {
        piece.text += QStringLiteral(" -movflags +use_metadata_tags");
        piece.arguments << QStringLiteral("-movflags") << QStringLiteral("+use_metadata_tags");
    }
    return piece;
}

QStringList PlayerArguments()
{
    return {QStringLiteral("-"), QStringLiteral("-window_title"), QString::fromUtf16(kPreviewWindowTitle),
            QStringLiteral("-autoexit"), QStringLiteral("-framedrop")};
}

// " | " and the player as the user reads it; the title is the one quoted part.
QString PlayerText(const WorkFolders &folders)
{
    return QStringLiteral(" | ") + PreviewPlayerPath(folders) + QStringLiteral(" - -window_title \"") +
           QString::fromUtf16(kPreviewWindowTitle) + QStringLiteral("\" -autoexit -framedrop");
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
    return ComposeRenderCommand(*entry, preview, settings, folders,
                                TempPicturePaths(settings, folders.TempDir, tick));
}

RenderCommand ComposeRenderCommand(const VideoEntry &source, bool preview, const RenderSettings &settings,
                                   const WorkFolders &folders, const OverlayPicturePaths &pictures)
{
    const VideoEntry *entry = &source;
    const PixelSize logoPicture = pictures.logo.isEmpty() ? PixelSize{} : PngSize(pictures.logo);
    const RenderGeometry geometry = ComputeRenderGeometry(settings, preview, logoPicture);
    const FilterGraph graph = BuildFilterGraph(settings, preview, geometry, DescribeSource(*entry));

    OptionPieces pieces;
    if (settings.btnFullCPU)
        pieces.add(WholeOption(QStringLiteral("-threads"), 6));
    AddInputs(pieces, entry->Caption, settings, pictures);
    // After the last input, so that it silences the output, not the next input.
    if (preview && settings.cbPreviewNoAudio)
        pieces.add(QStringLiteral(" -an "), {QStringLiteral("-an")});
    pieces.add(PresetPiece(settings.cbPreset));
    // The space the video's values are in, before the graph that makes them.
    pieces.add(OutputColourTags(CommandColourGoal(preview, geometry)));
    pieces.add(MetadataPiece(preview, settings.cbExtension));
    pieces.add(GraphPiece(ReplaceSizePlaceholders(graph.text, geometry), graph.lastLabel));
    pieces.add(AudioMapping(graph, *entry, preview, settings));
    const SubtitleMapping subtitles =
        MapSubtitles(settings.cbExtension, entry->subtitleCodecs, settings.tbVideoSpeed, preview);
    pieces.add(subtitles.piece);
    AddTrim(pieces, *entry, settings);
    pieces.add(QStringLiteral(" -b:v ") + settings.cbBitrate + u'k',
               {QStringLiteral("-b:v"), settings.cbBitrate + u'k'});

    if (preview)
        pieces.add(QStringLiteral(" -f avi -"),
                   {QStringLiteral("-f"), QStringLiteral("avi"), QStringLiteral("-")});

    RenderCommand command;
    command.arguments = pieces.arguments();
    command.optionText = pieces.text();
    command.notes = subtitles.notes;
    if (preview) {
        command.optionText += PlayerText(folders);
        command.playerArguments = PlayerArguments();
    }
    return command;
}
