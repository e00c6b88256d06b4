/*
 * Reads the state of processes from Linux's /proc, so that tests can check that a tool and its
 * children are really gone. The answers are snapshots: a process may end right after it was asked
 * about. AllEnded therefore polls ProcessAlive, while DescendantProcesses has to be called while
 * the tree still stands, as parent links are its one source.
 */
#include "tests/support/ProcessState.h"

#include <QProcess>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>
#include <algorithm>

bool ProcessAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The name is in parentheses and may itself hold spaces or ')', so the last ')' ends it: in "7
    // (a) b) S 1" the state S is two characters further on.
    const qsizetype afterName = text.lastIndexOf(')');
    return afterName >= 0 && text.mid(afterName + 2, 1) != "Z";
}

namespace {

// The parent of a process as /proc/PID/stat gives it, -1 when unreadable.
qint64 ParentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const qsizetype afterName = text.lastIndexOf(')');
    // fields[0] is the state and fields[1] the parent: "S 1 7" gives 1.
    const QList<QByteArray> fields = text.mid(afterName + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

} // namespace

QList<qint64> DescendantProcesses(qint64 pid)
{
    QList<qint64> all;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 candidate = entry.toLongLong(&number);
        if (number)
            all << candidate;
    }
    QList<qint64> found{pid};
    // The list grows while it is walked, so children found in one round are searched for their own
    // children later.
    for (qsizetype i = 0; i < found.size(); ++i)
        for (qint64 candidate : all)
            if (!found.contains(candidate) && ParentOf(candidate) == found[i] && ProcessAlive(candidate))
                found << candidate;
    return found.mid(1);
}

bool AllEnded(const QList<qint64> &pids, int timeoutMs)
{
    return QTest::qWaitFor(
        [&pids] {
            return std::none_of(pids.begin(), pids.end(), [](qint64 pid) { return ProcessAlive(pid); });
        },
        timeoutMs);
}

QString ProcessName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
}

qint64 EndedPid()
{
    QProcess done;
    done.start(QStringLiteral("true"), {});
    // Asked for before the wait below, since processId() is 0 once the process has finished.
    const qint64 pid = done.waitForStarted() ? done.processId() : 0;
    done.waitForFinished();
    return pid;
}
