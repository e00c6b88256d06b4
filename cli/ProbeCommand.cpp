#include "CliCommand.h"
#include "MediaProbe.h"

#include <QFileInfo>

// kalvesta-cli probe FILE...: one tab-separated line per file with the texts
// the video list shows, so scripts can read what the window would display.

namespace {

bool ProbeToolMissing(const Workspace &ws, QTextStream &err)
{
    const QString tool = ws.ToolPath(ws.tools.FFProbe);
    if (QFileInfo(tool).isExecutable())
        return false;
    err << "kalvesta-cli probe: " << tool << " bulunamadı; araçları scripts/deploy-tools.sh ile kurun.\n";
    return true;
}

QString ProbeLine(const Workspace &ws, const QString &path)
{
    // ffprobe runs in the work folder, so a relative path must be made whole.
    const VideoEntry entry = ProbeVideoFile(ws, QFileInfo(path).absoluteFilePath());
    return QStringList{path,
                       entry.durationText,
                       entry.typeText,
                       entry.sizeText,
                       entry.resolutionText,
                       entry.hasAudio ? QStringLiteral("audio") : QStringLiteral("noaudio")}
        .join(u'\t');
}

} // namespace

int RunProbeCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (arguments.isEmpty()) {
        err << "usage: kalvesta-cli probe FILE...\n";
        return 2;
    }
    const Workspace ws{WorkFolders::Standard(), ToolSet::Configured()};
    if (ProbeToolMissing(ws, err))
        return 2;
    int status = 0;
    for (const QString &path : arguments) {
        if (!QFileInfo(path).isFile()) {
            err << "Dosya bulunamadı: " << path << "\n";
            err.flush();
            status = 1;
            continue;
        }
        out << ProbeLine(ws, path) << "\n";
        out.flush();
    }
    return status;
}
