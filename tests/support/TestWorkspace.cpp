#include "tests/support/TestWorkspace.h"

#include <BuildConfig.h>
#include <QProcess>

bool DeployTools(const QString &workDir)
{
    QProcess script;
    script.start(QStringLiteral("bash"),
                 {QString::fromUtf8(BuildConfig::sourceDir) + QStringLiteral("/scripts/deploy-tools.sh"), workDir,
                  QStringLiteral(KALVESTA_BUILD_TOOL_DIR)});
    return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

TestWorkspace::TestWorkspace(bool deployTools)
{
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
    workspace.folders = WorkFolders::Standard();
    workspace.tools = ToolSet::Configured();
    workspace.folders.CreateFolders();
    if (deployTools)
        DeployTools(workspace.folders.WorkDir);
}
