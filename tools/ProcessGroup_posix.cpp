#include "tools/ProcessGroup.h"

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace ProcessGroup {

void PlaceInOwnGroup(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        // The command line ignores SIGPIPE for itself; a tool gets the default.
        ::signal(SIGPIPE, SIG_DFL);
        // A tool must not outlive the program that started it, even when that
        // program is killed or crashes: the kernel then sends SIGTERM, which
        // lets ffmpeg close its output file properly.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died between fork and prctl.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

void Signal(const QProcess &process, bool graceful)
{
    const qint64 pid = process.processId();
    if (pid <= 0)
        return;
    const int signalNumber = graceful ? SIGTERM : SIGKILL;
    // Just after the start the child may not have made its group yet: then
    // the signal goes to the child itself.
    if (::kill(-static_cast<pid_t>(pid), signalNumber) != 0 && errno == ESRCH)
        ::kill(static_cast<pid_t>(pid), signalNumber);
}

} // namespace ProcessGroup
