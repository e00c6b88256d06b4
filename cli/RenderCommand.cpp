#include "CliCommand.h"
#include "CliRenderReport.h"
#include "CliRequest.h"
#include "CliStopSignal.h"
#include "CommandBuilder.h"
#include "MediaProbe.h"
#include "OverlayPictures.h"
#include "RenderBatch.h"
#include "RenderJobRunner.h"
#include "Text.h"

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

enum ExitStatus { allDone = 0, someFailed = 1, badArguments = 2, interrupted = 130 };

QList<VideoEntry> ProbeEntries(const CliRequest &request, const Workspace &ws, const CliStopSignal &stopSignal)
{
    QList<VideoEntry> entries;
    for (const QString &source : request.files) {
        if (stopSignal.Received())
            break;
        entries.append(ProbeVideoFile(ws, WholePath(source)));
    }
    return entries;
}

RenderJobRunner::ToolCheck ReportingToolCheck(const Workspace &ws, QTextStream &err)
{
    return [&ws, &err](const QString &toolName) {
        if (ws.tools.CheckTool(ws.folders.BinDir, toolName) == ToolSet::Check::Matches)
            return true;
        err << QString::fromUtf16(kToolMismatchText) << "\n";
        err.flush();
        return false;
    };
}

int RunJobs(const Workspace &ws, const RenderBatch &batch, CliStopSignal &stopSignal, QTextStream &err)
{
    RenderJobRunner runner(ws, batch, ReportingToolCheck(ws, err));
    CliRenderReport report(*runner.Model(), err, ::isatty(STDERR_FILENO) == 1);
    QObject::connect(&stopSignal, &CliStopSignal::StopRequested, &runner, &RenderJobRunner::Stop);
    try {
        runner.Run();
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli render: " << error.text << "\n";
    }
    report.ShowSummary();
    if (stopSignal.Received())
        return interrupted;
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
    const Workspace ws{WorkFolders::Standard(), ToolSet::Configured()};
    // Watched from here on, so that an interrupt during the probes ends the
    // run as well, once the running probe is done.
    CliStopSignal stopSignal;
    RenderSettings settings;
    QList<VideoEntry> entries;
    try {
        RequireFiles(request.files);
        RequireDeployedTools(ws);
        settings = LoadCliSettings(request, ws.folders);
        // The run copies the chosen pictures into TempDir.
        ws.folders.CreateFolders();
        RemoveLeftOverlayCopies(ws.folders);
        entries = ProbeEntries(request, ws, stopSignal);
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli render: " << error.text << "\n";
        return badArguments;
    }
    if (stopSignal.Received())
        return interrupted;
    // Outputs are named here, before anything runs, so none can be a source.
    const RenderBatch batch(ws, entries, settings, WholePath(request.outputFolder));
    return RunJobs(ws, batch, stopSignal, err);
}
