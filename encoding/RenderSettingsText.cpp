#include "RenderSettingsText.h"

#include "PictureLibrary.h"
#include "Text.h"

#include <limits>
#include <optional>
#include <variant>

namespace {
namespace Caption {
const QString badLine = QStringLiteral("Geçersiz ayar satırı \"%1\": %2");
const QString lineNumber = QStringLiteral("Satır %1: %2");
const QString noEquals = QStringLiteral("ad=değer biçiminde değil");
const QString unknownName = QStringLiteral("bilinmeyen ayar adı");
const QString notWhole = QStringLiteral("tam sayı bekleniyor");
const QString outOfRange = QStringLiteral("değer %1 ile %2 arasında olmalı");
const QString notFlag = QStringLiteral("0 ya da 1 bekleniyor");
const QString notItem = QStringLiteral("listede böyle bir öğe yok");
} // namespace Caption

constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();

struct WholeField
{
    int RenderSettings::*member;
    int min = intMin;
    int max = intMax;
};
struct IndexField
{
    int RenderSettings::*member;
    const QStringList &(*items)();
};
struct TextField
{
    QString RenderSettings::*member;
    const QStringList &(*items)() = nullptr; // a fixed list, or free text when none
};
struct FlagField
{
    bool RenderSettings::*member;
};
struct PictureField
{
    int RenderSettings::*index;
    QString RenderSettings::*text;
    QStringList PictureItems::*items;
};

using Field = std::variant<WholeField, IndexField, TextField, FlagField, PictureField>;

struct NamedField
{
    const char *name;
    Field field;
};

namespace Items = RenderSettingsItems;
using S = RenderSettings;

// Every member in declaration order; a spin edit takes any whole number, a
// slider its range, a drop-down list one of its items.
const std::vector<NamedField> &fields()
{
    static const std::vector<NamedField> table = {
        {"cbRenderScale", IndexField{&S::cbRenderScale, Items::RenderScale}},
        {"cbBitrate", TextField{&S::cbBitrate}},
        {"cbExtension", TextField{&S::cbExtension, Items::Extension}},
        {"cbPreset", IndexField{&S::cbPreset, Items::Preset}},
        {"btnFullCPU", FlagField{&S::btnFullCPU}},
        {"cbFlipVideo", IndexField{&S::cbFlipVideo, Items::Flip}},
        {"edTimeStart", WholeField{&S::edTimeStart}},
        {"edTimeEnd", WholeField{&S::edTimeEnd}},
        {"edCropLeft", WholeField{&S::edCropLeft}},
        {"edCropTop", WholeField{&S::edCropTop}},
        {"tbZoom", WholeField{&S::tbZoom, 10, 100}},
        {"tbVideoSpeed", WholeField{&S::tbVideoSpeed, 5, 200}},
        {"cbFilter", PictureField{&S::cbFilter, &S::cbFilterText, &PictureItems::filter}},
        {"cbFrame", PictureField{&S::cbFrame, &S::cbFrameText, &PictureItems::frame}},
        {"edVideoFront", IndexField{&S::edVideoFront, Items::VideoFront}},
        {"cbVideoScale", TextField{&S::cbVideoScale, Items::VideoScale}},
        {"cbVideoPosition", IndexField{&S::cbVideoPosition, Items::Position}},
        {"edVideoPositionX", WholeField{&S::edVideoPositionX}},
        {"edVideoPositionY", WholeField{&S::edVideoPositionY}},
        {"cbLogo", PictureField{&S::cbLogo, &S::cbLogoText, &PictureItems::logo}},
        {"cbLogoPosition", IndexField{&S::cbLogoPosition, Items::Position}},
        {"edLogoPositionX", WholeField{&S::edLogoPositionX}},
        {"edLogoPositionY", WholeField{&S::edLogoPositionY}},
        {"cbLogoScale", TextField{&S::cbLogoScale}},
        {"tbFilterOpacity", WholeField{&S::tbFilterOpacity, 0, 100}},
        {"cbGreyscale", FlagField{&S::cbGreyscale}},
        {"cbSepia", FlagField{&S::cbSepia}},
        {"cbNegative", FlagField{&S::cbNegative}},
        {"cbThermography", FlagField{&S::cbThermography}},
        {"cbBadDream", FlagField{&S::cbBadDream}},
        {"cbPosterize", FlagField{&S::cbPosterize}},
        {"cbLSD", FlagField{&S::cbLSD}},
        {"cbVintage", FlagField{&S::cbVintage}},
        {"cbVignette", FlagField{&S::cbVignette}},
        {"tbContrast", WholeField{&S::tbContrast, -20, 20}},
        {"tbBrightness", WholeField{&S::tbBrightness, -10, 10}},
        {"tbSaturation", WholeField{&S::tbSaturation, 0, 30}},
        {"tbGamma", WholeField{&S::tbGamma, 1, 100}},
        {"tbGammaRed", WholeField{&S::tbGammaRed, 1, 100}},
        {"tbGammaGreen", WholeField{&S::tbGammaGreen, 1, 100}},
        {"tbGammaBlue", WholeField{&S::tbGammaBlue, 1, 100}},
        {"cbPreviewScale", IndexField{&S::cbPreviewScale, Items::RenderScale}},
        {"cbPreviewNoAudio", FlagField{&S::cbPreviewNoAudio}},
    };
    return table;
}

const NamedField *findField(const QString &name)
{
    for (const NamedField &entry : fields())
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

// Raised while applying one value; the caller adds which line it was.
struct ValueProblem
{
    QString reason;
};

int wholeNumber(const QString &value, int min, int max)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        throw ValueProblem{Caption::notWhole};
    if (number < min || number > max)
        throw ValueProblem{Caption::outOfRange.arg(min).arg(max)};
    return number;
}

struct Writer
{
    const RenderSettings &s;
    QString operator()(const WholeField &f) const { return QString::number(s.*f.member); }
    QString operator()(const IndexField &f) const { return QString::number(s.*f.member); }
    QString operator()(const TextField &f) const { return s.*f.member; }
    QString operator()(const FlagField &f) const
    {
        return s.*f.member ? QStringLiteral("1") : QStringLiteral("0");
    }
    // A list with no selection counts as "Yok" everywhere, so it is written so.
    QString operator()(const PictureField &f) const { return s.*f.index < 0 ? NoPictureItem() : s.*f.text; }
};

struct Applier
{
    RenderSettings &s;
    const PictureItems &pictures;
    const QString &value;

    void operator()(const WholeField &f) const { s.*f.member = wholeNumber(value, f.min, f.max); }
    void operator()(const IndexField &f) const
    {
        s.*f.member = wholeNumber(value, 0, int(f.items().size()) - 1);
    }
    void operator()(const TextField &f) const
    {
        if (f.items && !f.items().contains(value))
            throw ValueProblem{Caption::notItem};
        s.*f.member = value;
    }
    void operator()(const FlagField &f) const
    {
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            throw ValueProblem{Caption::notFlag};
        s.*f.member = value == QLatin1String("1");
    }
    void operator()(const PictureField &f) const
    {
        const QStringList &items = pictures.*f.items;
        const int index = FindPictureItem(items, value);
        if (index < 0)
            throw ValueProblem{Caption::notItem};
        s.*f.index = index;
        s.*f.text = items[index];
    }
};

// Applies one line; returns the field's name so that a later line of the
// same name can be passed over.
QString applyLine(RenderSettings &settings, const QString &line, const PictureItems &items)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        throw ValueProblem{Caption::noEquals};
    const NamedField *entry = findField(line.left(equals));
    if (!entry)
        throw ValueProblem{Caption::unknownName};
    const QString value = line.mid(equals + 1);
    std::visit(Applier{settings, items, value}, entry->field);
    return QLatin1String(entry->name);
}

} // namespace

PictureItems LibraryPictureItems(const WorkFolders &folders)
{
    return {PictureListItems(PictureKind::Filter, folders.FilterDir),
            PictureListItems(PictureKind::Frame, folders.FrameDir),
            PictureListItems(PictureKind::Logo, folders.LogoDir)};
}

QStringList WriteRenderSettings(const RenderSettings &settings)
{
    QStringList lines;
    for (const NamedField &entry : fields())
        lines << QLatin1String(entry.name) + u'=' + std::visit(Writer{settings}, entry.field);
    return lines;
}

RenderSettings ReadRenderSettings(const QStringList &lines, const PictureItems &items, RenderSettings base)
{
    QStringList seen;
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString &line = lines[number];
        if (TrimBlanks(line).isEmpty())
            continue;
        const QString name = line.left(line.indexOf(u'='));
        if (seen.contains(name, Qt::CaseInsensitive))
            continue;
        try {
            seen << applyLine(base, line, items);
        } catch (const ValueProblem &problem) {
            throw KalvestaError(
                Caption::lineNumber.arg(number + 1).arg(Caption::badLine.arg(line, problem.reason)));
        }
    }
    return base;
}

void SetRenderSetting(RenderSettings &settings, const QString &nameEqualsValue, const PictureItems &items)
{
    try {
        applyLine(settings, nameEqualsValue, items);
    } catch (const ValueProblem &problem) {
        throw KalvestaError(Caption::badLine.arg(nameEqualsValue, problem.reason));
    }
}
