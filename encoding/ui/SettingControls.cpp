/*
 * Turns a declared setting into a widget and moves values between that widget and RenderSettings.
 * Make, Read and Show each hand the declaration's kind to std::visit, which picks the matching
 * overload of Maker, Reader or Shower; the declaration's pointers to members say which field is
 * read or written. The three visitors must agree on the widget class of a kind, since Reader and
 * Shower cast without a check. Free text gets an extra path: the same test marks it while it is
 * typed and answers Refusal later.
 */
#include "encoding/ui/SettingControls.h"

#include "assets/PictureLibrary.h"
#include "encoding/RenderSettingsText.h"
#include "encoding/ui/SettingsWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

namespace SettingControls {
namespace {
using namespace Setting;

QStringList itemsOf(const QComboBox *list)
{
    QStringList items;
    for (int index = 0; index < list->count(); ++index)
        items << list->itemText(index);
    return items;
}

// The picture list's item for a stored choice: its index while that still
// names the same text, otherwise the text looked up again; -1 leaves none.
int pictureIndexOf(const QStringList &items, int index, const QString &text)
{
    // The range test comes first because a stored index may lie past the end of a list that has
    // shrunk. With "B" stored at 1, the items A, B give 1 at once; the items A, X, B fail the
    // comparison and go on to the lookup by text. Trying the index first also keeps the right one
    // of two items with equal text.
    if (index >= 0 && index < items.size() && items[index].compare(text, Qt::CaseInsensitive) == 0)
        return index;
    return FindPictureItem(items, text);
}

// A typed text the settings reader refuses is marked while it is there:
// tinted, with the reader's reason as the tool tip.
void markRefusal(QComboBox *combo, const QString &reason)
{
    QLineEdit *edit = combo->lineEdit();
    QPalette palette; // nothing set: the edit follows the combo's palette
    if (!reason.isEmpty())
        palette.setColor(QPalette::Base, QColor(0xff, 0xd6, 0xd6));
    // With an empty reason both the plain palette and the empty tool tip are set, which removes an
    // earlier mark.
    edit->setPalette(palette);
    edit->setToolTip(reason);
}

// Shared by the marking and by Refusal, so the tint and the refusal cannot disagree about a text.
QString freeTextProblem(const QComboBox *combo, const Declaration &declaration)
{
    return RenderSettingValueProblem(declaration, combo->currentText(), PictureItems{});
}

// A new kind needs an overload here and in Reader and Shower, as std::visit must be able to call
// the visitor with each alternative.
struct Maker
{
    QWidget *parent;
    const Declaration &declaration;
    QWidget *operator()(const Whole &d) const
    {
        QSpinBox *spin = SettingsWidgets::WholeSpin(parent, declaration.alias);
        // Narrows only the lower end; the upper one stays at the largest int from WholeSpin.
        spin->setMinimum(d.min);
        spin->setValue(d.value);
        return spin;
    }
    QWidget *operator()(const Ranged &d) const
    {
        return SettingsWidgets::Slider(parent, declaration.alias, d.min, d.max, d.value);
    }
    QWidget *operator()(const Index &d) const
    {
        return SettingsWidgets::DropDown(parent, declaration.alias, d.items(), d.value);
    }
    QWidget *operator()(const Choice &d) const
    {
        // A default that is not among the items gives index -1, and the list starts with nothing
        // selected.
        return SettingsWidgets::DropDown(parent, declaration.alias, d.items(),
                                         d.items().indexOf(QString::fromUtf8(d.value)));
    }
    QWidget *operator()(const FreeText &d) const
    {
        QComboBox *combo =
            SettingsWidgets::EditableCombo(parent, declaration.alias, d.items(), QString::fromUtf8(d.value));
        // The capture binds to the declaration itself instead of to this Maker, a temporary that
        // is gone once Make returns. The declaration therefore has to outlive the combo. With the
        // combo as context, the connection ends when it is destroyed. The default text was set
        // before connecting, so it is not checked here.
        QObject::connect(combo, &QComboBox::editTextChanged, combo, [combo, &declaration = declaration] {
            markRefusal(combo, freeTextProblem(combo, declaration));
        });
        return combo;
    }
    QWidget *operator()(const Flag &d) const
    {
        return SettingsWidgets::CheckBox(parent, declaration.alias, QString(), d.value);
    }
    QWidget *operator()(const Picture &) const { return nullptr; }
};

// The control must be the widget class Maker creates for the kind, or a combo box for a picture:
// as() is a static_cast, and a mismatch is undefined behaviour.
struct Reader
{
    const QWidget *control;
    RenderSettings &s;
    template <typename W> const W *as() const { return static_cast<const W *>(control); }
    void operator()(const Whole &d) const { s.*d.member = as<QSpinBox>()->value(); }
    void operator()(const Ranged &d) const { s.*d.member = as<QSlider>()->value(); }
    void operator()(const Index &d) const { s.*d.member = as<QComboBox>()->currentIndex(); }
    void operator()(const Choice &d) const { s.*d.member = as<QComboBox>()->currentText(); }
    void operator()(const FreeText &d) const { s.*d.member = as<QComboBox>()->currentText(); }
    void operator()(const Flag &d) const { s.*d.member = as<QCheckBox>()->isChecked(); }
    void operator()(const Picture &d) const
    {
        // Both are stored because pictureIndexOf needs the text to tell whether the index still
        // points at the same picture.
        s.*d.index = as<QComboBox>()->currentIndex();
        s.*d.text = as<QComboBox>()->currentText();
    }
};

// Spin boxes and sliders clamp what they are given, so a member outside the control's range reads
// back as the nearest limit.
struct Shower
{
    QWidget *control;
    const RenderSettings &s;
    template <typename W> W *as() const { return static_cast<W *>(control); }
    void operator()(const Whole &d) const { as<QSpinBox>()->setValue(s.*d.member); }
    void operator()(const Ranged &d) const { as<QSlider>()->setValue(s.*d.member); }
    void operator()(const Index &d) const { as<QComboBox>()->setCurrentIndex(s.*d.member); }
    void operator()(const Choice &d) const
    {
        QComboBox *list = as<QComboBox>();
        // findText matches exactly and with case; an unknown text gives -1, which clears the
        // selection, and Read then returns an empty text.
        list->setCurrentIndex(list->findText(s.*d.member));
    }
    // Setting the text of an editable combo also emits editTextChanged when it differs, so a shown
    // value is marked just like a typed one.
    void operator()(const FreeText &d) const { as<QComboBox>()->setCurrentText(s.*d.member); }
    void operator()(const Flag &d) const { as<QCheckBox>()->setChecked(s.*d.member); }
    void operator()(const Picture &d) const
    {
        QComboBox *list = as<QComboBox>();
        list->setCurrentIndex(pictureIndexOf(itemsOf(list), s.*d.index, s.*d.text));
    }
};
} // namespace

QWidget *Make(QWidget *parent, const Declaration &declaration)
{
    return std::visit(Maker{parent, declaration}, declaration.kind);
}

QString Refusal(const QWidget *control, const Declaration &declaration)
{
    // The other controls hold only what their kind allows.
    if (!std::holds_alternative<FreeText>(declaration.kind))
        return {};
    return freeTextProblem(static_cast<const QComboBox *>(control), declaration);
}

void Read(const QWidget *control, const Kind &kind, RenderSettings &settings)
{
    std::visit(Reader{control, settings}, kind);
}

void Show(QWidget *control, const Kind &kind, const RenderSettings &settings)
{
    std::visit(Shower{control, settings}, kind);
}

} // namespace SettingControls
