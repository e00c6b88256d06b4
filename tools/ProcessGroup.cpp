/*
 * Ends a running process in two steps: a graceful signal, then after graceMs a hard one.
 */
#include "tools/ProcessGroup.h"

namespace ProcessGroup {

void Stop(QProcess &process, int graceMs)
{
    if (process.state() == QProcess::NotRunning)
        return;
    Signal(process, true);
    if (process.waitForFinished(graceMs))
        return;
    Signal(process, false);
    process.waitForFinished(-1);
}

} // namespace ProcessGroup
