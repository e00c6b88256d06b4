#include "cli/CliCommand.h"
#include "cli/CliRequest.h"
#include "encoding/CommandBuilder.h"
#include "tools/Text.h"
#include "videolist/MediaProbe.h"

#include <QCoreApplication>
#include <QFileInfo>

// kalvesta-cli command [--preview] [--settings FILE] [--set NAME=VALUE]... FILE:
// prints the option text the window would build for FILE, so the user can see
// and reuse exactly what will run.

namespace {

constexpr char usage[] =
    "usage: kalvesta-cli command [--preview] [--settings FILE] [--set NAME=VALUE]... FILE\n";

} // namespace

int RunCommandCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CliRequest request;
    if (!ParseCliRequest(arguments, {"--preview"}, request) || request.files.size() != 1) {
        err << usage;
        return 2;
    }
    try {
        const Workspace ws = Workspace::Standard(QCoreApplication::applicationDirPath());
        RequireFiles(request.files);
        RequireDeployedTools(ws);
        const RenderSettings settings = LoadCliSettings(request, ws.folders);
        // The builder copies the chosen pictures into TempDir.
        ws.folders.CreateFolders();
        const VideoEntry entry = ProbeVideoFile(ws, WholePath(request.files.first()));
        out << BuildRenderCommand(&entry, request.preview, settings, ws.folders).optionText << "\n";
        return 0;
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli command: " << error.text << "\n";
        return 2;
    }
}
