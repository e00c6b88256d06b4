/*
 * Sets up a work area for a test by running the deployment script and can then slip a shell script
 * in front of ffprobe.
 */
#include "tests/support/TestWorkspace.h"

#include <BuildConfig.h>
#include <QFile>
#include <QProcess>

bool DeployTools(const QString &workDir)
{
    QProcess script;
    script.start(QStringLiteral("bash"),
                 {QString::fromUtf8(BuildConfig::sourceDir) + QStringLiteral("/scripts/deploy-tools.sh"),
                  workDir, QStringLiteral(KALVESTA_BUILD_TOOL_DIR)});
    return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit &&
           script.exitCode() == 0;
}

TestWorkspace::TestWorkspace(bool deployTools)
{
    // The members are built before this body runs, so XDG_DATA_HOME already points into the
    // temporary folder here.
    workspace.folders = WorkFolders::Standard();
    workspace.tools = ToolSet::Configured();
    workspace.folders.CreateFolders();
    if (deployTools)
        DeployTools(workspace.folders.WorkDir);
}

bool TestWorkspace::WrapProbe(const QString &scriptBefore) const
{
    const QString probe = workspace.ToolPath(workspace.tools.FFProbe);
    const QString realProbe = probe + QStringLiteral(".real");
    // QFile::rename does not overwrite, so a second wrap of the same probe returns false.
    if (!QFile::rename(probe, realProbe))
        return false;
    QFile script(probe);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    // exec hands ffprobe's exit code straight to the caller, and "$@" keeps arguments with spaces
    // whole.
    script.write(QStringLiteral("#!/bin/sh\n%1\nexec '%2' \"$@\"\n").arg(scriptBefore, realProbe).toUtf8());
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
