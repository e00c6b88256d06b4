#include "base/Workspace.h"
#include "cli/CliCommand.h"
#include "cli/CliRequest.h"
#include "tools/PrintableText.h"
#include "videolist/MediaProbe.h"
#include "videolist/ProbeQueue.h"
#include "videolist/SourceFile.h"
#include "videolist/VideoListModel.h"

#include "tools/Text.h"

#include <QCoreApplication>
#include <QEventLoop>

// kalvesta-cli probe FILE...: one tab-separated line per file with the texts
// the video list shows, so scripts can read what the window would display.

namespace {

namespace Caption {
const QString skipped = QStringLiteral("%1 atlandı: %2");
} // namespace Caption

// Why a file is told instead of probed, as the line written in its place;
// empty for a file to probe. A FIFO or a device is never handed to ffprobe,
// which would wait on it for ever.
QString ProblemLine(const QString &path)
{
    const PathKind kind = KindOf(path);
    if (IsMissingSource(kind))
        return FileMissingText(path);
    const QString problem = SourceFileProblem(path, kind);
    return problem.isEmpty() ? QString() : Caption::skipped.arg(PrintableText(path), problem);
}

// The texts of the list's columns, read from the list's own model.
QString ProbeLine(const QString &path, const VideoListModel &videos, int row)
{
    QStringList fields{PrintableText(path)};
    for (int column = VideoListModel::colDuration; column < VideoListModel::colCount; ++column)
        fields << videos.index(row, column).data().toString();
    const VideoEntry &entry = videos.EntryAt(row);
    fields << (entry.HasAudio() ? QStringLiteral("audio") : QStringLiteral("noaudio"));
    fields << (entry.colour.IsHdr() ? QStringLiteral("hdr") : QStringLiteral("sdr"));
    return fields.join(u'\t');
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
    // order of the arguments, each file that cannot be probed reported in
    // its place.
    QStringList existing;
    QStringList problems;
    for (const QString &path : files) {
        problems << ProblemLine(path);
        if (problems.last().isEmpty())
            existing << WholePath(path);
    }
    int status = 0;
    qsizetype next = 0;
    const auto reportMissing = [&] {
        for (; next < files.size() && !problems[next].isEmpty(); ++next) {
            err << problems[next] << "\n";
            err.flush();
            status = 1;
        }
    };
    reportMissing();
    ProbeQueue probes(ws);
    VideoListModel videos;
    QObject::connect(&probes, &ProbeQueue::EntryReady, &videos, &VideoListModel::Append);
    QObject::connect(&videos, &VideoListModel::rowsInserted, [&](const QModelIndex &, int row) {
        out << ProbeLine(files[next++], videos, row) << "\n";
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
