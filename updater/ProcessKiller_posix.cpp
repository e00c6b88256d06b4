#include "updater/ProcessKiller.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
// file has been renamed or removed since.
bool Runs(const QString &processFolder, const struct stat &program)
{
    struct stat executable
    {
    };
    return StatOf(processFolder + QStringLiteral("/exe"), executable) &&
           executable.st_dev == program.st_dev && executable.st_ino == program.st_ino;
}

} // namespace

int KillProcessesRunning(const QString &AFileName)
{
    struct stat program
    {
    };
    if (!StatOf(AFileName, program))
        return 0;
    int ended = 0;
    const QString ownId = QString::number(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const pid_t id = entry.toInt(&isProcess);
        const QString folder = QStringLiteral("/proc/") + entry;
        if (!isProcess || entry == ownId || !OwnedByMe(folder) || !Runs(folder, program))
            continue;
        if (::kill(id, SIGKILL) == 0)
            ++ended;
    }
    return ended;
}
