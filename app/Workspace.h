#pragma once

#include "ToolSet.h"
#include "WorkFolders.h"

// What every subsystem needs to know about where things are: the work folders
// and the tool set. Owned by the main window (or the command-line front end)
// and handed to the parts that run tools or touch the work area.
struct Workspace
{
    WorkFolders folders;
    ToolSet tools;

    // The full path of a tool inside BinDir.
    QString ToolPath(const QString &toolName) const { return folders.BinDir + toolName; }
};
