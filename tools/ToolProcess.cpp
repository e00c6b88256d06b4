/*
 * Drives one QProcess through its signals: Start launches it, ReadOutput forwards each chunk, and
 * Ended turns the exit into a ToolRun and emits Finished. m_running guards that cycle, so
 * whichever end report comes first is the one that counts. The pipe and discard settings change
 * the process's channels and therefore have to be made before Start.
 */
#include "tools/ToolProcess.h"

#include "tools/ProcessGroup.h"

#include <QFileInfo>

ToolProcess::ToolProcess(QObject *parent) : QObject(parent)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A tool that reads its input gets end-of-file at once instead of waiting; PipeInto replaces
    // this for the reader.
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_hardStop.setSingleShot(true);
    m_hardStop.setInterval(stopGraceMs);
    connect(&m_hardStop, &QTimer::timeout, this, [this] { Signal(false); });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ToolProcess::ReadOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, &ToolProcess::ReadOutput);
    connect(&m_process, &QProcess::finished, this, [this] { Ended(true); });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Told from the event loop: the error may come from inside start().
        if (error == QProcess::FailedToStart)
            QMetaObject::invokeMethod(
                this, [this] { Ended(false); }, Qt::QueuedConnection);
    });
}

ToolProcess::~ToolProcess()
{
    // waitForFinished still delivers signals, so without this Ended would emit Finished from an
    // object being destroyed.
    m_process.disconnect(this);
    if (m_process.state() == QProcess::NotRunning)
        return;
    Signal(false);
    m_process.waitForFinished(-1);
}

void ToolProcess::PipeInto(ToolProcess &reader)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardOutputProcess(&reader.m_process);
    m_readError = true;
}

void ToolProcess::DiscardStandardOutput()
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_readError = true;
}

void ToolProcess::Start(const QString &program, const QStringList &arguments, const QString &workDir)
{
    if (m_running)
        return;
    m_running = true;
    m_stopped = false;
    m_output.clear();
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setWorkingDirectory(workDir);
    // m_running is already set here, as Ended ignores a report that arrives while it is false.
    if (workDir.isEmpty() || !QFileInfo(workDir).isDir()) {
        QMetaObject::invokeMethod(
            this, [this] { Ended(false); }, Qt::QueuedConnection);
        return;
    }
    ProcessGroup::PrepareStart(m_process, !m_launcher, program, arguments);
    m_process.start();
}

void ToolProcess::Stop()
{
    if (!m_running || m_stopped)
        return;
    // Set before the signal so that Ended does not take the resulting end for a crash. A second
    // Stop returns early and cannot restart the grace period.
    m_stopped = true;
    Signal(true);
    m_hardStop.start();
}

void ToolProcess::Kill()
{
    // Unlike Stop, this does not test m_stopped, so a Kill after a Stop cuts the grace period
    // short.
    if (!m_running)
        return;
    m_stopped = true;
    Signal(false);
}

// A launcher leads no group: the signal then reaches the launcher alone.
void ToolProcess::Signal(bool graceful)
{
    ProcessGroup::Signal(m_process, graceful);
}

qint64 ToolProcess::ProcessId() const
{
    return m_process.state() == QProcess::NotRunning ? 0 : m_process.processId();
}

void ToolProcess::ReadOutput()
{
    const QByteArray bytes =
        m_readError ? m_process.readAllStandardError() : m_process.readAllStandardOutput();
    if (bytes.isEmpty())
        return;
    emit BytesRead(bytes);
    if (!m_keepLines)
        return;
    const QString text = m_output.appendBytes(bytes);
    if (!text.isEmpty())
        emit OutputRead(text);
}

void ToolProcess::Ended(bool started)
{
    if (!m_running)
        return;
    // A timer left running could fire into a later run of the same object.
    m_hardStop.stop();
    ToolRun run;
    run.started = started;
    run.stopped = m_stopped;
    if (started) {
        // Collects what is still buffered, before the lines are copied into the run below.
        ReadOutput();
        const bool bySignal = m_process.exitStatus() == QProcess::CrashExit;
        // On a signal's end the process keeps that signal's number as its code.
        run.crashSignal = bySignal ? m_process.exitCode() : 0;
        run.crashed = bySignal && !m_stopped;
        // A segmentation fault gives crashSignal 11, crashed true and exitCode -1; an end by
        // SIGTERM after Stop gives 15, false and -1.
        run.exitCode = bySignal ? -1 : m_process.exitCode();
    }
    run.lines = m_output.lines();
    // Cleared before the signal, so a slot on Finished sees IsRunning() false and may call Start
    // again.
    m_running = false;
    emit Finished(run);
}
