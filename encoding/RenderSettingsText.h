#pragma once

#include "base/WorkFolders.h"
#include "encoding/RenderSettingsTable.h"

#include <QStringList>

// The item lists as filled from the libraries of a work area.
PictureItems LibraryPictureItems(const WorkFolders &folders);

// The settings as name=value lines, one per setting, by its readable name.
// Lists as their item text, whole numbers and texts as the member holds them,
// flags as 0/1.
QStringList WriteRenderSettings(const RenderSettings &settings);

// The version of this text format. A file the program saves begins with the
// line "SettingsVersion=" and this number; a file without it is of version 1.
// Files are written with readable names and item texts; the control names and
// indexes of earlier files are read too, so the version stays 1.
inline constexpr int kRenderSettingsVersion = 1;
QString RenderSettingsVersionLine();

// The version line followed by WriteRenderSettings: what a saved file holds.
QStringList WriteRenderSettingsFile(const RenderSettings &settings);

// The one reader of settings: presets, `--settings` files, `--set` and the
// check of what the settings pages hold all go through it, with the limits
// of the settings table.
//
// Reads name=value lines over base (the same line format as the settings
// file: names or the controls' names regardless of letter case, the Turkish
// i's as i; blank lines are skipped). Lists take their item text regardless
// of letter case, or the index; under a control's name a number is the index
// first. A retired setting's line (IsRetiredRenderSetting) is read and
// changes nothing. Picture texts are looked up in items, so their index
// follows the library. Throws KalvestaError naming the line (control characters escaped)
// for an unknown name, a text that is no item, a value outside its kind's
// limits or holding a zero character, and a setting given twice (naming the
// earlier line too). A version line newer than kRenderSettingsVersion is
// refused before any other line is looked at: a newer program's file may
// hold names this one does not know, and the version is the reason to tell.
RenderSettings ReadRenderSettings(const QStringList &lines, const PictureItems &items,
                                  RenderSettings base = {});

// A settings file is a few dozen short lines; anything this large is not one.
inline constexpr qint64 kMaxRenderSettingsFileBytes = 64 * 1024;

// Reads an existing settings file or preset with ReadRenderSettings. Throws
// KalvestaError also when it is larger than kMaxRenderSettingsFileBytes,
// cannot be read or holds no setting at all.
RenderSettings ReadRenderSettingsFile(const QString &path, const PictureItems &items,
                                      RenderSettings base = {});

// Applies one "name=value" text; throws KalvestaError like ReadRenderSettings.
// A later one of the same name wins: `--set` takes them in order.
void SetRenderSetting(RenderSettings &settings, const QString &nameEqualsValue, const PictureItems &items);

// Why the reader refuses this value for the setting, in the words of its
// messages; empty when it takes it.
QString RenderSettingValueProblem(const Setting::Declaration &declaration, const QString &value,
                                  const PictureItems &items);
