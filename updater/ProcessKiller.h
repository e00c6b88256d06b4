#pragma once

#include <QString>

// Ends (SIGKILL, like a forced termination) every process of the current user
// whose executable's file name equals AFileName, ignoring the case of the
// letters a to z, wherever the executable lies. The updater's own process is
// never ended. Returns whether the last attempted ending succeeded.
bool KillProcessByName(const QString &AFileName);

// Compares two file names ignoring the case of the letters a to z only.
bool SameNameIgnoringAsciiCase(const QString &a, const QString &b);
