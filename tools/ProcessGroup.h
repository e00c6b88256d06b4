#pragma once

#include <QProcess>

// The platform's part of stopping a tool: every run gets a process group of its
// own, so a stop reaches the tool and whatever it started, and nothing else.
namespace ProcessGroup {

// Makes the process, once started, the leader of a new process group, and
// has the kernel end it when the thread that started it ends.
void PlaceInOwnGroup(QProcess &process);

// Asks the group to end (graceful: ffmpeg then finishes its container), or ends
// it at once (hard). Does nothing for a process that is not running.
void Signal(const QProcess &process, bool graceful);

} // namespace ProcessGroup
