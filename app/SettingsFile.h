#pragma once

#include <QString>

// The settings file keeps the user's choices between runs: the output folder,
// the preset applied at every start and how many jobs run at once.
namespace SettingsFile {

// The "outputfolder" value, or empty text when the file or the line is missing.
// Throws KalvestaError when the file exists but cannot be read.
QString LoadOutputFolder(const QString &path);

// The "startpreset" value: the name of the preset a start begins from; empty
// (start from the defaults) when the file or the line is missing. Throws
// KalvestaError when the file exists but cannot be read.
QString LoadStartPreset(const QString &path);

// The "paralleljobs" value: the item text of "Aynı Anda" ("2"); empty when
// the file or the line is missing. Throws KalvestaError when the file exists
// but cannot be read.
QString LoadParallelJobs(const QString &path);

// Writes "outputfolder=" + folder, "startpreset=" + name and "paralleljobs="
// + the choice, each line only when its value is not empty, replacing the
// file. Throws KalvestaError when it cannot be written.
void Save(const QString &path, const QString &outputFolder, const QString &startPreset,
          const QString &parallelJobs);

// Save without a start preset.
void SaveOutputFolder(const QString &path, const QString &outputFolder);

} // namespace SettingsFile
