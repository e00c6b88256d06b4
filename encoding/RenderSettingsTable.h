#pragma once

#include "encoding/RenderSettings.h"

#include <QStringList>
#include <limits>
#include <variant>
#include <vector>

// The full item lists of the library lists as their drop-down lists hold
// them: "Yok", for frames the built-in frames, then the picture names; for
// the intro and outro "Yok" and the clip names.
struct PictureItems
{
    QStringList filter, frame, logo;
    QStringList intro, outro;
};

// Every render setting is declared once, in RenderSettingsTable(): its
// readable name, the control's name (read as an alias), its kind with range
// or items, and its default. The defaults of RenderSettings, the settings
// text, `--set`, `kalvesta-cli settings` and the controls of the settings
// pages are all derived from that one table.
namespace Setting {

using ItemList = const QStringList &(*)();

// A spin edit: a whole number from min up. A length (seconds or pixels cut)
// starts at 0; an offset may go either way.
struct Whole
{
    int RenderSettings::*member;
    int min = std::numeric_limits<int>::min();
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
};
// A drop-down list that stands for the chosen item's text.
struct Choice
{
    QString RenderSettings::*member;
    ItemList items;
    const char *value;
};
// What the text of an editable combo must hold: a whole number from min to
// max, or a size "WIDTHxHEIGHT" whose two sides are each from min to max.
struct TextForm
{
    enum Shape { Number, Size } shape;
    int min, max;
};
// An editable combo: a text of its form, typed or one of the items offered.
struct FreeText
{
    QString RenderSettings::*member;
    ItemList items;
    const char *value;
    TextForm form;
};
struct Flag
{
    bool RenderSettings::*member;
    bool value;
};
// One of the library lists (the pictures, the intro and outro clips): index
// and text, the text deciding when the library has changed. Starts at "Yok".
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

// The declaration of that name or alias regardless of letter case (the
// Turkish i's as i, as item texts); none when unknown.
const Setting::Declaration *FindRenderSetting(QStringView name);

// A name or alias of a setting that files of earlier versions hold but that
// is no render setting any more, regardless of letter case: such a line is
// read and changes nothing. "parallel-jobs" ("Aynı Anda") became a setting
// of the program, so an old preset no longer decides how many jobs run.
bool IsRetiredRenderSetting(QStringView name);

// A name or item text as it is compared: case folding alone leaves the
// Turkish dotless and dotted i apart from i and I, and a person typing on
// another keyboard may use either, so all four count as one.
QString FoldedSettingText(const QString &text);
