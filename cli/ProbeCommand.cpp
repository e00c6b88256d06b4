#include "CliCommand.h"
#include "CliRequest.h"
#include "MediaProbe.h"
#include "PrintableText.h"

#include "Text.h"

#include <QCoreApplication>
#include <QFileInfo>

// kalvesta-cli probe FILE...: one tab-separated line per file with the texts
// the video list shows, so scripts can read what the window would display.

namespace {

QString ProbeLine(const Workspace &ws, const QString &path)
{
    const VideoEntry entry = ProbeVideoFile(ws, WholePath(path));
    return QStringList{PrintableText(path),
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
    // "--" may come first, as with every command; names after it are files.
    const QStringList files =
        !arguments.isEmpty() && arguments.first() == QLatin1String("--") ? arguments.mid(1) : arguments;
    if (files.isEmpty()) {
        err << "usage: kalvesta-cli probe FILE...\n";
        return 2;
    }
    const Workspace ws = Workspace::Standard(QCoreApplication::applicationDirPath());
    try {
        RequireDeployedTools(ws);
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli probe: " << error.text << "\n";
        return 2;
    }
    // The probes run in the work folder, which a new user does not have yet.
    ws.folders.CreateFolders();
    int status = 0;
    for (const QString &path : files) {
        if (!QFileInfo(path).isFile()) {
            err << "Dosya bulunamadı: " << PrintableText(path) << "\n";
            err.flush();
            status = 1;
            continue;
        }
        out << ProbeLine(ws, path) << "\n";
        out.flush();
    }
    return status;
}
