#pragma once

#include "RenderSettings.h"
#include "WorkFolders.h"

#include <QStringList>

// The render settings of a command-line run: the defaults, then the settings
// file when one is given, then each NAME=VALUE in the order given. Throws
// KalvestaError for a missing file or a bad name or value.
RenderSettings LoadCliSettings(const QString &settingsFile, const QStringList &assignments,
                               const WorkFolders &folders);
