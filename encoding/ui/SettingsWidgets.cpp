/*
 * Builds the plain Qt controls and the one-cell rows that hold them. Each named control gets its
 * object name, limits and starting value here, in an order that matters where Qt would clamp or
 * ignore a value set too early. The parent passed in owns the new widget, and Row moves existing
 * widgets under a container of its own.
 */
#include "encoding/ui/SettingsWidgets.h"

#include "assets/ui/PictureLibraryRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <limits>

namespace SettingsWidgets {

QComboBox *DropDown(QWidget *parent, const char *name, const QStringList &items, int index)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    // Comes after addItems, which selects the first item of a list that was empty; -1 takes that
    // selection away again.
    combo->setCurrentIndex(index);
    return combo;
}

QComboBox *EditableCombo(QWidget *parent, const char *name, const QStringList &items, const QString &text)
{
    QComboBox *combo = DropDown(parent, name, items, -1);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Needs the combo to be editable already: otherwise setCurrentText only selects a matching
    // item, and a text outside the list would be lost.
    combo->setCurrentText(text);
    return combo;
}

QSpinBox *WholeSpin(QWidget *parent, const char *name)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    spin->setValue(0);
    spin->setMinimumWidth(62);
    // Caps the width, since the size hint makes room for the longest number in the range.
    spin->setMaximumWidth(90);
    return spin;
}

QSlider *Slider(QWidget *parent, const char *name, int min, int max, int value)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    // Must precede setValue, because a new slider runs from 0 to 99: a value of 150 for the range
    // 50 to 200 would be cut to 99.
    slider->setRange(min, max);
    slider->setValue(value);
    slider->setMinimumWidth(120);
    return slider;
}

QCheckBox *CheckBox(QWidget *parent, const char *name, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

QFrame *ColumnSeparator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QWidget *Row(QWidget *parent, std::initializer_list<QWidget *> widgets, int stretchIndex)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    int index = 0;
    for (QWidget *widget : widgets) {
        widget->setParent(row);
        // The counter starts at 0, so the default of -1 matches no widget, and the spacer below
        // then packs the widgets to the left.
        layout->addWidget(widget, index++ == stretchIndex ? 1 : 0);
    }
    if (stretchIndex < 0)
        layout->addStretch(1);
    return row;
}

QWidget *LibraryControls(QWidget *parent, const PictureLibraryRow *row)
{
    // Index 1 is the list, which takes the spare width while the buttons keep theirs.
    return Row(parent, {row->btnPreview, row->List, row->btnNew, row->btnDelete}, 1);
}

} // namespace SettingsWidgets
