#include "CliCommand.h"
#include "CliRequest.h"
#include "MediaProbe.h"

#include "Text.h"

#include <QFileInfo>

// kalvesta-cli probe FILE...: one tab-separated line per file with the texts
// the video list shows, so scripts can read what the window would display.

namespace {

QString ProbeLine(const Workspace &ws, const QString &path)
{
    const VideoEntry entry = ProbeVideoFile(ws, WholePath(path));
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
    try {
        RequireDeployedTools(ws);
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli probe: " << error.text << "\n";
        return 2;
    }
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
