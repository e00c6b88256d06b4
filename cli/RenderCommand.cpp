#include "cli/CliCommand.h"
#include "cli/CliRenderReport.h"
#include "cli/CliRequest.h"
#include "cli/CliStopSignal.h"
#include "encoding/CommandBuilder.h"
#include "encoding/OverlayPictures.h"
#include "render/RenderBatch.h"
#include "render/RenderJobRunner.h"
#include "tools/Text.h"
#include "tools/ToolRunner.h"
#include "videolist/ProbeQueue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <unistd.h>

// kalvesta-cli render --output DIR [--settings FILE] [--set NAME=VALUE]... FILE...:
// renders the files as "Başlat" renders the video list, one job after another.

namespace {

constexpr char usage[] =
    "usage: kalvesta-cli render --output DIR [--settings FILE] [--set NAME=VALUE]... FILE...\n";

namespace Caption {
const QString outputFolderMissing = QStringLiteral("Çıkış klasörü bulunamadı.");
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

int RunJobs(const Workspace &ws, const RenderBatch &batch, ProbedEntries &probed, CliStopSignal &stopSignal,
            QTextStream &err)
{
    RenderJobRunner runner(ws, batch, ReportingToolCheck(ws, err));
    // Each job waits only for its own file's probe: the first job starts as
    // soon as its file is probed, the others are probed while it encodes.
    runner.SetArgumentSource([&batch, &probed](int index) -> std::optional<RenderJob> {
        probed.probes.WaitFor(index + 1);
        if (index >= probed.entries.size())
            return std::nullopt;
        return batch.JobFor(index, probed.entries.at(index));
    });
    CliRenderReport report(*runner.Model(), err, ::isatty(STDERR_FILENO) == 1);
    QObject::connect(&stopSignal, &CliStopSignal::StopRequested, &runner, &RenderJobRunner::Stop);
    QObject::connect(&stopSignal, &CliStopSignal::StopRequested, &probed.probes, &ProbeQueue::Stop);
    try {
        runner.Run();
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli render: " << error.text << "\n";
    }
    report.ShowSummary();
    if (stopSignal.Received())
        return stopSignal.ExitCode();
    return runner.CountInState(RenderRow::State::Succeeded) == runner.Count() ? allDone : someFailed;
}

} // namespace

int RunRenderCommand(const QStringList &arguments, QTextStream &, QTextStream &err)
{
    CliRequest request;
    if (!ParseCliRequest(arguments, {"--output"}, request) || request.outputFolder.isEmpty()) {
        err << usage;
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
    QObject::connect(&stopSignal, &CliStopSignal::StopRequested, &ToolRunner::EndAll);
    ProbeQueue probes(ws);
    ProbedEntries probed{probes, {}};
    QStringList sources;
    // The first file is probed alone, so that nothing slows the one probe the
    // first job waits for; the others are probed side by side once it is done,
    // while the first job encodes.
    QObject::connect(&probes, &ProbeQueue::EntryReady, [&probed, &sources](const VideoEntry &entry) {
        probed.entries.append(entry);
        if (probed.entries.size() == 1)
            probed.probes.Add(sources.mid(1));
    });
    RenderSettings settings;
    try {
        RequireUsableWorkFolders(ws.folders);
        RequireFiles(request.files);
        RequireDeployedTools(ws);
        for (const QString &file : std::as_const(request.files))
            sources << WholePath(file);
        // The probe runs while the settings are read and the run is prepared.
        probes.Add(sources.mid(0, 1));
        settings = LoadCliSettings(request, ws.folders);
        RemoveLeftOverlayCopies(ws.folders);
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli render: " << error.text << "\n";
        return badArguments;
    }
    if (stopSignal.Received())
        return stopSignal.ExitCode();
    // Outputs are named here, before anything runs, so none can be a source.
    const RenderBatch batch(ws, sources, settings, WholePath(request.outputFolder));
    return RunJobs(ws, batch, probed, stopSignal, err);
}
