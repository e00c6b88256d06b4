#pragma once

#include "base/WorkFolders.h"
#include "encoding/RenderSettingsTable.h"

#include <QString>
#include <QStringList>

// Named sets of every render setting (the output folder is no setting). The
// user's presets are files in PresetDir, one per preset, named after it, in
// the text that `kalvesta-cli render --settings` reads, so a preset renders
// the same from the window and from the shell. A few presets come with the
// program; they cannot be changed or deleted.
namespace Presets {

inline constexpr char16_t kFileSuffix[] = u".preset";

// The built-in presets, in the order the window offers them.
const QStringList &BuiltInNames();
bool IsBuiltIn(const QString &name);
// A built-in preset's lines over the defaults; empty for any other name.
QStringList BuiltInLines(const QString &name);

// Why the name cannot name a preset file (empty, "/", a leading dot, a
// control character, too long for a file name, a built-in name); empty text
// when it can.
QString NameProblem(const QString &name);

QString FilePath(const WorkFolders &folders, const QString &name);
// The user's presets found in PresetDir, sorted; files whose names could not
// have been saved (built-in names among them) are passed over.
QStringList UserNames(const WorkFolders &folders);
// The built-in presets, then the user's.
QStringList AllNames(const WorkFolders &folders);
bool Exists(const WorkFolders &folders, const QString &name);

// The preset's settings over the defaults, read whole before anything is
// applied (ReadRenderSettingsFile). Throws KalvestaError with the reason in
// Turkish when the name is none NameProblem takes (a built-in one aside) or
// the preset is missing, too large, damaged or written by a newer version.
RenderSettings Load(const WorkFolders &folders, const QString &name, const PictureItems &items);

// Writes (or replaces) the user's preset; the file is complete or untouched.
// Throws KalvestaError for a name NameProblem refuses or a failed write.
void Save(const WorkFolders &folders, const QString &name, const RenderSettings &settings);

// Deletes the user's preset. Throws KalvestaError for a built-in preset or
// when the file cannot be removed.
void Remove(const WorkFolders &folders, const QString &name);

} // namespace Presets
