#pragma once

#include "tools/ToolSet.h"

#include <QString>
#include <QStringList>

// Where the tools are run from. A user who fills Bin/ in the work folder with
// tools of this build keeps control; everybody else gets the copies installed
// with the program, whose digests were taken when it was built, so a system
// upgrade of ffmpeg changes neither the tools nor the outcome of their check.
struct ToolFolder
{
    QString folder;       // ends with "/"
    QStringList searched; // the folders looked at, in order, each ending with "/"
};

// The folder installed with the program: <prefix>/lib/kalvesta/ beside
// <prefix>/bin/ (in a build tree: build/lib/kalvesta/ beside build/app/).
QString BundledToolFolder(const QString &programDir);

// The first of userBinDir and the bundled folder that holds all three tools;
// when neither does, the first that holds any of them, else userBinDir.
ToolFolder FindToolFolder(const ToolSet &tools, const QString &userBinDir, const QString &programDir);

// The tools the folder lacks (empty when all three are there).
QStringList MissingTools(const ToolSet &tools, const QString &folder);
