#pragma once

#include <QString>

// How long a running copy has to close in order after SIGTERM before it is
// ended with SIGKILL.
inline constexpr int kCloseGraceMs = 10 * 1000;

// Ends every process of the current user that runs the very file AFileName
// names: the same device and inode as the kernel reports for the process's
// executable, so a file of the same name elsewhere, or a copy of it, is never
// taken for it. The updater's own process is never ended. Each is first
// asked with SIGTERM (so a render in progress cleans up as for any SIGTERM);
// those still running it after AGraceMs are ended with SIGKILL. Events are
// handled while waiting, so the window stays live. Returns how many
// processes were ended.
int EndProcessesRunning(const QString &AFileName, int AGraceMs = kCloseGraceMs);
