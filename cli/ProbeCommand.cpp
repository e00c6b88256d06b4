#include "CliCommand.h"
#include "CliRequest.h"
#include "MediaProbe.h"
#include "ProbeQueue.h"

#include "Text.h"

#include <QFileInfo>

// kalvesta-cli probe FILE...: one tab-separated line per file with the texts
// the video list shows, so scripts can read what the window would display.

namespace {

QString ProbeLine(const QString &path, const VideoEntry &entry)
{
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
    // The files are probed several at a time; the lines still come in the
    // order of the arguments, each missing file reported in its place.
    QStringList existing;
    QList<bool> found;
    for (const QString &path : arguments) {
        found << QFileInfo(path).isFile();
        if (found.last())
            existing << WholePath(path);
    }
    int status = 0;
    qsizetype next = 0;
    const auto reportMissing = [&] {
        for (; next < arguments.size() && !found[next]; ++next) {
            err << "Dosya bulunamadı: " << arguments[next] << "\n";
            err.flush();
            status = 1;
        }
    };
    reportMissing();
    ProbeQueue probes(ws);
    QObject::connect(&probes, &ProbeQueue::EntryReady, [&](const VideoEntry &entry) {
        out << ProbeLine(arguments[next++], entry) << "\n";
        out.flush();
        reportMissing();
    });
    probes.WaitFor(probes.Add(existing));
    return status;
}
