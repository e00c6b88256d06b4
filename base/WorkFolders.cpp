/*
 * Derives the work area's paths from root folders by joining strings; CreateFolders is the step
 * that makes folders on disk.
 */
#include "base/WorkFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString KalvestaFolderBelow(QString root)
{
    // Trailing slashes go first so that the join adds exactly one: "/data//" gives
    // "/data/Kalvesta/", and "/" gives "/Kalvesta/".
    while (root.endsWith(u'/'))
        root.chop(1);
    return root + QStringLiteral("/Kalvesta/");
}

} // namespace

WorkFolders WorkFolders::Below(const QString &dataRoot, const QString &cacheRoot)
{
    WorkFolders f;
    f.WorkDir = KalvestaFolderBelow(dataRoot);
    f.BinDir = f.WorkDir + QStringLiteral("Bin/");
    f.TempDir = f.WorkDir + QStringLiteral("Temp/");
    f.LogoDir = f.WorkDir + QStringLiteral("Logo/");
    f.FrameDir = f.WorkDir + QStringLiteral("Frame/");
    f.FilterDir = f.WorkDir + QStringLiteral("Filter/");
    f.IntroDir = f.WorkDir + QStringLiteral("Intro/");
    f.OutroDir = f.WorkDir + QStringLiteral("Outro/");
    f.PresetDir = f.WorkDir + QStringLiteral("Presets/");
    f.ProbeCacheDir =
        KalvestaFolderBelow(cacheRoot.isEmpty() ? dataRoot : cacheRoot) + QStringLiteral("Probe/");
    return f;
}

WorkFolders WorkFolders::Standard()
{
    // The generic locations carry no application name, so the "Kalvesta" level comes from Below.
    return Below(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                 QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

void WorkFolders::CreateFolders() const
{
    // mkpath also makes missing parents and accepts existing folders, so repeated calls do no
    // harm.
    for (const QString &dir : {WorkDir, TempDir, LogoDir, FrameDir, FilterDir, IntroDir, OutroDir, PresetDir})
        QDir().mkpath(dir);
}
