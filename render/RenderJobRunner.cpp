#include "render/RenderJobRunner.h"

#include "encoding/TrimRule.h"
#include "render/FailureDetails.h"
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
    m_running = true;
    m_abort = false;
    // An error thrown by the tool check ends the loop; the run is over then
    // too, and its picture copies go.
    const auto runOver = qScopeGuard([this] {
        m_running = false;
        m_pictures.reset();
    });
    SweepOutputFolders();
    for (int index = 0; index < Count(); ++index) {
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
    m_running = false;
    m_pictures.reset();
    emit Finished();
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
    EndJob(index, run, Verdict(run, temporaryPath, progress), temporaryPath, clock.elapsed());
}

OutputVerdict RenderJobRunner::Verdict(const ToolRun &run, const QString &temporaryPath,
                                       const RenderProgress &progress) const
{
    if (run.stopped)
        return {};
    if (!run.succeeded())
        return {OutputVerdict::Kind::Failed, FailureReason(run)};
    return JudgeOutput(run.lines, temporaryPath, progress.ExactExpected(), progress.LastTime());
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
        row.lastLines = {Caption::cannotPlace.arg(row.outputPath)};
    }
    if (row.state == RenderRow::State::Succeeded) {
        row.percent = 100;
        row.progressText = QStringLiteral("100%");
    }
    SetRow(index, row);
}
