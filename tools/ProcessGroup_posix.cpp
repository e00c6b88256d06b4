#include "ProcessGroup.h"

#include <csignal>
#include <unistd.h>

namespace ProcessGroup {

void PlaceInOwnGroup(QProcess &process)
{
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void Signal(const QProcess &process, bool graceful)
{
    const qint64 pid = process.processId();
    if (pid <= 0)
        return;
    ::kill(-static_cast<pid_t>(pid), graceful ? SIGTERM : SIGKILL);
}

} // namespace ProcessGroup
