#include "encoding/RenderSettingsText.h"

#include "assets/PictureLibrary.h"
#include "encoding/ClipLibrary.h"
#include "tools/LineList.h"
#include "tools/PrintableText.h"
#include "tools/Text.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <limits>

namespace {
namespace Caption {
const QString badLine = QStringLiteral("Geçersiz ayar satırı \"%1\": %2");
const QString lineNumber = QStringLiteral("Satır %1: %2");
const QString noEquals = QStringLiteral("ad=değer biçiminde değil");
const QString unknownName = QStringLiteral("bilinmeyen ayar adı");
const QString notWhole = QStringLiteral("tam sayı bekleniyor");
const QString outOfRange = QStringLiteral("değer %1 ile %2 arasında olmalı");
const QString atLeast = QStringLiteral("değer en az %1 olmalı");
const QString between = QStringLiteral("%1 ile %2 arasında");
const QString atLeastWord = QStringLiteral("en az %1 olan");
const QString wholeInRange = QStringLiteral("%1 bir tam sayı bekleniyor");
const QString sizeForm =
    QStringLiteral("GENİŞLİKxYÜKSEKLİK biçiminde, iki kenarı da %1 bir boyut bekleniyor (örneğin 120x80)");
const QString givenTwice = QStringLiteral("bu ayar %1. satırda da verilmiş");
const QString tooLarge = QStringLiteral("dosya çok büyük (%1 bayt; bir ayar dosyası en çok %2 bayttır).");
const QString empty = QStringLiteral("dosya boş ya da bozuk: içinde hiç ayar yok.");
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
    if (number < min && max == std::numeric_limits<int>::max())
        throw ValueProblem{Caption::atLeast.arg(min)};
    if (number < min || number > max)
        throw ValueProblem{Caption::outOfRange.arg(min).arg(max)};
    return number;
}

// A typed number is digits only: no sign, blank, unit or other script's
// digits, which ffmpeg would read differently or not at all.
bool isTypedWhole(QStringView text, int min, int max)
{
    if (text.isEmpty() ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && number >= min && number <= max;
}

// The limits as words before a noun: "1 ile 200000 arasında", "en az 1 olan".
QString rangeWords(const TextForm &form)
{
    if (form.max == std::numeric_limits<int>::max())
        return Caption::atLeastWord.arg(form.min);
    return Caption::between.arg(form.min).arg(form.max);
}

// What the builder reads from a free text (the bitrate as kbps, the logo
// size as "WIDTHxHEIGHT") must be there, or ffmpeg fails or ignores it.
void checkTextForm(const QString &value, const TextForm &form)
{
    if (form.shape == TextForm::Number) {
        if (!isTypedWhole(value, form.min, form.max))
            throw ValueProblem{Caption::wholeInRange.arg(rangeWords(form))};
        return;
    }
    const QStringList sides = value.split(u'x');
    if (sides.size() != 2 || !isTypedWhole(sides[0], form.min, form.max) ||
        !isTypedWhole(sides[1], form.min, form.max))
        throw ValueProblem{Caption::sizeForm.arg(rangeWords(form))};
}

qsizetype itemIndex(const QStringList &items, const QString &value)
{
    const QString wanted = FoldedSettingText(value);
    for (qsizetype index = 0; index < items.size(); ++index)
        if (FoldedSettingText(items[index]) == wanted)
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
    // numbers are indexes even where the items are numbers too (as the "1",
    // "2" … of the retired parallel jobs were), so a number is read as an
    // index first.
    bool byAlias;

    void operator()(const Whole &d) const
    {
        s.*d.member = wholeNumber(value, d.min, std::numeric_limits<int>::max());
    }
    void operator()(const Ranged &d) const { s.*d.member = wholeNumber(value, d.min, d.max); }
    void operator()(const Index &d) const
    {
        const int last = int(d.items().size()) - 1;
        bool isNumber = false;
        value.toInt(&isNumber);
        if (byAlias && isNumber) {
            s.*d.member = wholeNumber(value, 0, last);
            return;
        }
        const qsizetype index = itemIndex(d.items(), value);
        if (index >= 0)
            s.*d.member = int(index);
        else if (isNumber)
            s.*d.member = wholeNumber(value, 0, last);
        else
            throw ValueProblem{Caption::notItem};
    }
    void operator()(const Choice &d) const
    {
        const qsizetype index = itemIndex(d.items(), value);
        if (index < 0)
            throw ValueProblem{Caption::notItem};
        s.*d.member = d.items()[index];
    }
    void operator()(const FreeText &d) const
    {
        checkTextForm(value, d.form);
        s.*d.member = value;
    }
    void operator()(const Flag &d) const
    {
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            throw ValueProblem{Caption::notFlag};
        s.*d.member = value == QLatin1String("1");
    }
    void operator()(const Picture &d) const
    {
        // "Yok" is the first item of every library, known or not.
        if (FindPictureItem({NoPictureItem()}, value) == 0) {
            s.*d.index = 0;
            s.*d.text = NoPictureItem();
            return;
        }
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
    return FoldedSettingText(line.left(line.indexOf(u'='))) == versionName.toCaseFolded();
}

void checkVersion(const QString &value)
{
    const int version = wholeNumber(value, 1, std::numeric_limits<int>::max());
    if (version > kRenderSettingsVersion)
        throw ValueProblem{Caption::newerVersion.arg(version).arg(kRenderSettingsVersion)};
}

// Applies one value to its setting.
void applyValue(RenderSettings &settings, const Declaration &declaration, QStringView name,
                const QString &value, const PictureItems &items)
{
    // Numbers would be read only up to a zero character, and texts cut there.
    if (value.contains(QChar(u'\0')))
        throw ValueProblem{Caption::zeroCharacter};
    const bool byAlias =
        FoldedSettingText(name.toString()) == FoldedSettingText(QLatin1String(declaration.alias));
    std::visit(Applier{settings, items, value, byAlias}, declaration.kind);
}

void applyLine(RenderSettings &settings, const QString &line, const PictureItems &items)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        throw ValueProblem{Caption::noEquals};
    if (isVersionLine(line)) {
        checkVersion(line.mid(equals + 1));
        return;
    }
    const QStringView name = QStringView(line).left(equals);
    if (IsRetiredRenderSetting(name))
        return;
    const Declaration *declaration = FindRenderSetting(name);
    if (!declaration)
        throw ValueProblem{Caption::unknownName};
    applyValue(settings, *declaration, name, line.mid(equals + 1), items);
}

// A setting's name and its alias are one setting, and so is the version.
QString settingKey(const QString &line)
{
    if (isVersionLine(line))
        return versionName;
    const QString name = line.left(line.indexOf(u'='));
    const Declaration *declaration = FindRenderSetting(name);
    return declaration ? QLatin1String(declaration->name) : FoldedSettingText(name);
}

// The line as a message shows it: a settings file must not be able to send
// the terminal escape sequences or break the message's line.
QString badLineText(const QString &line, const QString &reason)
{
    return Caption::badLine.arg(PrintableText(line), reason);
}

} // namespace

PictureItems LibraryPictureItems(const WorkFolders &folders)
{
    return {PictureListItems(PictureKind::Filter, folders.FilterDir),
            PictureListItems(PictureKind::Frame, folders.FrameDir),
            PictureListItems(PictureKind::Logo, folders.LogoDir), ClipListItems(folders.IntroDir),
            ClipListItems(folders.OutroDir)};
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
            Caption::lineNumber.arg(number + 1).arg(badLineText(lines[number], problem.reason)));
    };
    // A newer version is the reason to tell, whatever else the file holds.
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
    // Which of two lines of one setting was meant cannot be known.
    QHash<QString, qsizetype> firstLine;
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString &line = lines[number];
        // A retired setting's line is passed over, however often it comes.
        if (TrimBlanks(line).isEmpty() || IsRetiredRenderSetting(QStringView(line).left(line.indexOf(u'='))))
            continue;
        try {
            const QString key = settingKey(line);
            if (const auto earlier = firstLine.constFind(key); earlier != firstLine.cend())
                throw ValueProblem{Caption::givenTwice.arg(*earlier + 1)};
            applyLine(base, line, items);
            firstLine.insert(key, number);
        } catch (const ValueProblem &problem) {
            throw badLine(number, problem);
        }
    }
    return base;
}

RenderSettings ReadRenderSettingsFile(const QString &path, const PictureItems &items, RenderSettings base)
{
    const qint64 size = QFileInfo(path).size();
    if (size > kMaxRenderSettingsFileBytes)
        throw KalvestaError(Caption::tooLarge.arg(size).arg(kMaxRenderSettingsFileBytes));
    const QStringList lines = ReadLinesFile(path);
    if (std::all_of(lines.begin(), lines.end(),
                    [](const QString &line) { return TrimBlanks(line).isEmpty(); }))
        throw KalvestaError(Caption::empty);
    return ReadRenderSettings(lines, items, std::move(base));
}

void SetRenderSetting(RenderSettings &settings, const QString &nameEqualsValue, const PictureItems &items)
{
    try {
        applyLine(settings, nameEqualsValue, items);
    } catch (const ValueProblem &problem) {
        throw KalvestaError(badLineText(nameEqualsValue, problem.reason));
    }
}

QString RenderSettingValueProblem(const Setting::Declaration &declaration, const QString &value,
                                  const PictureItems &items)
{
    RenderSettings scratch;
    try {
        applyValue(scratch, declaration, QString::fromLatin1(declaration.name), value, items);
    } catch (const ValueProblem &problem) {
        return problem.reason;
    }
    return {};
}
