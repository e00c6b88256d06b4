/*
 * Maps preset names to render settings and back. Built-in presets come from lines in the program,
 * the user's from files whose path is the folder, the name and the suffix; Load sends both through
 * the render settings readers. NameProblem is the shared rule for user names: Save and Load refuse
 * what it refuses, and UserNames leaves such files out of the list.
 */
#include "encoding/Presets.h"

#include "encoding/RenderSettingsText.h"
#include "tools/LineList.h"
#include "tools/PrintableText.h"
#include "tools/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
namespace Caption {
const QString emptyName = QStringLiteral("Hazır ayarın adı boş olamaz.");
const QString slashInName = QStringLiteral("Hazır ayarın adında \"/\" olamaz.");
const QString leadingDot = QStringLiteral("Hazır ayarın adı nokta ile başlayamaz.");
const QString controlCharacter = QStringLiteral("Hazır ayarın adında denetim karakteri olamaz.");
const QString nameTooLong = QStringLiteral("Hazır ayarın adı çok uzun.");
const QString builtInName =
    QStringLiteral("\"%1\" programla gelen bir hazır ayar; değiştirilemez ve silinemez.");
const QString cannotLoad = QStringLiteral("\"%1\" hazır ayarı uygulanamadı:\n%2");
const QString missing = QStringLiteral("dosyası bulunamadı (%1).");
const QString cannotRemove = QStringLiteral("\"%1\" hazır ayarı silinemedi:\n%2");
} // namespace Caption

// The longest file name most Linux file systems take, in bytes.
constexpr qsizetype maxFileNameBytes = 255;

// Format characters count too: they are invisible (a zero-width joiner, a direction mark), so two
// names could look the same in the list.
bool hasControlCharacter(const QString &name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}

RenderSettings loadFile(const QString &path, const PictureItems &items)
{
    // Also false for a folder that happens to bear the preset's name.
    if (!QFileInfo(path).isFile())
        throw KalvestaError(Caption::missing.arg(PrintableText(path)));
    return ReadRenderSettingsFile(path, items);
}
} // namespace

namespace Presets {

bool IsBuiltIn(const QString &name)
{
    return BuiltInNames().contains(name);
}

// Returns the first problem found. A built-in name is a problem here as well, so code that accepts
// built-in presets has to test IsBuiltIn before calling this.
QString NameProblem(const QString &name)
{
    if (TrimBlanks(name).isEmpty())
        return Caption::emptyName;
    if (name.contains(u'/'))
        return Caption::slashInName;
    if (name.startsWith(u'.'))
        return Caption::leadingDot;
    if (hasControlCharacter(name))
        return Caption::controlCharacter;
    // Counted in UTF-8 bytes with the suffix, not in characters: ".preset" takes 7 of the 255,
    // which leaves 248 bytes, or 124 letters such as "ş" at two bytes each.
    if ((name + QString::fromUtf16(kFileSuffix)).toUtf8().size() > maxFileNameBytes)
        return Caption::nameTooLong;
    if (IsBuiltIn(name))
        return Caption::builtInName.arg(name);
    return {};
}

QString FilePath(const WorkFolders &folders, const QString &name)
{
    // No separator is added, so PresetDir has to end with one.
    return folders.PresetDir + name + QString::fromUtf16(kFileSuffix);
}

QStringList UserNames(const WorkFolders &folders)
{
    const QString suffix = QString::fromUtf16(kFileSuffix);
    QStringList names;
    const QStringList files =
        QDir(folders.PresetDir).entryList({u'*' + suffix}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &file : files) {
        const QString name = file.chopped(suffix.size());
        // The pattern also matches a file called just ".preset", whose name comes out empty and is
        // dropped here.
        if (NameProblem(name).isEmpty())
            names << name;
    }
    // The folder listing is sorted again without regard to case, so "ara" comes before "Zebra".
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList AllNames(const WorkFolders &folders)
{
    // No user name repeats a built-in one, since UserNames drops those.
    return BuiltInNames() + UserNames(folders);
}

bool Exists(const WorkFolders &folders, const QString &name)
{
    return IsBuiltIn(name) || QFileInfo(FilePath(folders, name)).isFile();
}

RenderSettings Load(const WorkFolders &folders, const QString &name, const PictureItems &items)
{
    try {
        // Has to come before the NameProblem check, which would refuse a built-in name.
        if (IsBuiltIn(name))
            return ReadRenderSettings(BuiltInLines(name), items);
        // A name from the settings file, say, that could not have been saved
        // ("../x") must not open a file outside the presets' folder.
        if (const QString problem = NameProblem(name); !problem.isEmpty())
            throw KalvestaError(problem);
        return loadFile(FilePath(folders, name), items);
    } catch (const KalvestaError &error) {
        // A refused name, a missing file and a reader's KalvestaError all end up here, so the
        // message names the preset as well as the reason.
        throw KalvestaError(Caption::cannotLoad.arg(PrintableText(name), error.text));
    }
}

void Save(const WorkFolders &folders, const QString &name, const RenderSettings &settings)
{
    // Checked before the disk is touched, so a refused name creates neither folder nor file.
    const QString problem = NameProblem(name);
    if (!problem.isEmpty())
        throw KalvestaError(problem);
    QDir().mkpath(folders.PresetDir);
    WriteLinesFile(FilePath(folders, name), WriteRenderSettingsFile(settings));
}

void Remove(const WorkFolders &folders, const QString &name)
{
    if (IsBuiltIn(name))
        throw KalvestaError(Caption::builtInName.arg(name));
    // The QFile object is kept because errorString() gives the reason for its own failed remove();
    // a preset that does not exist fails this way too.
    QFile file(FilePath(folders, name));
    if (!file.remove())
        throw KalvestaError(Caption::cannotRemove.arg(name, file.errorString()));
}

} // namespace Presets
