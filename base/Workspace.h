#pragma once

#include "base/WorkFolders.h"
#include "tools/ToolSet.h"

#include <QStringList>

// What every subsystem needs to know about where things are: the work folders
// and the tool set. Owned by the main window (or the command-line front end)
// and handed to the parts that run tools or touch the work area.
struct Workspace
{
    WorkFolders folders;
    ToolSet tools;
    // The folders the tools were looked for in, for messages; BinDir is the
    // one they are run from.
    QStringList toolSearch;

    // The full path of a tool inside BinDir.
    QString ToolPath(const QString &toolName) const { return folders.BinDir + toolName; }
    // What to tell the user when a tool failed its check.
    QString ToolProblem(ToolSet::Check check, const QString &toolName) const
    {
        return ToolProblemText(check, ToolPath(toolName),
                               toolSearch.isEmpty() ? QStringList{folders.BinDir} : toolSearch);
    }

    // The user's work folders and this build's tools, taken from Bin/ in the
    // work folder when it holds them, else from the copies installed with the
    // program found in programDir.
    static Workspace Standard(const QString &programDir);
};
