#pragma once

#include "encoding/RenderSettingsTable.h"

class QWidget;

// The control of each kind of declared setting: how it is made, read and shown.
namespace SettingControls {

// The control of a setting, named after it and showing its default, within
// the limits of its kind (a spin edit for a length does not go below 0).
// Picture lists are made by their library rows; for them this gives none.
QWidget *Make(QWidget *parent, const Setting::Declaration &declaration);

// Why the settings reader refuses what the control holds (a text typed into
// an editable combo); empty when it takes it. Such a text is marked in the
// control as it is typed.
QString Refusal(const QWidget *control, const Setting::Declaration &declaration);

// Reads what the control shows into the setting's member.
void Read(const QWidget *control, const Setting::Kind &kind, RenderSettings &settings);

// Shows the setting's member in its control. Like any selection the program
// makes, this runs no change handler of a list.
void Show(QWidget *control, const Setting::Kind &kind, const RenderSettings &settings);

} // namespace SettingControls
