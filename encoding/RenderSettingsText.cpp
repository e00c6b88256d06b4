#include "encoding/RenderSettingsText.h"

#include "assets/PictureLibrary.h"
#include "tools/Text.h"

#include <limits>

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
const QString zeroCharacter = QStringLiteral("değerde NUL karakteri var");
const QString newerVersion =
    QStringLiteral("Kalvesta'nın daha yeni bir sürümüyle yazılmış (biçim %1); bu sürüm "
                   "en çok biçim %2 okuyabilir");
} // namespace Caption

using namespace Setting;

const QString versionName = QStringLiteral("SettingsVersion");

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

// Item texts are matched regardless of letter case. Case folding alone
// leaves the Turkish dotless and dotted i apart from i and I, and a person
// typing on another keyboard may use either, so all four count as one.
QString foldedItem(const QString &text)
{
    QString folded = text.toCaseFolded();
    for (QChar &c : folded)
        if (c == u'\u0131' || c == u'\u0130')
            c = u'i';
    return folded.remove(QChar(u'\u0307'));
}

qsizetype itemIndex(const QStringList &items, const QString &value)
{
    const QString wanted = foldedItem(value);
    for (qsizetype index = 0; index < items.size(); ++index)
        if (foldedItem(items[index]) == wanted)
            return index;
    return -1;
}

struct Writer
{
    const RenderSettings &s;
    QString operator()(const Whole &d) const { return QString::number(s.*d.member); }
    QString operator()(const Ranged &d) const { return QString::number(s.*d.member); }
    // An index out of the list (never saved by the window) stays a number.
    QString operator()(const Index &d) const
    {
        const int index = s.*d.member;
        return index >= 0 && index < d.items().size() ? d.items()[index] : QString::number(index);
    }
    QString operator()(const Choice &d) const { return s.*d.member; }
    QString operator()(const FreeText &d) const { return s.*d.member; }
    QString operator()(const Flag &d) const
    {
        return s.*d.member ? QStringLiteral("1") : QStringLiteral("0");
    }
    // A list with no selection counts as "Yok" everywhere, so it is written so.
    QString operator()(const Picture &d) const { return s.*d.index < 0 ? NoPictureItem() : s.*d.text; }
};

struct Applier
{
    RenderSettings &s;
    const PictureItems &pictures;
    const QString &value;
    // Reached by the control's name: a file from before item texts, whose
    // numbers are indexes even where the items are numbers too ("1", "2" …
    // of the parallel jobs), so a number is read as an index first.
    bool byAlias;

    void operator()(const Whole &d) const
    {
        s.*d.member = wholeNumber(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }
    void operator()(const Ranged &d) const { s.*d.member = wholeNumber(value, d.min, d.max); }
    void operator()(const Index &d) const
    {
        bool isNumber = false;
        value.toInt(&isNumber);
        if (byAlias && isNumber) {
            s.*d.member = bareIndex(d);
            return;
        }
        const qsizetype index = itemIndex(d.items(), value);
        if (index >= 0)
            s.*d.member = int(index);
        else if (isNumber)
            s.*d.member = bareIndex(d);
        else
            throw ValueProblem{Caption::notItem};
    }
    // A number that stands for an index, in the list as it was when files
    // stored indexes: "cbParallelJobs=1" was the second item, "2", then.
    int bareIndex(const Index &d) const
    {
        const int last = int(d.items().size()) - 1 - d.itemsAddedInFront;
        return wholeNumber(value, 0, last) + d.itemsAddedInFront;
    }
    void operator()(const Choice &d) const
    {
        const qsizetype index = itemIndex(d.items(), value);
        if (index < 0)
            throw ValueProblem{Caption::notItem};
        s.*d.member = d.items()[index];
    }
    void operator()(const FreeText &d) const { s.*d.member = value; }
    void operator()(const Flag &d) const
    {
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            throw ValueProblem{Caption::notFlag};
        s.*d.member = value == QLatin1String("1");
    }
    void operator()(const Picture &d) const
    {
        const QStringList &items = pictures.*d.items;
        const int index = FindPictureItem(items, value);
        if (index < 0)
            throw ValueProblem{Caption::notItem};
        s.*d.index = index;
        s.*d.text = items[index];
    }
};

bool isVersionLine(const QString &line)
{
    return QStringView(line).left(line.indexOf(u'=')).compare(versionName, Qt::CaseInsensitive) == 0;
}

void checkVersion(const QString &value)
{
    const int version = wholeNumber(value, 1, std::numeric_limits<int>::max());
    if (version > kRenderSettingsVersion)
        throw ValueProblem{Caption::newerVersion.arg(version).arg(kRenderSettingsVersion)};
}

// Applies one line; returns the field's name so that a later line of the
// same name can be passed over.
QString applyLine(RenderSettings &settings, const QString &line, const PictureItems &items)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        throw ValueProblem{Caption::noEquals};
    if (isVersionLine(line)) {
        checkVersion(line.mid(equals + 1));
        return versionName;
    }
    const QStringView name = QStringView(line).left(equals);
    const Declaration *declaration = FindRenderSetting(name);
    if (!declaration)
        throw ValueProblem{Caption::unknownName};
    const bool byAlias = name.compare(QLatin1String(declaration->alias), Qt::CaseInsensitive) == 0;
    const QString value = line.mid(equals + 1);
    // Numbers would be read only up to a zero character, and texts cut there.
    if (value.contains(QChar(u'\0')))
        throw ValueProblem{Caption::zeroCharacter};
    std::visit(Applier{settings, items, value, byAlias}, declaration->kind);
    return QLatin1String(declaration->name);
}

// A setting's name and its alias are one setting: the first line of either
// counts.
QString settingKey(const QString &line)
{
    const QString name = line.left(line.indexOf(u'='));
    const Declaration *declaration = FindRenderSetting(name);
    return declaration ? QLatin1String(declaration->name) : name;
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
    for (const Declaration &declaration : RenderSettingsTable())
        lines << QLatin1String(declaration.name) + u'=' + std::visit(Writer{settings}, declaration.kind);
    return lines;
}

QString RenderSettingsVersionLine()
{
    return versionName + u'=' + QString::number(kRenderSettingsVersion);
}

QStringList WriteRenderSettingsFile(const RenderSettings &settings)
{
    return QStringList{RenderSettingsVersionLine()} + WriteRenderSettings(settings);
}

RenderSettings ReadRenderSettings(const QStringList &lines, const PictureItems &items, RenderSettings base)
{
    const auto badLine = [&lines](qsizetype number, const ValueProblem &problem) {
        return KalvestaError(
            Caption::lineNumber.arg(number + 1).arg(Caption::badLine.arg(lines[number], problem.reason)));
    };
    // The first version line counts, like any other name.
    for (qsizetype number = 0; number < lines.size(); ++number) {
        if (!isVersionLine(lines[number]))
            continue;
        try {
            checkVersion(lines[number].mid(lines[number].indexOf(u'=') + 1));
        } catch (const ValueProblem &problem) {
            throw badLine(number, problem);
        }
        break;
    }
    QStringList seen;
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString &line = lines[number];
        if (TrimBlanks(line).isEmpty())
            continue;
        if (seen.contains(settingKey(line), Qt::CaseInsensitive))
            continue;
        try {
            seen << applyLine(base, line, items);
        } catch (const ValueProblem &problem) {
            throw badLine(number, problem);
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
