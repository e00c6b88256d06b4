#include "cli/CliCommand.h"
#include "cli/CliRenderReport.h"
#include "cli/CliRequest.h"
#include "cli/CliStopSignal.h"
#include "cli/PrintableText.h"
#include "cli/ShellQuote.h"
#include "encoding/CommandBuilder.h"
#include "encoding/OverlayPictures.h"
#include "render/RenderBatch.h"
#include "render/RenderJobRunner.h"
#include "tools/Text.h"
#include "videolist/ProbeQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <unistd.h>

// kalvesta-cli render --output DIR [--jobs N] [--shard K/N] [--print-commands]
// [--settings FILE] [--set NAME=VALUE]... FILE...: renders the files as
// "Başlat" renders the video list, one job after another or N at once; with
// --shard only the K-th of N shares of them, named as the whole batch names
// them.

namespace {

constexpr char usage[] =
    "usage: kalvesta-cli render --output DIR [--jobs N] [--shard K/N] [--print-commands] "
    "[--settings FILE] [--set NAME=VALUE]... FILE...\n";

namespace Caption {
const QString outputFolderMissing = QStringLiteral("Çıkış klasörü bulunamadı.");
const QString badShard = QStringLiteral("Geçersiz --shard değeri: %1 (K/N biçiminde olmalı, 1 ≤ K ≤ N).");
} // namespace Caption

// A stop by a signal exits with StopSignals::ExitCode() (130, or 129 for SIGHUP).
enum ExitStatus { allDone = 0, someFailed = 1, badArguments = 2 };

RenderJobRunner::ToolCheck ReportingToolCheck(const Workspace &ws, QTextStream &err)
{
    return [&ws, &err](const QString &toolName) {
        const ToolSet::Check check = ws.tools.CheckTool(ws.folders.BinDir, toolName);
        if (check == ToolSet::Check::Matches)
            return true;
        err << ws.ToolProblem(check, toolName) << "\n";
        err.flush();
        return false;
    };
}

// The files' entries as the probes hand them out, in the files' order.
struct ProbedEntries
{
    ProbeQueue &probes;
    QList<VideoEntry> entries;
};

// With --print-commands each job's whole ffmpeg command is printed on
// standard output once it is made, just before the job runs, as `command`
// prints it: the shares of a batch can then be checked against one run.
void PrintCommand(QTextStream &out, const Workspace &ws, const RenderJob &job)
{
    const QStringList words = QStringList{ws.ToolPath(ws.tools.FFMpeg), QStringLiteral("-y")} +
                              job.arguments + QStringList{job.outputPath};
    out << ShellLine(words) << "\n";
    out.flush();
}

// The paths of the share's jobs, in order.
QStringList ShareOf(const QStringList &sources, const BatchShard &shard)
{
    QStringList share;
    for (qsizetype i = 0; i < sources.size(); ++i)
        if (shard.Holds(static_cast<int>(i)))
            share << sources[i];
    return share;
}

int RunJobs(const Workspace &ws, const RenderBatch &batch, ProbedEntries &probed, CliStopSignal &stopSignal,
            int jobs, QTextStream *commandsOut, QTextStream &err)
{
    RenderJobRunner runner(ws, batch, ReportingToolCheck(ws, err));
    runner.SetParallelJobs(jobs);
    // Each job waits only for its own file's probe: the first job starts as
    // soon as its file is probed, the others are probed while it encodes.
    runner.SetArgumentSource([&ws, &batch, &probed, commandsOut](int index) -> std::optional<RenderJob> {
        if (index >= probed.entries.size())
            return std::nullopt;
        const RenderJob job = batch.JobFor(index, probed.entries.at(index));
        if (commandsOut)
            PrintCommand(*commandsOut, ws, job);
        return job;
    });
    QObject::connect(&probed.probes, &ProbeQueue::EntryReady, &runner, &RenderJobRunner::ArgumentsMayBeReady,
                     Qt::QueuedConnection);
    CliRenderReport report(*runner.Model(), err, ::isatty(STDERR_FILENO) == 1);
    QObject::connect(&stopSignal, &CliStopSignal::StopRequested, &runner, &RenderJobRunner::Stop);
    QObject::connect(&runner, &RenderJobRunner::RunError,
                     [&err](const QString &text) { err << "kalvesta-cli render: " << text << "\n"; });
    // The command's one event loop: it turns until the run is over.
    QEventLoop loop;
    QObject::connect(&runner, &RenderJobRunner::Finished, &loop, &QEventLoop::quit);
    try {
        runner.Run();
        if (runner.IsRunning())
            loop.exec();
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli render: " << error.text << "\n";
    }
    report.ShowSummary();
    if (stopSignal.Received())
        return stopSignal.ExitCode();
    return runner.CountInState(RenderRow::State::Succeeded) == runner.Count() ? allDone : someFailed;
}

} // namespace

int RunRenderCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CliRequest request;
    if (!ParseCliRequest(arguments, {"--output", "--jobs", "--shard", "--print-commands"}, request) ||
        request.outputFolder.isEmpty()) {
        err << usage;
        return badArguments;
    }
    const std::optional<BatchShard> shard =
        request.shard.isNull() ? BatchShard{} : ParseBatchShard(request.shard);
    if (!shard) {
        err << Caption::badShard.arg(PrintableText(request.shard)) << "\n";
        return badArguments;
    }
    if (!QFileInfo(request.outputFolder).isDir()) {
        err << Caption::outputFolderMissing << "\n";
        return badArguments;
    }
    const Workspace ws = Workspace::Standard(QCoreApplication::applicationDirPath());
    // Watched from here on, so that an interrupt during the probes ends the
    // run as well: the running probe at once, and no tool starts after it.
    CliStopSignal stopSignal;
    ProbeQueue probes(ws);
    QObject::connect(&stopSignal, &CliStopSignal::StopRequested, &probes, &ProbeQueue::Stop);
    ProbedEntries probed{probes, {}};
    QStringList sources;      // every file of the batch: the outputs are named over them all
    QStringList shareSources; // the files this program renders, the only ones it probes
    // The first file is probed alone, so that nothing slows the one probe the
    // first job waits for; the others are probed side by side once it is done,
    // while the first job encodes.
    QObject::connect(&probes, &ProbeQueue::EntryReady, [&probed, &shareSources](const VideoEntry &entry) {
        probed.entries.append(entry);
        if (probed.entries.size() == 1)
            probed.probes.Add(shareSources.mid(1));
    });
    RenderSettings settings;
    try {
        RequireUsableWorkFolders(ws.folders);
        // Every file of the batch, not only the share's: each share stops
        // where one run over them all would.
        RequireFiles(request.files);
        RequireDeployedTools(ws);
        for (const QString &file : std::as_const(request.files))
            sources << WholePath(file);
        shareSources = ShareOf(sources, *shard);
        // The probe runs while the settings are read and the run is prepared.
        probes.Add(shareSources.mid(0, 1));
        settings = LoadCliSettings(request, ws.folders);
        RemoveLeftOverlayCopies(ws.folders);
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli render: " << error.text << "\n";
        return badArguments;
    }
    if (stopSignal.Received())
        return stopSignal.ExitCode();
    // Outputs are named here, before anything runs, so none can be a source;
    // a share's names are those the whole batch gives, and they depend only
    // on the paths and on the files there before the run (sources, earlier
    // results), never on another share's progress: another share writes only
    // under names this batch gave it, which are neither sources nor the names
    // of this share's jobs. Only this share's files are probed.
    const RenderBatch batch =
        RenderBatch(ws, sources, settings, WholePath(request.outputFolder)).Share(*shard);
    return RunJobs(ws, batch, probed, stopSignal, request.jobs, request.printCommands ? &out : nullptr, err);
}
