#pragma once

#include "base/Workspace.h"
#include "tests/support/ScopedEnvironmentVariable.h"

#include <QTemporaryDir>

// A private work area for one test: while it lives XDG_DATA_HOME points into
// a temporary folder (the real home is never touched), the work folders are
// created and the build's copies of the tools are deployed into its Bin/
// folder by the same script `make run` uses.
class TestWorkspace
{
public:
    explicit TestWorkspace(bool deployTools = true);

    Workspace workspace;
    QString root() const { return m_dir.path(); }
    // A path inside the temporary folder (outside the work area).
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Puts a shell script in place of the deployed ffprobe that runs
    // `scriptBefore` and then the real ffprobe (kept beside it as ".real").
    bool WrapProbe(const QString &scriptBefore) const;

private:
    QTemporaryDir m_dir;
    ScopedEnvironmentVariable m_dataHome{"XDG_DATA_HOME", m_dir.path().toUtf8()};
};

// Runs the deployment script for a work folder; returns whether it worked.
bool DeployTools(const QString &workDir);
