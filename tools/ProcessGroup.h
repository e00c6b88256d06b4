#pragma once

#include <QProcess>
#include <QStringList>

// The platform's part of starting and stopping a tool: every run gets a
// process group of its own, so a stop reaches the tool and whatever it
// started, and nothing else; and the tool gets its arguments byte for byte.
namespace ProcessGroup {

// Sets up how the process, once forked, becomes the tool: with ownGroup the
// leader of a new process group, ended by the kernel when the program ends;
// then it executes program with the arguments written by FileNameBytes, so a
// file name that is not UTF-8 reaches the tool as the bytes it is (QProcess
// itself would write U+FFFD in their place). The program is a path, or a
// name looked up in PATH here, before the fork. An environment given to the
// process must be set before this call.
void PrepareStart(QProcess &process, bool ownGroup, const QString &program, const QStringList &arguments);

// Asks the group to end (graceful: ffmpeg then finishes its container), or ends
// it at once (hard). Does nothing for a process that is not running.
void Signal(const QProcess &process, bool graceful);

} // namespace ProcessGroup
