#include "base/Workspace.h"
#include "cli/CliCommand.h"
#include "cli/CliRequest.h"
#include "cli/PrintableText.h"
#include "videolist/MediaProbe.h"
#include "videolist/ProbeQueue.h"

#include "tools/Text.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>

// kalvesta-cli probe FILE...: one tab-separated line per file with the texts
// the video list shows, so scripts can read what the window would display.

namespace {

QString ProbeLine(const QString &path, const VideoEntry &entry)
{
    // Formatted from the typed values exactly as the list's columns are.
    return QStringList{PrintableText(path),
                       DurationText(entry.seconds),
                       entry.typeText,
                       SizeText(entry.bytes),
                       ResolutionText(entry),
                       entry.hasAudio ? QStringLiteral("audio") : QStringLiteral("noaudio"),
                       entry.colour.IsHdr() ? QStringLiteral("hdr") : QStringLiteral("sdr")}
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
        // The probes run in the work folder, which a new user does not have yet.
        RequireUsableWorkFolders(ws.folders);
        RequireDeployedTools(ws);
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli probe: " << error.text << "\n";
        return 2;
    }
    // The files are probed several at a time; the lines still come in the
    // order of the arguments, each missing file reported in its place.
    QStringList existing;
    QList<bool> found;
    for (const QString &path : files) {
        found << QFileInfo(path).isFile();
        if (found.last())
            existing << WholePath(path);
    }
    int status = 0;
    qsizetype next = 0;
    const auto reportMissing = [&] {
        for (; next < files.size() && !found[next]; ++next) {
            err << "Dosya bulunamadı: " << PrintableText(files[next]) << "\n";
            err.flush();
            status = 1;
        }
    };
    reportMissing();
    ProbeQueue probes(ws);
    QObject::connect(&probes, &ProbeQueue::EntryReady, [&](const VideoEntry &entry) {
        out << ProbeLine(files[next++], entry) << "\n";
        out.flush();
        reportMissing();
    });
    // The command's one event loop, turning until the last file is told.
    QEventLoop loop;
    QObject::connect(&probes, &ProbeQueue::Idle, &loop, &QEventLoop::quit);
    if (probes.Add(existing) > 0)
        loop.exec();
    return status;
}
