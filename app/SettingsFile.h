#pragma once

#include <QString>

// The settings file keeps one choice between runs: the output folder.
namespace SettingsFile {

// The "outputfolder" value, or empty text when the file or the line is missing.
// Throws KalvestaError when the file exists but cannot be read.
QString LoadOutputFolder(const QString &path);

// Writes the one line "outputfolder=" + folder (nothing for an empty folder),
// replacing the file. Throws KalvestaError when it cannot be written.
void SaveOutputFolder(const QString &path, const QString &outputFolder);

} // namespace SettingsFile
