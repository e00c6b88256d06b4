#include "base/Workspace.h"
#include "cli/CliCommand.h"
#include "cli/CliRequest.h"
#include "cli/ShellQuote.h"
#include "encoding/CommandBuilder.h"
#include "encoding/OverlayPictures.h"
#include "encoding/SoundOnly.h"
#include "encoding/VideoCodec.h"
#include "render/RenderJob.h"
#include "render/RunCheck.h"
#include "tools/FileStatus.h"
#include "tools/PrintableText.h"
#include "tools/Text.h"
#include "videolist/HdrMetadataProbe.h"
#include "videolist/MediaProbe.h"
#include "videolist/SourceFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// kalvesta-cli command [--preview] [--output DIR] [--keep-pictures] [--settings FILE]
// [--set NAME=VALUE]... FILE: prints the ffmpeg command the window would run
// for FILE as one line for a POSIX shell, so the user can see exactly what
// will run and run it again by pasting it, whatever the file's name holds.

namespace {

constexpr char usage[] = "usage: kalvesta-cli command [--preview] [--output DIR] [--keep-pictures] "
                         "[--settings FILE] [--set NAME=VALUE]... FILE\n";

namespace Caption {
const QString pictureKept = QStringLiteral("Resim kopyası: %1");
const QString outputFolderMissing = QStringLiteral("Çıkış klasörü bulunamadı.");
const QString unusableSource = QStringLiteral("%1: %2");
} // namespace Caption

// A file that is there but cannot be a source: it is never probed (a FIFO
// would hold ffprobe for ever), and a file without a picture gives no
// command that could run.
void RequireUsableSource(const QString &path, const VideoEntry *probed = nullptr)
{
    const QString problem = probed ? NoPictureProblem(*probed) : SourceFileProblem(path);
    if (!problem.isEmpty())
        throw KalvestaError(Caption::unusableSource.arg(PrintableText(path), problem));
}

// The file a render of source into folder writes, named as a run names it.
QString OutputPathFor(const QString &folder, const QString &source, const QString &extension)
{
    OutputNames names;
    names.Protect(source);
    return names.Claim(folder, source, extension);
}

// The whole command: ffmpeg, its arguments and the output file; a preview
// pipes into the player instead.
QStringList CommandWords(const Workspace &ws, const RenderCommand &command, const QString &outputPath)
{
    const QString ffmpeg = ws.ToolPath(ws.tools.FFMpeg);
    if (command.playerArguments.isEmpty())
        return QStringList{ffmpeg, QStringLiteral("-y")} + command.arguments + QStringList{outputPath};
    return QStringList{ffmpeg} + command.arguments;
}

// "Ses Düzeyi Eşitle" runs twice: the measuring run's line comes first, and
// the render's line levels in one pass where the run puts the measured values.
QString CommandLine(const Workspace &ws, RenderCommand command, const QString &outputPath)
{
    QString measuring;
    if (command.loudness.IsNeeded()) {
        measuring = ShellLine(QStringList{ws.ToolPath(ws.tools.FFMpeg)} + command.loudness.arguments) + u'\n';
        command.arguments = LevelledArguments(command.arguments, command.loudness, {});
    }
    const QString line = measuring + ShellLine(CommandWords(ws, command, outputPath));
    if (command.playerArguments.isEmpty())
        return line;
    return line + QStringLiteral(" | ") +
           ShellLine(QStringList{PreviewPlayerPath(ws.folders)} + command.playerArguments);
}

// The chosen pictures are copied for the command to name. They go when the
// program ends, unless they are to stay for the printed line to be run.
QString BuildLine(const Workspace &ws, const CliRequest &request, const RenderSettings &settings,
                  const VideoEntry &entry, QTextStream &err)
{
    const QString folder =
        WholePath(request.outputFolder.isEmpty() ? QDir::currentPath() : request.outputFolder);
    const QString output = OutputPathFor(QDir::cleanPath(folder), entry.Caption, OutputExtension(settings));
    const JoinClips clips = ProbeJoinClips(ws, settings);
    if (!request.keepPictures) {
        const OverlayCopies copies(settings, ws.folders);
        return CommandLine(ws, ComposeRenderCommand(entry, request.preview, settings, copies.Paths(), clips),
                           output);
    }
    const QString tick = TickText();
    const OverlayPicturePaths pictures = TempPicturePaths(settings, ws.folders.TempDir, tick);
    CopyOverlayPictures(settings, ws.folders, tick);
    for (const QString &copy : {pictures.filter, pictures.frame, pictures.logo}) {
        if (!copy.isEmpty())
            err << Caption::pictureKept.arg(PrintableText(copy)) << "\n";
    }
    return CommandLine(ws, ComposeRenderCommand(entry, request.preview, settings, pictures, clips), output);
}

} // namespace

int RunCommandCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CliRequest request;
    if (!ParseCliRequest(arguments, {"--preview", "--output", "--keep-pictures"}, request) ||
        request.files.size() != 1) {
        err << usage;
        return 2;
    }
    try {
        const Workspace ws = Workspace::Standard(QCoreApplication::applicationDirPath());
        RequireUsableWorkFolders(ws.folders);
        if (!request.outputFolder.isEmpty() && KindOf(request.outputFolder) != PathKind::Folder)
            throw KalvestaError(Caption::outputFolderMissing);
        RequireFiles(request.files);
        RequireUsableSource(request.files.first());
        RequireDeployedTools(ws);
        const RenderSettings settings = LoadCliSettings(request, ws.folders);
        // The preview is H.264 in AVI whatever the render would write.
        if (!request.preview)
            RequireRenderableSettings(settings);
        VideoEntry entry = ProbeVideoFile(ws, WholePath(request.files.first()));
        RequireUsableSource(request.files.first(), &entry);
        if (!request.preview && KeepsHdr(settings))
            AddFirstFrameHdrMetadata(ws, entry);
        out << BuildLine(ws, request, settings, entry, err) << "\n";
        return 0;
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli command: " << error.text << "\n";
        return 2;
    }
}
