#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// True while the process runs; a zombie whose parent is gone counts as ended.
bool ProcessAlive(qint64 pid);

// Every live descendant of the process (children, their children, …).
QList<qint64> DescendantProcesses(qint64 pid);

// Waits (handling events) until none of the processes lives any more; false
// when one still does after timeoutMs. The limit only ends a hang: a tool that
// ignores the polite request ends seconds later, and later still on a busy
// machine.
bool AllEnded(const QList<qint64> &pids, int timeoutMs = 60000);

// The process's command name (/proc/PID/comm), empty when it is gone.
QString ProcessName(qint64 pid);

// The pid of a process that has ended and been reaped: a number no live
// process of ours holds, for leftovers of a program that is gone.
qint64 EndedPid();
