#include "render/RenderJobRunner.h"

#include "encoding/TrimRule.h"
#include "render/FailureDetails.h"
#include "render/FailureReasons.h"
#include "render/LeftoverOutputs.h"
#include "render/OutputSwap.h"
#include "render/OutputVerdict.h"
#include "render/RenderProgress.h"
#include "render/RenderTimeText.h"
#include "tools/FileNameCodec.h"
#include "tools/FileStatus.h"
#include "tools/Text.h"
#include "tools/ToolCommand.h"
#include "tools/ToolProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace {
namespace Caption {
const QString cannotPlace = QStringLiteral("Çıkış dosyası yerine konamadı: %1");
const QString notStarted = QStringLiteral("ffmpeg çalıştırılamadı: %1");
const QString kept = QStringLiteral("Çıkış dosyası saklandı: %1");
const QString notKept = QStringLiteral("Çıkış dosyası saklanamadı: %1");
const QString notMeasured = QStringLiteral("Ses düzeyi ölçülemedi; video işlenmedi.");
const QString measuring = QStringLiteral("Ses ölçülüyor");
} // namespace Caption

// How often a running job's output is handed to the disk: ffmpeg reports
// twice a second, and each start costs an open and two calls.
constexpr qint64 writebackIntervalMs = 500;

RenderRow::State StateOf(OutputVerdict::Kind kind)
{
    switch (kind) {
    case OutputVerdict::Kind::Sound:
        return RenderRow::State::Succeeded;
    case OutputVerdict::Kind::Incomplete:
        return RenderRow::State::Incomplete;
    case OutputVerdict::Kind::Warning:
        return RenderRow::State::Warning;
    default:
        return RenderRow::State::Failed;
    }
}
} // namespace

// One job whose ffmpeg runs.
struct RenderJobRunner::ActiveJob
{
    int index;
    QString temporaryPath;
    RenderProgress progress;
    QElapsedTimer clock;
    qint64 writebackMs = 0; // when the output's writing to disk was last started
    // Set while a start of that writing waits or runs, so they never pile up.
    std::shared_ptr<std::atomic<bool>> writingBack = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<ToolProcess> tool = std::make_unique<ToolProcess>();
};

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

RenderJobRunner::~RenderJobRunner()
{
    // The tools are ended first (each with its whole group); then nothing
    // writes the temporary files any more.
    for (const auto &job : m_active) {
        job->tool.reset();
        ::unlink(FileNameBytes(job->temporaryPath).constData());
    }
    // A sync that ends now tells a runner still alive, whose posted events
    // then go with it.
    m_disk.waitForDone();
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
    for (int index = 0; index < m_jobs.size(); ++index)
        m_order << index;
}

bool RenderJobRunner::OutputFolderExists() const
{
    return !m_target.outputFolder.isEmpty() && KindOf(m_target.outputFolder) == PathKind::Folder;
}

void RenderJobRunner::Stop()
{
    m_abort = true;
    // The tools are ended now rather than at their next line of output, so
    // even a tool that prints nothing stops.
    for (const auto &job : m_active)
        job->tool->Stop();
    // A job held for its arguments is skipped with the rest.
    if (m_running)
        DispatchReported();
}

void RenderJobRunner::ArgumentsMayBeReady()
{
    if (m_running)
        DispatchReported();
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
    SweepOutputFolders();
    ClaimNames();
    try {
        Dispatch();
    } catch (const KalvestaError &error) {
        // Once a job runs, the run goes on to its end like a stop.
        if (!m_active.empty()) {
            m_abort = true;
            emit RunError(error.text);
            DispatchReported();
            return;
        }
        // An error of the first tool check ends the run before any job ran;
        // the run is over then too, and its picture copies go.
        m_running = false;
        m_pictures.reset();
        throw;
    }
}

// Starts jobs in list order until as many run as may, a job waits for its
// arguments, or none is left; skipped and refused jobs are passed on the way.
void RenderJobRunner::Dispatch()
{
    if (m_dispatching)
        return;
    m_dispatching = true;
    const auto done = qScopeGuard([this] { m_dispatching = false; });
    while (m_next < m_order.size() && int(m_active.size()) < m_parallel) {
        const int index = m_order.at(m_next);
        if (!EnterJob(index))
            return; // held until its arguments are ready
        ++m_next;
        if (m_abort) {
            RenderRow row = Row(index);
            row.state = RenderRow::State::Skipped;
            SetRow(index, row);
            m_claims.Release(m_jobs.at(index).outputPath);
            continue;
        }
        if (!RefuseTrim(index))
            StartJob(index);
    }
    EndRunWhenIdle();
}

// From the event loop nothing may throw: an error of a tool check ends the
// run like a stop, and is told.
void RenderJobRunner::DispatchReported()
{
    try {
        Dispatch();
    } catch (const KalvestaError &error) {
        m_abort = true;
        emit RunError(error.text);
        DispatchReported();
    }
}

// False while the job's arguments are not ready yet.
bool RenderJobRunner::EnterJob(int index)
{
    if (m_entered < index) {
        m_entered = index;
        emit JobEntered(index);
        // The check is made for every job, even after a stop, so a tool that
        // fails it says so each time.
        if (!m_checkTool(m_workspace.tools.FFMpeg))
            m_abort = true;
    }
    return m_abort || !m_argumentSource || FetchArguments(index);
}

void RenderJobRunner::EndRunWhenIdle()
{
    if (!m_running || m_next < m_order.size() || !m_active.empty())
        return;
    m_running = false;
    // The picture copies stay while some job may still run again.
    if (JobsToRunAgain().isEmpty())
        m_pictures.reset();
    emit Finished();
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
        row.outputPath = m_jobs.at(index).outputPath;
        row.notes = Row(index).notes;
        SetRow(index, row);
    }
    m_order = again;
    m_next = 0;
    m_entered = -1;
    m_abort = false;
    m_running = true;
    ClaimNames();
    DispatchReported();
}

void RenderJobRunner::SweepOutputFolders() const
{
    QSet<QString> folders;
    for (const RenderJob &job : m_jobs)
        folders.insert(QFileInfo(job.outputPath).path());
    for (const QString &folder : std::as_const(folders))
        SweepLeftoverOutputs(folder);
}

bool RenderJobRunner::FetchArguments(int index)
{
    const std::optional<RenderJob> job = m_argumentSource(index);
    if (!job)
        return false;
    m_jobs[index].arguments = job->arguments;
    m_jobs[index].sourceSeconds = job->sourceSeconds;
    m_jobs[index].expectedSeconds = job->expectedSeconds;
    m_jobs[index].frameSeconds = job->frameSeconds;
    m_jobs[index].sourceFrameSeconds = job->sourceFrameSeconds;
    m_jobs[index].loudness = job->loudness;
    return true;
}

// Claimed in job order, so the first free name goes to the first job.
void RenderJobRunner::ClaimNames()
{
    for (int index : std::as_const(m_order)) {
        RenderJob &job = m_jobs[index];
        const QString claimed = m_claims.Take(job.outputPath, job.replaceExisting,
                                              OutputBaseName(job.sourcePath), m_target.extension);
        if (claimed == job.outputPath)
            continue;
        job.outputPath = claimed;
        RenderRow row = Row(index);
        row.outputPath = claimed;
        SetRow(index, row);
    }
    emit NamesClaimed();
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
    m_claims.Release(row.outputPath);
    return true;
}

ToolCommand RenderJobRunner::JobCommand(const QStringList &arguments, const QString &outputPath) const
{
    ToolCommand command;
    command.program = m_workspace.ToolPath(m_workspace.tools.FFMpeg);
    command.arguments << QStringLiteral("-y") << arguments << outputPath;
    return command;
}

void RenderJobRunner::StartJob(int index)
{
    RenderRow row = Row(index);
    row.startText = ClockText(QTime::currentTime());
    row.state = RenderRow::State::Running;
    SetRow(index, row);

    auto owned = std::unique_ptr<ActiveJob>(
        new ActiveJob{index, TemporaryOutputPath(row.outputPath),
                      RenderProgress(m_target.timeStart, m_target.timeEnd, m_target.videoSpeed,
                                     m_jobs.at(index).expectedSeconds)});
    ActiveJob *job = owned.get();
    m_active.push_back(std::move(owned));
    // The job's time counts its first pass too.
    job->clock.start();
    if (m_jobs.at(index).loudness.IsNeeded())
        StartMeasuring(job);
    else
        StartRender(job, m_jobs.at(index).arguments);
}

// "Ses Düzeyi Eşitle" measures the sound in a run of its own first; the row
// says so meanwhile, and the render's own percentage follows.
void RenderJobRunner::StartMeasuring(ActiveJob *job)
{
    RenderRow row = Row(job->index);
    row.progressText = Caption::measuring;
    SetRow(job->index, row);
    connect(job->tool.get(), &ToolProcess::Finished, this,
            [this, job](const ToolRun &run) { MeasuringEnded(job, run); });
    job->tool->Start(m_workspace.ToolPath(m_workspace.tools.FFMpeg), m_jobs.at(job->index).loudness.arguments,
                     m_workspace.folders.TempDir);
}

void RenderJobRunner::MeasuringEnded(ActiveJob *job, const ToolRun &run)
{
    const LoudnessPass &pass = m_jobs.at(job->index).loudness;
    const std::optional<QList<LoudnessMeasure>> measures =
        run.succeeded() ? ParseLoudnessMeasures(run.lines, pass.tracks) : std::nullopt;
    if (m_abort || !measures) {
        ToolRun ended = run;
        ended.stopped = run.stopped || m_abort;
        const OutputVerdict verdict =
            ended.stopped ? OutputVerdict{}
                          : OutputVerdict{OutputVerdict::Kind::Failed,
                                          QStringList{Caption::notMeasured} + FailureReason(run)};
        JobEnded(job, ended, verdict);
        return;
    }
    // The render runs in a tool of its own; this one goes once its Finished returns.
    job->tool.release()->deleteLater();
    job->tool = std::make_unique<ToolProcess>();
    RenderRow row = Row(job->index);
    row.progressText.clear();
    SetRow(job->index, row);
    StartRender(job, LevelledArguments(m_jobs.at(job->index).arguments, pass, *measures));
}

void RenderJobRunner::StartRender(ActiveJob *job, const QStringList &arguments)
{
    connect(job->tool.get(), &ToolProcess::OutputRead, this, [this, job](const QString &text) {
        // Written out as the job goes, the output is almost all on the disk
        // when ffmpeg ends, and the sync before the verdict is short.
        if (job->clock.elapsed() - job->writebackMs >= writebackIntervalMs &&
            !job->writingBack->exchange(true)) {
            job->writebackMs = job->clock.elapsed();
            m_disk.start([path = job->temporaryPath, flag = job->writingBack] {
                StartWriteback(path);
                *flag = false;
            });
        }
        if (!job->progress.Append(text))
            return;
        RenderRow live = Row(job->index);
        live.expected = job->progress.Expected();
        live.elapsedText = ElapsedText(job->clock.elapsed());
        live.progressText = job->progress.PercentText();
        live.percent = job->progress.Percent();
        SetRow(job->index, live);
    });
    connect(job->tool.get(), &ToolProcess::Finished, this,
            [this, job](const ToolRun &run) { SyncThenEnd(job, run); });
    const ToolCommand command = JobCommand(arguments, job->temporaryPath);
    job->tool->Start(command.program, command.arguments, m_workspace.folders.TempDir);
}

// A finished ffmpeg's output is judged once it is on the disk. The job
// holds its slot and stays running meanwhile; nothing else can end it, since
// its tool has ended, and a runner that goes waits for the sync first.
void RenderJobRunner::SyncThenEnd(ActiveJob *job, const ToolRun &run)
{
    if (!run.succeeded()) {
        JobEnded(job, run, Verdict(job->index, run, job->temporaryPath, job->progress, {}));
        return;
    }
    m_disk.start([this, job, run, path = job->temporaryPath] {
        const QString notSynced = SyncFile(path);
        QMetaObject::invokeMethod(
            this,
            [this, job, run, notSynced] {
                JobEnded(job, run, Verdict(job->index, run, job->temporaryPath, job->progress, notSynced));
            },
            Qt::QueuedConnection);
    });
}

void RenderJobRunner::JobEnded(ActiveJob *job, const ToolRun &run, const OutputVerdict &verdict)
{
    const auto found = std::find_if(m_active.begin(), m_active.end(),
                                    [job](const auto &active) { return active.get() == job; });
    if (found == m_active.end())
        return;
    std::unique_ptr<ActiveJob> ended = std::move(*found);
    m_active.erase(found);
    // Finished comes from inside the tool's object: it goes once that returns.
    ended->tool.release()->deleteLater();
    {
        // Whatever ends the job - an error thrown here included - the
        // temporary file does not stay.
        const auto noTemporary =
            qScopeGuard([&ended] { ::unlink(FileNameBytes(ended->temporaryPath).constData()); });
        RenderRow row = Row(ended->index);
        row.expected = ended->progress.Expected();
        SetRow(ended->index, row);
        EndJob(ended->index, run, verdict, ended->temporaryPath, ended->clock.elapsed());
    }
    DispatchReported();
}

OutputVerdict RenderJobRunner::Verdict(int index, const ToolRun &run, const QString &temporaryPath,
                                       const RenderProgress &progress, const QString &notSynced) const
{
    if (run.stopped)
        return {};
    // The written length is the end of the last frame: ffmpeg reports the
    // time the last frame starts at. The output may end before the last
    // source frame has had its time (the canvas stops with the video), so
    // the slack counts the longer of an output frame and a re-timed source
    // frame.
    const RenderJob &job = m_jobs.at(index);
    const std::optional<double> last = progress.LastTime();
    const OutputLengths lengths{progress.ExactExpected(),
                                last ? std::optional(*last + job.frameSeconds) : std::nullopt,
                                std::max(job.frameSeconds, job.sourceFrameSeconds)};
    OutputVerdict verdict = run.succeeded() ? JudgeOutput(run.lines, temporaryPath, lengths, notSynced)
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
    facts.signal = run.crashed ? run.crashSignal : 0;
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
    // Only a sound output replaces the earlier one; one with a warning or
    // shorter than its content is kept beside it; any other goes with the
    // temporary file.
    // An output that could not be kept anywhere (a folder that takes no
    // more files) is gone: the job failed, whatever the row said of it.
    const bool doubtful = row.state == RenderRow::State::Warning || row.state == RenderRow::State::Incomplete;
    if (doubtful && !KeepOutput(index, row, temporaryPath))
        row.state = RenderRow::State::Failed;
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
    m_claims.Release(m_jobs.at(index).outputPath);
    SetRow(index, row);
}

// Under the job's own name when no file is there yet, else under the next
// free one: an earlier result is never replaced by a doubtful one. The row's
// reason tells where the output went, or that it could not be kept.
bool RenderJobRunner::KeepOutput(int index, RenderRow &row, const QString &temporaryPath)
{
    QString path = row.outputPath;
    if (PutOutputBeside(temporaryPath, path)) {
        // The file under the job's name is now this job's own: run again, the
        // job may replace it.
        m_jobs[index].replaceExisting = true;
    } else {
        path = m_claims.Take(path, false, OutputBaseName(row.sourcePath), m_target.extension);
        const bool kept = path != row.outputPath && PutOutputBeside(temporaryPath, path);
        m_claims.Release(path);
        if (!kept) {
            row.lastLines << Caption::notKept.arg(row.outputPath);
            return false;
        }
    }
    // The job keeps its own name for a run again; the row tells where this
    // output is.
    row.outputPath = path;
    row.lastLines << Caption::kept.arg(path);
    return true;
}
