#include "cli/CliCommand.h"
#include "encoding/RenderSettingsText.h"
#include "tools/PrintableText.h"

#include <limits>

// kalvesta-cli settings: every render setting that --set, --settings files
// and presets take, one tab-separated line each: name, alias (the control's
// name older files use), kind, range or items, default.

namespace {

using namespace Setting;

struct KindText
{
    QString kind, values;
};

// Items are separated by " | ": some items hold commas and spaces.
QString itemsText(ItemList items)
{
    return items().join(QStringLiteral(" | "));
}

QString rangeText(int min, int max)
{
    if (max == std::numeric_limits<int>::max())
        return QString::number(min) + QStringLiteral(" or more");
    return QString::number(min) + QStringLiteral("..") + QString::number(max);
}

struct Describer
{
    KindText operator()(const Whole &d) const
    {
        if (d.min == std::numeric_limits<int>::min())
            return {"number", "any whole number"};
        return {"number", rangeText(d.min, std::numeric_limits<int>::max())};
    }
    KindText operator()(const Ranged &d) const { return {"number", rangeText(d.min, d.max)}; }
    // Where the items are numbers themselves ("1", "2" … jobs), a number is
    // the item, so the index is not offered.
    KindText operator()(const Index &d) const
    {
        bool numbers = false;
        d.items().constLast().toInt(&numbers);
        return {"list",
                itemsText(d.items) + (numbers ? QString() : QStringLiteral(" (or the index from 0)"))};
    }
    KindText operator()(const Choice &d) const { return {"list", itemsText(d.items)}; }
    KindText operator()(const FreeText &d) const
    {
        const QString range = rangeText(d.form.min, d.form.max);
        const QString form = d.form.shape == TextForm::Number
                                 ? QStringLiteral("a whole number ") + range
                                 : QStringLiteral("WIDTHxHEIGHT, each side ") + range;
        return {"text", form + QStringLiteral(", e.g. ") + itemsText(d.items)};
    }
    KindText operator()(const Flag &) const { return {"flag", "0 | 1"}; }
    KindText operator()(const Picture &d) const
    {
        if (d.items == &PictureItems::intro || d.items == &PictureItems::outro)
            return {"clip", "Yok | a clip name of the library"};
        return {"picture", "Yok | a picture name of the library"};
    }
};

} // namespace

int RunSettingsCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (!arguments.isEmpty()) {
        err << "usage: kalvesta-cli settings\n";
        return 2;
    }
    // The defaults as a settings file holds them, in the table's order.
    const QStringList defaults = WriteRenderSettings(RenderSettings{});
    const std::vector<Declaration> &table = RenderSettingsTable();
    out << "name\talias\tkind\tvalues\tdefault\n";
    for (size_t row = 0; row < table.size(); ++row) {
        const KindText kind = std::visit(Describer{}, table[row].kind);
        const QString &line = defaults[qsizetype(row)];
        out << table[row].name << '\t' << table[row].alias << '\t' << kind.kind << '\t'
            << PrintableText(kind.values) << '\t' << PrintableText(line.mid(line.indexOf(u'=') + 1)) << '\n';
    }
    return 0;
}
