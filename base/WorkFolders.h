#pragma once

#include <QString>

// The program's work area below the user's data folder. Every value ends with
// "/" so that a bare file name can be appended directly.
struct WorkFolders
{
    QString WorkDir;
    QString BinDir;
    QString TempDir;
    QString LogoDir;
    QString FrameDir;
    QString FilterDir;
    QString IntroDir;
    QString OutroDir;
    QString PresetDir;     // the user's named sets of render settings
    QString ProbeCacheDir; // what ffprobe told of files, kept while they stay the same

    // dataRoot + "/Kalvesta/" and its sub-folders, the probe cache in
    // cacheRoot + "/Kalvesta/Probe/" (cacheRoot empty: dataRoot).
    static WorkFolders Below(const QString &dataRoot, const QString &cacheRoot = {});
    // Below the user's data folder ($XDG_DATA_HOME, else ~/.local/share),
    // the probe cache below the user's cache folder ($XDG_CACHE_HOME, else
    // ~/.cache).
    static WorkFolders Standard();

    // Creates every folder but BinDir, which only the tool deployment makes.
    void CreateFolders() const;

    QString SettingsFile() const { return WorkDir + QStringLiteral("Kalvesta.set"); }
};
