#include "updater/ProcessKiller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QThread>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
bool Runs(pid_t id, const struct stat &program)
{
    struct stat executable
    {
    };
    return StatOf(QStringLiteral("/proc/%1/exe").arg(id), executable) &&
           executable.st_dev == program.st_dev && executable.st_ino == program.st_ino;
}

QList<pid_t> ProcessesRunning(const struct stat &program)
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

QList<pid_t> StillRunning(const QList<pid_t> &processes, const struct stat &program)
{
    QList<pid_t> running;
    for (const pid_t id : processes)
        if (Runs(id, program))
            running.append(id);
    return running;
}

QList<pid_t> Signal(const QList<pid_t> &processes, int signal)
{
    QList<pid_t> reached;
    for (const pid_t id : processes)
        if (::kill(id, signal) == 0)
            reached.append(id);
    return reached;
}

// Waits until none of the processes runs the program, or the grace is over;
// gives those still running it.
QList<pid_t> WaitForEnd(QList<pid_t> processes, const struct stat &program, int graceMs)
{
    QElapsedTimer waited;
    waited.start();
    processes = StillRunning(processes, program);
    while (!processes.isEmpty() && waited.elapsed() < graceMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(kPollMs);
        processes = StillRunning(processes, program);
    }
    return processes;
}

} // namespace

int EndProcessesRunning(const QString &AFileName, int AGraceMs)
{
    struct stat program
    {
    };
    if (!StatOf(AFileName, program))
        return 0;
    const QList<pid_t> asked = Signal(ProcessesRunning(program), SIGTERM);
    const QList<pid_t> stubborn = WaitForEnd(asked, program, AGraceMs);
    Signal(stubborn, SIGKILL);
    return int(asked.size());
}
