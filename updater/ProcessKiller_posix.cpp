#include "ProcessKiller.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QChar FoldAscii(QChar c)
{
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
}

bool OwnedByMe(const QString &processFolder)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(processFolder).constData(), &status) == 0 && status.st_uid == ::getuid();
}

// The file name of the process's executable; the kernel marks an executable
// that has been replaced since the start with " (deleted)".
QString ExecutableName(const QString &processFolder)
{
    QString target = QFileInfo(processFolder + QStringLiteral("/exe")).symLinkTarget();
    const QString deletedMark = QStringLiteral(" (deleted)");
    if (target.endsWith(deletedMark))
        target.chop(deletedMark.size());
    return QFileInfo(target).fileName();
}

} // namespace

bool SameNameIgnoringAsciiCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

bool KillProcessByName(const QString &AFileName)
{
    bool lastEnded = false;
    const QString ownId = QString::number(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const pid_t id = entry.toInt(&isProcess);
        const QString folder = QStringLiteral("/proc/") + entry;
        if (!isProcess || entry == ownId || !OwnedByMe(folder))
            continue;
        if (SameNameIgnoringAsciiCase(ExecutableName(folder), AFileName))
            lastEnded = ::kill(id, SIGKILL) == 0;
    }
    return lastEnded;
}
