#include "render/RenderJobRunner.h"

#include "encoding/TrimRule.h"
#include "render/FailureDetails.h"
#include "render/FailureReasons.h"
#include "render/LeftoverOutputs.h"
#include "render/OutputSwap.h"
#include "render/OutputVerdict.h"
#include "render/RenderProgress.h"
#include "render/RenderTimeText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {
namespace Caption {
const QString cannotPlace = QStringLiteral("Çıkış dosyası yerine konamadı: %1");
const QString notStarted = QStringLiteral("ffmpeg çalıştırılamadı: %1");
} // namespace Caption

RenderRow::State StateOf(OutputVerdict::Kind kind)
{
    switch (kind) {
    case OutputVerdict::Kind::Sound:
        return RenderRow::State::Succeeded;
    case OutputVerdict::Kind::Incomplete:
        return RenderRow::State::Incomplete;
    default:
        return RenderRow::State::Failed;
    }
}
} // namespace

RenderJobRunner::RenderJobRunner(const Workspace &workspace, const RenderBatch &batch, ToolCheck checkTool,
                                 QObject *parent)
    : QObject(parent), m_workspace(workspace), m_jobs(batch.Jobs()), m_target(batch.Target()),
      m_checkTool(std::move(checkTool)), m_pictures(batch.Pictures()), m_model(new RenderJobModel(this))
{
    Init();
}

RenderJobRunner::RenderJobRunner(const Workspace &workspace, const QList<RenderJob> &jobs,
                                 const RenderTarget &target, ToolCheck checkTool, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_jobs(jobs), m_target(target),
      m_checkTool(std::move(checkTool)), m_model(new RenderJobModel(this))
{
    Init();
}

void RenderJobRunner::Init()
{
    OutputNames names;
    for (const RenderJob &job : std::as_const(m_jobs))
        names.Protect(job.sourcePath);
    for (const RenderJob &job : std::as_const(m_jobs)) {
        if (!job.outputPath.isEmpty())
            names.Protect(job.outputPath);
    }
    for (RenderJob &job : m_jobs) {
        if (job.outputPath.isEmpty())
            job.outputPath = names.Claim(m_target.outputFolder, job.sourcePath, m_target.extension);
    }
    m_model->SetJobs(m_jobs);
}

bool RenderJobRunner::OutputFolderExists() const
{
    return !m_target.outputFolder.isEmpty() && QFileInfo(m_target.outputFolder).isDir();
}

void RenderJobRunner::Stop()
{
    m_abort = true;
    // The tool is ended now rather than at its next line of output, so even a
    // tool that prints nothing stops.
    if (m_tool.IsRunning())
        m_tool.Stop();
}

void RenderJobRunner::SetRow(int index, const RenderRow &row)
{
    m_model->SetRow(index, row);
    emit RowChanged(index);
}

void RenderJobRunner::Run()
{
    if (m_started)
        return;
    m_started = true;
    SweepOutputFolders();
    QList<int> every;
    for (int index = 0; index < Count(); ++index)
        every << index;
    RunJobs(every);
}

QList<int> RenderJobRunner::JobsToRunAgain() const
{
    QList<int> again;
    if (!IsFinished())
        return again;
    for (int index = 0; index < Count(); ++index) {
        switch (Row(index).state) {
        case RenderRow::State::Failed:
        case RenderRow::State::Incomplete: // its output did not replace the earlier one either
        case RenderRow::State::Stopped:
        case RenderRow::State::Skipped:
            again << index;
            break;
        default:
            break;
        }
    }
    return again;
}

void RenderJobRunner::RunAgain()
{
    const QList<int> again = JobsToRunAgain();
    if (again.isEmpty())
        return;
    // The rows start afresh; the jobs keep their arguments and output names,
    // so the same sources and earlier outputs stay protected.
    for (int index : again) {
        RenderRow row;
        row.sourcePath = Row(index).sourcePath;
        row.outputPath = Row(index).outputPath;
        SetRow(index, row);
    }
    RunJobs(again);
}

void RenderJobRunner::RunJobs(const QList<int> &indexes)
{
    m_running = true;
    m_abort = false;
    // An error thrown by the tool check ends the loop; the run is over then
    // too.
    const auto runOver = qScopeGuard([this] { RunEnded(); });
    for (int index : indexes) {
        emit JobEntered(index);
        QCoreApplication::processEvents();
        // The check is made for every job, even after a stop, so a tool that
        // fails it says so each time.
        if (!m_checkTool(m_workspace.tools.FFMpeg))
            m_abort = true;
        if (!m_abort && m_argumentSource)
            FetchArguments(index);
        if (m_abort) {
            RenderRow row = Row(index);
            row.state = RenderRow::State::Skipped;
            SetRow(index, row);
            continue;
        }
        if (RefuseTrim(index))
            continue;
        RunJob(index);
    }
    RunEnded();
    emit Finished();
}

// The picture copies stay while some job may still run again.
void RenderJobRunner::RunEnded()
{
    m_running = false;
    if (JobsToRunAgain().isEmpty())
        m_pictures.reset();
}

void RenderJobRunner::SweepOutputFolders() const
{
    QSet<QString> folders;
    for (const RenderJob &job : m_jobs)
        folders.insert(QFileInfo(job.outputPath).path());
    for (const QString &folder : std::as_const(folders))
        SweepLeftoverOutputs(folder);
}

void RenderJobRunner::FetchArguments(int index)
{
    const std::optional<RenderJob> job = m_argumentSource(index);
    if (job) {
        m_jobs[index].arguments = job->arguments;
        m_jobs[index].sourceSeconds = job->sourceSeconds;
    } else {
        m_abort = true; // the files are no longer being probed: the run was stopped
    }
}

bool RenderJobRunner::RefuseTrim(int index)
{
    // ffmpeg would "succeed" with an output of no length; the job is refused
    // before it writes anything.
    const double seconds = m_jobs.at(index).sourceSeconds;
    if (!TrimLeavesNothing(seconds, m_target.timeStart, m_target.timeEnd))
        return false;
    RenderRow row = Row(index);
    row.state = RenderRow::State::Failed;
    row.lastLines = {TrimProblemText(seconds, m_target.timeStart, m_target.timeEnd)};
    SetRow(index, row);
    return true;
}

ToolCommand RenderJobRunner::JobCommand(int index, const QString &outputPath) const
{
    ToolCommand command;
    command.program = m_workspace.ToolPath(m_workspace.tools.FFMpeg);
    command.arguments << QStringLiteral("-y") << m_jobs.at(index).arguments << outputPath;
    return command;
}

void RenderJobRunner::RunJob(int index)
{
    RenderRow row = Row(index);
    row.startText = ClockText(QTime::currentTime());
    row.state = RenderRow::State::Running;
    SetRow(index, row);

    const QString temporaryPath = TemporaryOutputPath(row.outputPath);
    QElapsedTimer clock;
    clock.start();
    RenderProgress progress(m_target.timeStart, m_target.timeEnd, m_target.videoSpeed);
    const auto onProgress = [&](const QString &buffer, bool &stopProgress) {
        if (progress.Append(buffer)) {
            RenderRow live = Row(index);
            live.expected = progress.Expected();
            live.elapsedText = ElapsedText(clock.elapsed());
            live.progressText = progress.PercentText();
            live.percent = progress.Percent();
            SetRow(index, live);
        }
        if (m_abort)
            stopProgress = true;
    };
    // Whatever ends the job - an error thrown here included - the temporary
    // file does not stay.
    const auto noTemporary = qScopeGuard([&temporaryPath] { QFile::remove(temporaryPath); });
    const ToolRun run = m_tool.Run(JobCommand(index, temporaryPath), m_workspace.folders.TempDir, onProgress);
    RenderRow ended = Row(index);
    ended.expected = progress.Expected();
    SetRow(index, ended);
    EndJob(index, run, Verdict(index, run, temporaryPath, progress), temporaryPath, clock.elapsed());
}

OutputVerdict RenderJobRunner::Verdict(int index, const ToolRun &run, const QString &temporaryPath,
                                       const RenderProgress &progress) const
{
    if (run.stopped)
        return {};
    OutputVerdict verdict =
        run.succeeded() ? JudgeOutput(run.lines, temporaryPath, progress.ExactExpected(), progress.LastTime())
                        : OutputVerdict{OutputVerdict::Kind::Failed, FailureReason(run)};
    if (verdict.kind == OutputVerdict::Kind::Failed && run.started)
        verdict.reason = LeadWithPlainReason(index, run, verdict.reason);
    return verdict;
}

// A sentence in the user's words leads ffmpeg's own when the failure is one
// users meet (a damaged source, a full disk, ffmpeg killed …).
QStringList RenderJobRunner::LeadWithPlainReason(int index, const ToolRun &run,
                                                 const QStringList &reason) const
{
    FailureFacts facts;
    facts.output = run.lines;
    facts.sourcePath = m_jobs.at(index).sourcePath;
    facts.signal = run.crashed ? run.signal : 0;
    facts.outputFolderGone = !OutputFolderExists();
    const QString sentence = FailureReasonText(facts);
    return sentence.isEmpty() ? reason : QStringList{sentence} + reason;
}

QStringList RenderJobRunner::FailureReason(const ToolRun &run) const
{
    if (!run.started)
        return {Caption::notStarted.arg(m_workspace.ToolPath(m_workspace.tools.FFMpeg))};
    // A full disk shows among many lines; it leads the reason.
    const QStringList notWritten = WriteFailureReason(run.lines, failureLineCount);
    return notWritten.isEmpty() ? FailureDetails(run.lines, failureLineCount) : notWritten;
}

void RenderJobRunner::EndJob(int index, const ToolRun &run, const OutputVerdict &verdict,
                             const QString &temporaryPath, qint64 elapsedMs)
{
    RenderRow row = Row(index);
    row.endText = ClockText(QTime::currentTime());
    row.elapsedText = ElapsedText(elapsedMs);
    row.state = run.stopped ? RenderRow::State::Stopped : StateOf(verdict.kind);
    row.lastLines = verdict.reason;
    // Only a sound output replaces the earlier one; any other stays where it
    // was written and goes with the temporary file.
    if (row.state == RenderRow::State::Succeeded && !PutOutputInPlace(temporaryPath, row.outputPath)) {
        row.state = RenderRow::State::Failed;
        // After a run that went well only the folder can be to blame.
        ToolRun placed;
        placed.started = true;
        row.lastLines = LeadWithPlainReason(index, placed, {Caption::cannotPlace.arg(row.outputPath)});
    }
    if (row.state == RenderRow::State::Succeeded) {
        row.percent = 100;
        row.progressText = QStringLiteral("100%");
    }
    SetRow(index, row);
}
