#include "cli/CliCommand.h"
#include "cli/CliRenderReport.h"
#include "cli/CliRequest.h"
#include "cli/CliRunEstimate.h"
#include "cli/CliStopSignal.h"
#include "cli/ShellQuote.h"
#include "encoding/CommandBuilder.h"
#include "encoding/OverlayPictures.h"
#include "encoding/VideoCodec.h"
#include "render/JobPlan.h"
#include "render/RenderBatch.h"
#include "render/RenderJobRunner.h"
#include "render/RunCheck.h"
#include "render/RunEstimate.h"
#include "tools/FileStatus.h"
#include "tools/PrintableText.h"
#include "tools/Text.h"
#include "videolist/HdrMetadataProbe.h"
#include "videolist/ProbeQueue.h"
#include "videolist/SourceFile.h"
#include "videolist/VideoListModel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <optional>
#include <unistd.h>

// kalvesta-cli render --output DIR [--jobs N|auto] [--existing overwrite|rename|skip]
// [--shard K/N] [--print-commands] [--dry-run] [--yes] [--settings FILE] [--set NAME=VALUE]... FILE...:
// renders the files as "Başlat" renders the video list, as many jobs at once
// as keep the machine busy ("auto", the default) or N at once, after the same
// checks: a file that can give no output is left out with its reason, and an
// output name that is taken already is overwritten (the default), renamed or
// skipped. With --shard only the K-th of N shares of the files is rendered,
// named as the whole batch names them. Before the first job the outputs'
// estimated size is held against the room in the output folder: a run that
// would not fit is refused unless --yes is given. --dry-run prints that
// estimate (each output's name, length and size) and runs no job.

namespace {

constexpr char usage[] =
    "usage: kalvesta-cli render --output DIR [--jobs N|auto] [--existing overwrite|rename|skip] "
    "[--shard K/N] [--print-commands] [--dry-run] [--yes] [--settings FILE] [--set NAME=VALUE]... FILE...\n";

namespace Caption {
const QString outputFolderMissing = QStringLiteral("Çıkış klasörü bulunamadı.");
const QString skipped = QStringLiteral("%1 atlandı: %2");
const QString renamed = QStringLiteral("%1 -> %2: %3");
const QString badShard = QStringLiteral("Geçersiz --shard değeri: %1 (K/N biçiminde olmalı, 1 ≤ K ≤ N).");
const QString notStarted = QStringLiteral("%1 İşlem başlatılmadı; yine de başlatmak için --yes verin.");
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

// Tells what the checks left out, before the first job. A reason may name a
// file ("Çıktı dosyası zaten var: …"), so it is escaped as well.
void ReportPlan(const RunPlan &plan, QTextStream &err)
{
    for (const SkippedJob &job : plan.skipped)
        err << Caption::skipped.arg(PrintableText(job.sourcePath), PrintableText(job.reason)) << "\n";
    err.flush();
}

// The jobs the checks renamed, by their rows in the run (the plan's jobs).
QList<RenamedJob> RenamedRows(const RunPlan &plan)
{
    QList<RenamedJob> rows;
    for (RenamedJob job : plan.renamed) {
        job.job = static_cast<int>(plan.jobIndexes.indexOf(job.job));
        rows << job;
    }
    return rows;
}

// Tells the renamed jobs once their names are claimed, still before the
// first job: the name planned may be held by another run or share by then,
// and the line names the file the job will write.
void ReportRenamed(const QList<RenamedJob> &renamed, const RenderJobRunner &runner, QTextStream &err)
{
    for (const RenamedJob &job : renamed)
        err << Caption::renamed.arg(PrintableText(job.sourcePath),
                                    PrintableText(runner.Row(job.job).outputPath), PrintableText(job.reason))
            << "\n";
    err.flush();
}

// With --print-commands each job's whole ffmpeg command is printed on
// standard output once it is made, just before the job runs, as `command`
// prints it: the shares of a batch can then be checked against one run.
// A job that levels the sound prints its measuring run first.
void PrintCommand(QTextStream &out, const Workspace &ws, const RenderJob &job)
{
    const QString ffmpeg = ws.ToolPath(ws.tools.FFMpeg);
    QStringList arguments = job.arguments;
    if (job.loudness.IsNeeded()) {
        out << ShellLine(QStringList{ffmpeg} + job.loudness.arguments) << "\n";
        arguments = LevelledArguments(arguments, job.loudness, {});
    }
    const QStringList words =
        QStringList{ffmpeg, QStringLiteral("-y")} + arguments + QStringList{job.outputPath};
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

// The share's files that can be probed: a folder, a FIFO, a device or a file
// that may not be read is left to the checks before the run, which tell why;
// a FIFO or a device must never reach ffprobe, which would wait on it.
QStringList ProbedOf(const QStringList &sources)
{
    QStringList probed;
    for (const QString &source : sources)
        if (SourceFileProblem(source).isEmpty())
            probed << source;
    return probed;
}

// The share's entries in order: the probed ones, and an unreadable entry for
// each file that was not probed.
QList<VideoEntry> ShareEntries(const QStringList &sources, const QStringList &probed,
                               const QList<VideoEntry> &probedEntries)
{
    QList<VideoEntry> entries;
    qsizetype next = 0;
    for (const QString &source : sources) {
        if (next < probed.size() && probed[next] == source)
            entries << probedEntries.at(next++);
        else
            entries << UnprobedEntry(source);
    }
    return entries;
}

// Runs the jobs, `jobs` of them at once, in the command's one event loop.
// skipAll: the run was stopped while its files were probed; every job is
// told as skipped.
// leftOut: the entries the checks left out (counted as skipped); problemsLeftOut:
// some of them for a problem rather than by --existing skip.
// renamed: the jobs the checks renamed, told once their names are claimed.
int RunJobs(const Workspace &ws, const RenderBatch &batch, bool problemsLeftOut, int leftOut,
            CliStopSignal &stopSignal, int jobs, QTextStream &err,
            RenderJobRunner::ArgumentSource arguments = {}, bool skipAll = false,
            const QList<RenamedJob> &renamed = {})
{
    RenderJobRunner runner(ws, batch, ReportingToolCheck(ws, err));
    runner.SetParallelJobs(jobs);
    if (arguments)
        runner.SetArgumentSource(std::move(arguments));
    CliRenderReport report(*runner.Model(), err, ::isatty(STDERR_FILENO) == 1);
    QObject::connect(&stopSignal, &CliStopSignal::StopRequested, &runner, &RenderJobRunner::Stop);
    QObject::connect(&runner, &RenderJobRunner::RunError,
                     [&err](const QString &text) { err << "kalvesta-cli render: " << text << "\n"; });
    QObject::connect(&runner, &RenderJobRunner::NamesClaimed, [&] { ReportRenamed(renamed, runner, err); });
    if (skipAll)
        runner.Stop();
    QEventLoop loop;
    QObject::connect(&runner, &RenderJobRunner::Finished, &loop, &QEventLoop::quit);
    try {
        runner.Run();
        if (runner.IsRunning())
            loop.exec();
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli render: " << error.text << "\n";
    }
    report.ShowSummary(leftOut);
    if (stopSignal.Received())
        return stopSignal.ExitCode();
    const bool allSucceeded = runner.CountInState(RenderRow::State::Succeeded) == runner.Count();
    return allSucceeded && !problemsLeftOut ? allDone : someFailed;
}

// A run whose outputs would not fit in the output folder is refused before
// its first job, with the sizes, unless --yes was given.
bool RefusedForRoom(const RunEstimate &estimate, bool yes, QTextStream &err)
{
    if (yes || !estimate.ExceedsFreeSpace())
        return false;
    err << "kalvesta-cli render: " << Caption::notStarted.arg(ExceedsFreeSpaceText(estimate)) << "\n";
    err.flush();
    return true;
}

// --dry-run: what the run would do, and nothing of it: the renamed jobs under
// the names the run would claim, each job's command with --print-commands,
// and the estimate. The status is the one the run would begin with: refused
// for the room (2), entries left out for a problem (1), else 0.
int DryRun(const Workspace &ws, const RenderBatch &batch, const RunPlan &plan, const RunEstimate &estimate,
           bool problemsLeftOut, const CliRequest &request, QTextStream &out, QTextStream &err)
{
    for (const RenamedJob &job : RenamedRows(plan))
        err << Caption::renamed.arg(PrintableText(job.sourcePath),
                                    PrintableText(estimate.jobs.at(job.job).outputPath),
                                    PrintableText(job.reason))
            << "\n";
    err.flush();
    if (request.printCommands) {
        for (int index = 0; index < batch.Count(); ++index) {
            RenderJob job = batch.Jobs().at(index);
            job.outputPath = estimate.jobs.at(index).outputPath;
            PrintCommand(out, ws, job);
        }
    }
    PrintRunEstimate(estimate, out);
    if (RefusedForRoom(estimate, request.yes, err))
        return badArguments;
    return problemsLeftOut ? someFailed : allDone;
}

// Turns the command's event loop until every file given is probed (or the
// probes are stopped).
void WaitForProbes(ProbeQueue &probes, qint64 count)
{
    if (probes.DoneCount() >= count)
        return;
    QEventLoop loop;
    QObject::connect(&probes, &ProbeQueue::Idle, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int RunRenderCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CliRequest request;
    if (!ParseCliRequest(
            arguments,
            {"--output", "--jobs", "--existing", "--shard", "--print-commands", "--dry-run", "--yes"},
            request) ||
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
    const std::optional<ExistingChoice> existingChoice = ExistingChoiceNamed(request.existing);
    if (!existingChoice) {
        err << usage;
        return badArguments;
    }
    if (KindOf(request.outputFolder) != PathKind::Folder) {
        err << Caption::outputFolderMissing << "\n";
        return badArguments;
    }
    const Workspace ws = Workspace::Standard(QCoreApplication::applicationDirPath());
    // Watched from here on, so that an interrupt during the probes ends the
    // run as well: the running probes at once, and no tool starts after them.
    CliStopSignal stopSignal;
    ProbeQueue probes(ws);
    QObject::connect(&stopSignal, &CliStopSignal::StopRequested, &probes, &ProbeQueue::Stop);
    // The entries are kept as the window's list keeps them.
    VideoListModel videos;
    QObject::connect(&probes, &ProbeQueue::EntryReady, &videos, &VideoListModel::Append);
    QStringList sources;       // every file of the batch: the outputs are named over them all
    QStringList shareSources;  // the files this program renders
    QStringList probedSources; // those of them it probes
    RenderSettings settings;
    try {
        RequireUsableWorkFolders(ws.folders);
        RequireFiles(request.files);
        RequireDeployedTools(ws);
        for (const QString &file : std::as_const(request.files))
            sources << WholePath(file);
        shareSources = ShareOf(sources, *shard);
        probedSources = ProbedOf(shareSources);
        // Settings the reader refuses stop the command before any tool runs.
        settings = LoadCliSettings(request, ws.folders);
        RequireRenderableSettings(settings);
        // The probes run while the run is prepared.
        probes.Add(probedSources);
        RemoveLeftOverlayCopies(ws.folders);
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli render: " << error.text << "\n";
        return badArguments;
    }
    // Every file is looked at before the first job, as "Başlat" does.
    WaitForProbes(probes, probedSources.size());
    QList<VideoEntry> entries = videos.Entries();
    const bool allProbed = !stopSignal.Received() && entries.size() == probedSources.size();
    if (allProbed)
        entries = ShareEntries(shareSources, probedSources, entries);
    // Outputs are named here, before anything runs, so none can be a source;
    // a share's names are those the whole batch gives, and they depend only
    // on the paths and on the files there before the run (sources, earlier
    // results), never on another share's progress.
    RenderBatch batch = RenderBatch(ws, sources, settings, WholePath(request.outputFolder)).Share(*shard);
    // A dry run stopped while probing has nothing to tell, and touches nothing.
    if (!allProbed && request.dryRun)
        return stopSignal.Received() ? stopSignal.ExitCode() : someFailed;
    if (!allProbed)
        return RunJobs(ws, batch, false, 0, stopSignal, 1, err, {}, true);
    // Only a render that keeps HDR needs the metadata of the sources' frames.
    if (KeepsHdr(settings))
        AddFirstFrameHdrMetadata(ws, entries);
    QList<RenderJob> jobs;
    for (int i = 0; i < batch.Count(); ++i)
        jobs << batch.JobFor(i, entries.at(i));
    const RunFindings findings = CheckRun(entries, settings, jobs, batch.Clips());
    const RunPlan plan = PlanRun(jobs, findings, *existingChoice, batch.Target().extension);
    ReportPlan(plan, err);
    batch.ReplaceJobs(plan.jobs);
    // How many of the jobs kept run at once, and each one's share of the
    // cores, which its command names.
    const JobPlan jobPlan = batch.ShareCores(request.jobs, entries);
    const RunEstimate estimate =
        EstimateRun(batch.Jobs(), entries, settings, FreeBytes(batch.Target().outputFolder));
    if (request.dryRun)
        return DryRun(ws, batch, plan, estimate, !findings.problems.isEmpty(), request, out, err);
    if (RefusedForRoom(estimate, request.yes, err))
        return badArguments;
    RenderJobRunner::ArgumentSource printed;
    if (request.printCommands)
        printed = [&ws, &batch, &out](int index) -> std::optional<RenderJob> {
            const RenderJob &job = batch.Jobs().at(index);
            PrintCommand(out, ws, job);
            return job;
        };
    return RunJobs(ws, batch, !findings.problems.isEmpty(), int(plan.skipped.size()), stopSignal,
                   jobPlan.jobs, err, printed, false, RenamedRows(plan));
}
