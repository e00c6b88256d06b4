#pragma once

#include "base/Workspace.h"

#include <QString>
#include <QStringList>

// What the benchmark programs share: running a helper tool, a work area with
// the tools deployed as `make run` deploys them, and test clips.

// Runs a program to its end; true when it ended normally with status 0.
bool RunToEnd(const QString &program, const QStringList &arguments, const QString &workDir = {});

// A work area below the folder with its folders made and the tools in Bin/;
// ends the benchmark when the tools cannot be deployed.
Workspace DeployedWorkspace(const QString &folder);

// Makes one H.264/AAC clip of the given size and length from lavfi sources
// and copies it until there are `count` (clip000.mp4, clip001.mp4, …).
QStringList MakeClips(const QString &folder, int count, const QString &size, int seconds);
