#include "CommandBuilder.h"

#include "FilterGraph.h"
#include "MediaProbe.h"
#include "NumberFormat.h"
#include "OptionPieces.h"
#include "OverlayPictures.h"
#include "RenderGeometry.h"
#include "SizePlaceholders.h"

#include <array>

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
               const WorkFolders &folders, const QString &tick)
{
    pieces.add(InputPiece(source));
    if (FilterChosen(settings))
        pieces.add(InputPiece(folders.TempDir + TempPictureName(QStringLiteral("filter"), tick)));
    if (FramePictureChosen(settings))
        pieces.add(InputPiece(folders.TempDir + TempPictureName(QStringLiteral("frame"), tick)));
    else if (BuiltInFrameChosen(settings))
        pieces.add(InputPiece(source));
    if (LogoChosen(settings))
        pieces.add(InputPiece(folders.TempDir + TempPictureName(QStringLiteral("logo"), tick)));
}

OptionPiece GraphPiece(const QString &graph, int lastLabel)
{
    const QString output = QStringLiteral("[base") + WholeText(lastLabel) + u']';
    return {QStringLiteral(" -filter_complex \"") + graph + QStringLiteral("\" -map \"") + output +
                QStringLiteral("\" "),
            {QStringLiteral("-filter_complex"), graph, QStringLiteral("-map"), output}};
}

void AddTrim(OptionPieces &pieces, const VideoEntry &entry, const RenderSettings &settings)
{
    if (settings.edTimeStart > 0)
        pieces.add(WholeOption(QStringLiteral("-ss"), settings.edTimeStart));
    if (settings.edTimeEnd > 0) {
        const int start = settings.edTimeStart > 0 ? settings.edTimeStart : 0;
        pieces.add(WholeOption(QStringLiteral("-t"),
                               DurationToSeconds(entry.durationText) - settings.edTimeEnd - start));
    }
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
    const RenderGeometry geometry = ComputeRenderGeometry(settings, preview);
    const FilterGraph graph = BuildFilterGraph(settings, preview, geometry, entry->hasAudio);

    OptionPieces pieces;
    if (settings.btnFullCPU)
        pieces.add(WholeOption(QStringLiteral("-threads"), 6));
    AddInputs(pieces, entry->Caption, settings, folders, tick);
    // After the last input, so that it silences the output, not the next input.
    if (preview && settings.cbPreviewNoAudio)
        pieces.add(QStringLiteral(" -an "), {QStringLiteral("-an")});
    pieces.add(PresetPiece(settings.cbPreset));
    pieces.add(GraphPiece(ReplaceSizePlaceholders(graph.text, geometry), graph.lastLabel));
    pieces.add(graph.audioMapping);
    AddTrim(pieces, *entry, settings);
    pieces.add(QStringLiteral(" -b:v ") + settings.cbBitrate + u'k',
               {QStringLiteral("-b:v"), settings.cbBitrate + u'k'});
    if (preview)
        pieces.add(QStringLiteral(" -f avi -"),
                   {QStringLiteral("-f"), QStringLiteral("avi"), QStringLiteral("-")});

    RenderCommand command;
    command.arguments = pieces.arguments();
    command.optionText = pieces.text();
    if (preview) {
        command.optionText += PlayerText(folders);
        command.playerArguments = PlayerArguments();
    }
    CopyOverlayPictures(settings, folders, tick);
    return command;
}
