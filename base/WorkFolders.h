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
    QString PresetDir; // the user's named sets of render settings

    // dataRoot + "/Kalvesta/" and its sub-folders.
    static WorkFolders Below(const QString &dataRoot);
    // Below the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
    static WorkFolders Standard();

    // Creates every folder but BinDir, which only the tool deployment makes.
    void CreateFolders() const;

    QString SettingsFile() const { return WorkDir + QStringLiteral("Kalvesta.set"); }
};
