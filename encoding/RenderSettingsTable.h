#pragma once

#include "encoding/RenderSettings.h"

#include <QStringList>
#include <variant>
#include <vector>

// The full item lists of the three picture lists as their drop-down lists
// hold them: "Yok", for frames the built-in frames, then the picture names.
struct PictureItems
{
    QStringList filter, frame, logo;
};

// Every render setting is declared once, in RenderSettingsTable(): its
// readable name, the control's name (read as an alias), its kind with range
// or items, and its default. The defaults of RenderSettings, the settings
// text, `--set`, `kalvesta-cli settings` and the controls of the settings
// pages are all derived from that one table.
namespace Setting {

using ItemList = const QStringList &(*)();

// A spin edit: any signed 32-bit whole number.
struct Whole
{
    int RenderSettings::*member;
    int value = 0;
};
// A slider: a whole number from min to max.
struct Ranged
{
    int RenderSettings::*member;
    int min, max, value;
};
// A drop-down list that stands for the chosen item's index.
struct Index
{
    int RenderSettings::*member;
    ItemList items;
    int value;
    // Items put in front of the list after files had stored indexes: a bare
    // index counts from the item that was first then, so it keeps its meaning.
    int itemsAddedInFront = 0;
};
// A drop-down list that stands for the chosen item's text.
struct Choice
{
    QString RenderSettings::*member;
    ItemList items;
    const char *value;
};
// An editable combo: any text, its items only offered.
struct FreeText
{
    QString RenderSettings::*member;
    ItemList items;
    const char *value;
};
struct Flag
{
    bool RenderSettings::*member;
    bool value;
};
// One of the picture lists: index and text, the text deciding when the
// library has changed. Starts at "Yok".
struct Picture
{
    int RenderSettings::*index;
    QString RenderSettings::*text;
    QStringList PictureItems::*items;
};

using Kind = std::variant<Whole, Ranged, Index, Choice, FreeText, Flag, Picture>;

struct Declaration
{
    // What a person types and what files are written with.
    const char *name;
    // The control's object name, which files and presets used before the
    // readable names; still read so that they stay valid.
    const char *alias;
    Kind kind;
};

} // namespace Setting

// All settings in the order of RenderSettings' members.
const std::vector<Setting::Declaration> &RenderSettingsTable();

// The declaration of that name or alias regardless of letter case; none when
// unknown.
const Setting::Declaration *FindRenderSetting(QStringView name);
