#pragma once

#include <QString>

// Ends (SIGKILL, like a forced termination) every process of the current user
// that runs the very file AFileName names: the same device and inode as the
// kernel reports for the process's executable, so a file of the same name
// elsewhere, or a copy of it, is never taken for it. The updater's own
// process is never ended. Returns how many processes were ended.
int KillProcessesRunning(const QString &AFileName);
