#include "updater/ProcessKiller.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
// This C library's header lacks the C++ guards.
extern "C" {
#include <sys/pidfd.h>
}

namespace {

// Often enough that a closed copy is noticed at once, seldom enough that
// the scan of /proc costs nothing worth measuring.
constexpr int kPollMs = 20;

bool StatOf(const QString &path, struct stat &status)
{
    return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

bool OwnedByMe(const QString &processFolder)
{
    struct stat status
    {
    };
    return StatOf(processFolder, status) && status.st_uid == ::getuid();
}

// stat follows /proc/PID/exe to the file the process runs, even when that
// file has been renamed or removed since. A process that has ended (a
// zombie included) no longer has it, so it runs nothing.
bool Runs(pid_t id, const FileIdentity &program)
{
    struct stat executable
    {
    };
    return StatOf(QStringLiteral("/proc/%1/exe").arg(id), executable) &&
           FileIdentity{executable.st_dev, executable.st_ino} == program;
}

QList<pid_t> ProcessesRunning(const FileIdentity &program)
{
    QList<pid_t> found;
    const pid_t own = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const pid_t id = entry.toInt(&isProcess);
        if (isProcess && id != own && OwnedByMe(QStringLiteral("/proc/") + entry) && Runs(id, program))
            found.append(id);
    }
    return found;
}

QList<pid_t> StillRunning(const QList<pid_t> &processes, const FileIdentity &program)
{
    QList<pid_t> running;
    for (const pid_t id : processes)
        if (Runs(id, program))
            running.append(id);
    return running;
}

// The process is held by its pidfd while it is checked and signalled: once
// the descriptor is open the number cannot pass to another process, so the
// one checked is the one signalled.
bool SignalIfRunning(pid_t id, const FileIdentity &program, int signal)
{
    const FileHandle process(::pidfd_open(id, 0));
    return process.IsOpen() && Runs(id, program) &&
           ::pidfd_send_signal(process.Get(), signal, nullptr, 0) == 0;
}

QList<pid_t> Signal(const QList<pid_t> &processes, const FileIdentity &program, int signal)
{
    QList<pid_t> reached;
    for (const pid_t id : processes)
        if (SignalIfRunning(id, program, signal))
            reached.append(id);
    return reached;
}

} // namespace

ProcessKiller::ProcessKiller(QObject *parent) : QObject(parent)
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &ProcessKiller::Poll);
}

void ProcessKiller::Start(const FileIdentity &AProgram, int AGraceMs)
{
    if (IsRunning())
        return;
    m_graceMs = AGraceMs;
    m_program = AProgram;
    m_asked = Signal(ProcessesRunning(m_program), m_program, SIGTERM);
    m_waitingFor = m_asked;
    m_waited.start();
    // The first look comes from the event loop too, so Finished never
    // arrives inside Start().
    m_poll.start();
}

// One step of the wait: those that have ended are let go; once the grace is
// over, the rest are ended by force.
void ProcessKiller::Poll()
{
    m_waitingFor = StillRunning(m_waitingFor, m_program);
    if (!m_waitingFor.isEmpty() && m_waited.elapsed() < m_graceMs)
        return;
    Signal(m_waitingFor, m_program, SIGKILL);
    Finish();
}

void ProcessKiller::Finish()
{
    m_poll.stop();
    m_waitingFor.clear();
    emit Finished(int(m_asked.size()));
}
