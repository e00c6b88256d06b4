#pragma once

#include "tools/LineKeeper.h"
#include "tools/ToolRun.h"

#include <QObject>
#include <QProcess>
#include <QTimer>

// One run of one tool, driven by signals: the caller starts it and carries on,
// and hears of its end through Finished. Every run gets the same set-up - an
// argument vector (never a shell), its working folder, a process group of its
// own so a stop reaches whatever the tool started, and the kernel's promise to
// end it when the program dies - and both of its output streams are read as
// they come, so no pipe ever fills up. The object owns its process: destroying
// it ends a tool still running, so no tool outlives its owner.
class ToolProcess : public QObject
{
    Q_OBJECT
public:
    // How long a tool asked to stop may take to end by itself before it is
    // killed; ffmpeg uses the time to close its output file properly.
    static constexpr int stopGraceMs = 3000;

    explicit ToolProcess(QObject *parent = nullptr);
    // A tool still running is killed with its group and waited for (which a
    // killed process makes short); Finished is not sent then.
    ~ToolProcess() override;

    // Set-up, before Start(). The tool's standard output goes into the
    // reader's standard input (the reader is started first); only its
    // standard error is read then.
    void PipeInto(ToolProcess &reader);
    // The standard output is thrown away; only the standard error is read.
    void DiscardStandardOutput();
    // Whether the output is kept as lines (Lines(), the run's lines) and told
    // through OutputRead; a tool that writes for hours (a preview) only
    // sends BytesRead.
    void SetKeepLines(bool keep) { m_keepLines = keep; }
    // For a launcher that hands work to the desktop (xdg-open starting a file
    // manager): what it starts must outlive the program, so it gets no group
    // of its own and no parent-death signal; a stop reaches the launcher only.
    void SetLauncher(bool launcher) { m_launcher = launcher; }

    // Starts the tool and returns at once. A tool that cannot be started (or
    // a working folder that is missing) ends with a run that did not start,
    // sent from the event loop, never from inside Start().
    void Start(const QString &program, const QStringList &arguments, const QString &workDir);
    // Asks the tool's group to end (SIGTERM) and ends it hard (SIGKILL) when
    // it is still there after the grace period. The run counts as stopped.
    void Stop();
    // Ends the tool's group at once; the run counts as stopped.
    void Kill();

    // From Start() until Finished has been sent.
    bool IsRunning() const { return m_running; }
    qint64 ProcessId() const;
    QString Program() const { return m_process.program(); }
    // Why the tool could not be started (the system's words).
    QString ErrorText() const { return m_process.errorString(); }
    QStringList Lines() const { return m_output.lines(); }

signals:
    // Raw bytes as they arrive, from whichever stream is read.
    void BytesRead(const QByteArray &bytes);
    // The decoded text of the chunk just read (when lines are kept).
    void OutputRead(const QString &text);
    // Once per Start(), with the run's result.
    void Finished(const ToolRun &run);

private:
    void ReadOutput();
    void Ended(bool started);
    void Signal(bool graceful);

    QProcess m_process;
    LineKeeper m_output;
    QTimer m_hardStop;
    bool m_keepLines = true;
    bool m_launcher = false;
    bool m_readError = false;
    bool m_running = false;
    bool m_stopped = false;
};
