#pragma once

#include "updater/FileHandle.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <sys/types.h>

// How long a running copy has to close in order after SIGTERM before it is
// ended with SIGKILL.
inline constexpr int kCloseGraceMs = 10 * 1000;

// Ends every process of the current user that runs the very file given by
// its identity: the same device and inode as the kernel reports for the
// process's executable, so a file of the same name elsewhere, a copy of it,
// or whatever a name leads to by now is never taken for it. Each process is
// signalled through a descriptor of its own (a pidfd), checked once that is
// open, so a number reused by a new process meanwhile is never signalled.
// The updater's own process is never ended. Each is first
// asked with SIGTERM (so a render in progress cleans up as for any SIGTERM);
// those still running it after the grace are ended with SIGKILL.
//
// Driven by a timer: Start() signals and returns at once, a short poll on
// the event loop watches the processes go, and Finished tells the end, so the
// window stays live while a copy closes and nothing waits inside.
class ProcessKiller : public QObject
{
    Q_OBJECT
public:
    explicit ProcessKiller(QObject *parent = nullptr);

    // Asks the processes running AProgram to end. Finished is sent once,
    // from the event loop, with how many processes were asked (none when
    // nothing runs the file).
    void Start(const FileIdentity &AProgram, int AGraceMs = kCloseGraceMs);
    bool IsRunning() const { return m_poll.isActive(); }

signals:
    void Finished(int AEnded);

private:
    void Poll();
    void Finish();

    FileIdentity m_program;
    QList<pid_t> m_asked;
    QList<pid_t> m_waitingFor;
    QElapsedTimer m_waited;
    int m_graceMs = kCloseGraceMs;
    QTimer m_poll;
};
