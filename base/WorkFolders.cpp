#include "base/WorkFolders.h"

#include <QDir>
#include <QStandardPaths>

WorkFolders WorkFolders::Below(const QString &dataRoot)
{
    WorkFolders f;
    QString root = dataRoot;
    while (root.endsWith(u'/'))
        root.chop(1);
    f.WorkDir = root + QStringLiteral("/Kalvesta/");
    f.BinDir = f.WorkDir + QStringLiteral("Bin/");
    f.TempDir = f.WorkDir + QStringLiteral("Temp/");
    f.LogoDir = f.WorkDir + QStringLiteral("Logo/");
    f.FrameDir = f.WorkDir + QStringLiteral("Frame/");
    f.FilterDir = f.WorkDir + QStringLiteral("Filter/");
    f.IntroDir = f.WorkDir + QStringLiteral("Intro/");
    f.OutroDir = f.WorkDir + QStringLiteral("Outro/");
    f.PresetDir = f.WorkDir + QStringLiteral("Presets/");
    return f;
}

WorkFolders WorkFolders::Standard()
{
    return Below(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

void WorkFolders::CreateFolders() const
{
    for (const QString &dir : {WorkDir, TempDir, LogoDir, FrameDir, FilterDir, IntroDir, OutroDir, PresetDir})
        QDir().mkpath(dir);
}
