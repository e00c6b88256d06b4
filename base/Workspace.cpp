/*
 * Assembles the standard workspace, searching with the default BinDir before that is replaced by
 * the folder found.
 */
#include "base/Workspace.h"

#include "tools/ToolFolder.h"

Workspace Workspace::Standard(const QString &programDir)
{
    Workspace ws{WorkFolders::Standard(), ToolSet::Configured(), {}};
    const ToolFolder found = FindToolFolder(ws.tools, ws.folders.BinDir, programDir);
    ws.folders.BinDir = found.folder;
    ws.toolSearch = found.searched;
    return ws;
}
