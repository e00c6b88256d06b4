#pragma once

#include <QStringList>
#include <initializer_list>

class PictureLibraryRow;
class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QSlider;
class QSpinBox;
class QWidget;

// Small factories for the settings controls, so each page reads as a list
// of its controls with their names, items, ranges and defaults.
namespace SettingsWidgets {

// Rows of sliders keep the height of rows of lists, so the lines stay even.
constexpr int RowHeight = 24;

QComboBox *DropDown(QWidget *parent, const char *name, const QStringList &items, int index);
QComboBox *EditableCombo(QWidget *parent, const char *name, const QStringList &items, const QString &text);
// A spin edit for any signed 32-bit whole number; a setting's kind may
// narrow it.
QSpinBox *WholeSpin(QWidget *parent, const char *name);
QSlider *Slider(QWidget *parent, const char *name, int min, int max, int value);
QCheckBox *CheckBox(QWidget *parent, const char *name, const QString &caption, bool checked);

// A sunken vertical line between columns of controls.
QFrame *ColumnSeparator(QWidget *parent);

// The widgets side by side, without margins, as one cell of a grid.
QWidget *Row(QWidget *parent, std::initializer_list<QWidget *> widgets, int stretchIndex = -1);

// A library's preview button, list, import and delete buttons as one cell.
QWidget *LibraryControls(QWidget *parent, const PictureLibraryRow *row);

} // namespace SettingsWidgets
