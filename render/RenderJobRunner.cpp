#include "RenderJobRunner.h"

#include "RenderProgress.h"
#include "RenderTimeText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>

RenderJobRunner::RenderJobRunner(const Workspace &workspace, const QList<RenderJob> &jobs,
                                 const RenderTarget &target, ToolCheck checkTool, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_jobs(jobs), m_target(target),
      m_checkTool(std::move(checkTool))
{
    for (const RenderJob &job : jobs) {
        RenderRow row;
        row.sourcePath = job.sourcePath;
        m_rows.append(row);
    }
}

bool RenderJobRunner::OutputFolderExists() const
{
    return !m_target.outputFolder.isEmpty() && QFileInfo(m_target.outputFolder).isDir();
}

int RenderJobRunner::CountInState(RenderRow::State state) const
{
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(),
                                          [state](const RenderRow &row) { return row.state == state; }));
}

void RenderJobRunner::Stop()
{
    m_abort = true;
    // The tool is ended now rather than at its next line of output, so even a
    // tool that prints nothing stops.
    if (m_tool.IsRunning())
        m_tool.Stop();
}

void RenderJobRunner::Run()
{
    if (m_started)
        return;
    m_started = true;
    m_running = true;
    m_abort = false;
    // An error thrown by the tool check ends the loop; the run is over then too.
    const auto notRunning = qScopeGuard([this] { m_running = false; });
    for (int index = 0; index < Count(); ++index) {
        emit JobEntered(index);
        QCoreApplication::processEvents();
        // The check is made for every job, even after a stop, so a tool that
        // fails it says so each time.
        if (!m_checkTool(m_workspace.tools.FFMpeg))
            m_abort = true;
        if (m_abort) {
            m_rows[index].state = RenderRow::State::Skipped;
            emit RowChanged(index);
            continue;
        }
        RunJob(index);
    }
    m_running = false;
    emit Finished();
}

ToolCommand RenderJobRunner::JobCommand(int index) const
{
    ToolCommand command;
    command.program = m_workspace.ToolPath(m_workspace.tools.FFMpeg);
    command.arguments << QStringLiteral("-y") << m_jobs.at(index).arguments << m_rows.at(index).outputPath;
    return command;
}

void RenderJobRunner::RunJob(int index)
{
    RenderRow &row = m_rows[index];
    row.outputPath = m_outputNames.Claim(m_target.outputFolder, row.sourcePath, m_target.extension);
    row.startText = ClockText(QTime::currentTime());
    row.state = RenderRow::State::Running;
    emit RowChanged(index);

    QElapsedTimer clock;
    clock.start();
    RenderProgress progress(m_target.timeStart, m_target.timeEnd, m_target.videoSpeed);
    const auto onProgress = [&](const QString &buffer, bool &stopProgress) {
        if (progress.Append(buffer)) {
            RenderRow &live = m_rows[index];
            live.expected = progress.Expected();
            live.elapsedText = ElapsedText(clock.elapsed());
            live.progressText = progress.PercentText();
            emit RowChanged(index);
        }
        if (m_abort)
            stopProgress = true;
    };
    const ToolRun run = m_tool.Run(JobCommand(index), m_workspace.folders.TempDir, onProgress);
    m_rows[index].expected = progress.Expected();
    EndJob(index, run, clock.elapsed());
}

void RenderJobRunner::EndJob(int index, const ToolRun &run, qint64 elapsedMs)
{
    RenderRow &row = m_rows[index];
    row.endText = ClockText(QTime::currentTime());
    row.elapsedText = ElapsedText(elapsedMs);
    if (run.stopped) {
        row.state = RenderRow::State::Stopped;
    } else if (run.succeeded()) {
        row.state = RenderRow::State::Succeeded;
    } else {
        // A failed tool run must not look like a finished one.
        row.state = RenderRow::State::Failed;
        row.lastLines = run.lines.mid(qMax(0, run.lines.size() - failureLineCount));
    }
    emit RowChanged(index);
}
