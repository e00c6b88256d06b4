#include "cli/CliCommand.h"
#include "cli/CliRenderReport.h"
#include "cli/CliRequest.h"
#include "cli/CliStopSignal.h"
#include "cli/PrintableText.h"
#include "encoding/CommandBuilder.h"
#include "encoding/OverlayPictures.h"
#include "render/RenderBatch.h"
#include "render/RenderJobRunner.h"
#include "render/RunCheck.h"
#include "tools/Text.h"
#include "tools/ToolRunner.h"
#include "videolist/ProbeQueue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <optional>
#include <unistd.h>

// kalvesta-cli render --output DIR [--existing overwrite|rename|skip] [--settings FILE]
// [--set NAME=VALUE]... FILE...: renders the files as "Başlat" renders the
// video list, one job after another, after the same checks: a file that can
// give no output is left out with its reason, and an output name that is
// taken already is overwritten (the default), renamed or skipped.

namespace {

constexpr char usage[] = "usage: kalvesta-cli render --output DIR [--existing overwrite|rename|skip] "
                         "[--settings FILE] [--set NAME=VALUE]... FILE...\n";

namespace Caption {
const QString outputFolderMissing = QStringLiteral("Çıkış klasörü bulunamadı.");
const QString skipped = QStringLiteral("%1 atlandı: %2");
const QString renamed = QStringLiteral("%1 -> %2: %3");
} // namespace Caption

// --existing: what to do with an output name that is taken already.
std::optional<ExistingChoice> ExistingChoiceNamed(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String("overwrite"))
        return ExistingChoice::Overwrite;
    if (name == QLatin1String("rename"))
        return ExistingChoice::Rename;
    if (name == QLatin1String("skip"))
        return ExistingChoice::Skip;
    return std::nullopt;
}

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

// Tells what the checks left out or renamed, before the first job.
void ReportPlan(const RunPlan &plan, QTextStream &err)
{
    for (const SkippedJob &job : plan.skipped)
        err << Caption::skipped.arg(PrintableText(job.sourcePath), job.reason) << "\n";
    for (const RenamedJob &job : plan.renamed)
        err << Caption::renamed.arg(PrintableText(job.sourcePath), PrintableText(job.outputPath), job.reason)
            << "\n";
    err.flush();
}

// `arguments` is given only for a run stopped while its files were probed:
// it hands out none, so every job is told as skipped.
int RunJobs(const Workspace &ws, const RenderBatch &batch, bool problemsLeftOut, CliStopSignal &stopSignal,
            QTextStream &err, RenderJobRunner::ArgumentSource arguments = {})
{
    RenderJobRunner runner(ws, batch, ReportingToolCheck(ws, err));
    if (arguments)
        runner.SetArgumentSource(std::move(arguments));
    CliRenderReport report(*runner.Model(), err, ::isatty(STDERR_FILENO) == 1);
    QObject::connect(&stopSignal, &CliStopSignal::StopRequested, &runner, &RenderJobRunner::Stop);
    try {
        runner.Run();
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli render: " << error.text << "\n";
    }
    report.ShowSummary();
    if (stopSignal.Received())
        return stopSignal.ExitCode();
    const bool allSucceeded = runner.CountInState(RenderRow::State::Succeeded) == runner.Count();
    return allSucceeded && !problemsLeftOut ? allDone : someFailed;
}

} // namespace

int RunRenderCommand(const QStringList &arguments, QTextStream &, QTextStream &err)
{
    CliRequest request;
    if (!ParseCliRequest(arguments, {"--output", "--existing"}, request) || request.outputFolder.isEmpty()) {
        err << usage;
        return badArguments;
    }
    const std::optional<ExistingChoice> existingChoice = ExistingChoiceNamed(request.existing);
    if (!existingChoice) {
        err << usage;
        return badArguments;
    }
    if (!QFileInfo(request.outputFolder).isDir()) {
        err << Caption::outputFolderMissing << "\n";
        return badArguments;
    }
    const Workspace ws = Workspace::Standard(QCoreApplication::applicationDirPath());
    // Watched from here on, so that an interrupt during the probes ends the
    // run as well: the running probes at once, and no tool starts after them.
    CliStopSignal stopSignal;
    QObject::connect(&stopSignal, &CliStopSignal::StopRequested, &ToolRunner::EndAll);
    ProbeQueue probes(ws);
    QObject::connect(&stopSignal, &CliStopSignal::StopRequested, &probes, &ProbeQueue::Stop);
    QList<VideoEntry> entries;
    QObject::connect(&probes, &ProbeQueue::EntryReady,
                     [&entries](const VideoEntry &entry) { entries.append(entry); });
    QStringList sources;
    RenderSettings settings;
    try {
        RequireUsableWorkFolders(ws.folders);
        RequireFiles(request.files);
        RequireDeployedTools(ws);
        for (const QString &file : std::as_const(request.files))
            sources << WholePath(file);
        // The probes run while the settings are read and the run is prepared.
        probes.Add(sources);
        settings = LoadCliSettings(request, ws.folders);
        RemoveLeftOverlayCopies(ws.folders);
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli render: " << error.text << "\n";
        return badArguments;
    }
    // Every file is looked at before the first job, as "Başlat" does.
    probes.WaitFor(sources.size());
    if (stopSignal.Received() || entries.size() != sources.size()) {
        const RenderBatch stopped(ws, sources, settings, WholePath(request.outputFolder));
        return RunJobs(ws, stopped, false, stopSignal, err, [](int) { return std::nullopt; });
    }
    // Outputs are named here, before anything runs, so none can be a source.
    RenderBatch batch(ws, entries, settings, WholePath(request.outputFolder));
    const RunFindings findings = CheckRun(entries, settings, batch.Jobs());
    const RunPlan plan = PlanRun(batch.Jobs(), findings, *existingChoice, settings.cbExtension);
    ReportPlan(plan, err);
    batch.ReplaceJobs(plan.jobs);
    return RunJobs(ws, batch, !findings.problems.isEmpty(), stopSignal, err);
}
