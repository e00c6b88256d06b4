#pragma once

#include <QString>

// The updater lies beside the program under this name.
inline constexpr char kUpdaterFileName[] = "kalvesta-updater";

// Starts the updater beside programPath, detached and never waited for, with
// the program's full path and the manifest address as its two arguments.
// Nothing is started when the updater is missing or the address is empty.
// Returns whether an updater was started.
bool StartUpdater(const QString &programPath, const QString &manifestUrl);
