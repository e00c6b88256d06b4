/*
 * Treats a folder as a library of named files: listing reduces files to their base names, while
 * lookup, import and deletion turn a name back into a path. The picture functions pass the PNG
 * extension to the general ones. No listing is cached, so a change in the folder shows at the next
 * call. Paths are joined as plain text, so ADirectory must end with a separator.
 */
#include "assets/PictureLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <filesystem>

namespace {

const QStringList pngExtensions{QStringLiteral("png")};

bool hasExtension(const QFileInfo &info, const QStringList &extensions)
{
    return extensions.contains(info.suffix(), Qt::CaseInsensitive);
}

QStringList namePatterns(const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return patterns;
}

// Every file of the folder that stands for the name: "name." and one of the
// extensions, in any letter case.
QStringList filesNamed(const QString &ADirectory, const QString &name, const QStringList &extensions)
{
    QStringList paths;
    // The patterns narrow by extension only. The name is compared afterwards as plain text, so a
    // "[" or "*" in it is not taken as a wildcard.
    const QFileInfoList entries = QDir(ADirectory).entryInfoList(namePatterns(extensions), QDir::Files);
    for (const QFileInfo &entry : entries)
        if (entry.completeBaseName() == name && hasExtension(entry, extensions))
            paths << entry.filePath();
    return paths;
}

// Moves source over target in one step, so target is never missing.
bool replaceFile(const QString &source, const QString &target)
{
    std::error_code failure;
    // rename replaces an existing target on POSIX systems but fails across file systems, which is
    // why the source has to lie in the target's own folder.
    std::filesystem::rename(QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString(),
                            failure);
    return !failure;
}

} // namespace

QString NoPictureItem()
{
    return QStringLiteral("Yok");
}

const QStringList &BuiltInFrameItems()
{
    static const QStringList items = {QStringLiteral("Kalvesta Özel 1"), QStringLiteral("Kalvesta Özel 2"),
                                      QStringLiteral("Kalvesta Özel 3"), QStringLiteral("Kalvesta Özel 4")};
    return items;
}

int FirstPictureIndex(PictureKind kind)
{
    // Index 0 is the "Yok" item and the built-in frames take 1 to 4, so a frame list's files begin
    // at 5. This number has to follow BuiltInFrameItems when its length changes.
    return kind == PictureKind::Frame ? 5 : 1;
}

namespace {
QStringList sortedFileNames(const QString &ADirectory, const QStringList &masks)
{
    QDir folder(ADirectory);
    folder.setNameFilters(masks);
    folder.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    QStringList names;
    for (const QFileInfo &entry : folder.entryInfoList())
        names << entry.completeBaseName();
    // Names that differ only in case are ordered by exact comparison, so "Logo" and "logo" keep
    // the same order whatever order the folder delivers them in.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int byText = a.compare(b, Qt::CaseInsensitive);
        return byText != 0 ? byText < 0 : a < b;
    });
    return names;
}
} // namespace

QStringList GetFilesInDirectory(const QString &ADirectory, const QString &AFileMask)
{
    return sortedFileNames(ADirectory, {AFileMask});
}

// With several extensions, two files sharing a base name yield that name twice; ImportLibraryFiles
// removes such siblings when it brings a file in.
QStringList LibraryFileNames(const QString &ADirectory, const QStringList &extensions)
{
    return sortedFileNames(ADirectory, namePatterns(extensions));
}

QStringList PictureListItems(PictureKind kind, const QString &ADirectory)
{
    QStringList items{NoPictureItem()};
    if (kind == PictureKind::Frame)
        items << BuiltInFrameItems();
    return items << LibraryFileNames(ADirectory, pngExtensions);
}

int FindPictureItem(const QStringList &items, const QString &text)
{
    // The exact match goes first, because a search ignoring case would stop at "Logo" even when
    // "logo" further down was meant.
    if (const qsizetype exact = items.indexOf(text); exact >= 0)
        return static_cast<int>(exact);
    for (int index = 0; index < items.size(); ++index)
        if (items[index].compare(text, Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

QString LibraryFilePath(const QString &ADirectory, const QString &name, const QStringList &extensions)
{
    // The order of extensions decides which file wins when several share the name.
    for (const QString &extension : extensions)
        if (const QString usual = ADirectory + name + u'.' + extension; QFileInfo(usual).isFile())
            return usual;
    const QStringList found = filesNamed(ADirectory, name, extensions);
    // The path returned here may name no file, so callers have to cope with a missing one.
    // value(0) gives empty text for an empty extension list, where indexing would be out of range.
    return found.isEmpty() ? ADirectory + name + u'.' + extensions.value(0) : found.first();
}

QString PictureFilePath(const QString &ADirectory, const QString &name)
{
    return LibraryFilePath(ADirectory, name, pngExtensions);
}

QString PictureNameOf(const QString &filePath)
{
    return QFileInfo(filePath).completeBaseName();
}

void ImportLibraryFiles(const QStringList &files, const QString &ADirectory, const QStringList &extensions)
{
    for (const QString &source : files) {
        const QFileInfo info(source);
        const bool ofKind = hasExtension(info, extensions);
        // "Star.v2.PNG" is stored as "Star.v2.png", since only the last suffix is lowered. A file
        // of another kind keeps its name unchanged.
        const QString target = ADirectory + (ofKind ? info.completeBaseName() + u'.' + info.suffix().toLower()
                                                    : info.fileName());
        // Copy beside the target first: the old file is only replaced once
        // the new one is complete, and importing a library's own file cannot
        // delete it.
        const QString staging =
            ADirectory + QStringLiteral(".import-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The staging name begins with a dot, so on Unix a listing made meanwhile skips it as
        // hidden. QFile::copy does not overwrite, hence the fresh UUID in the name.
        if (!QFile::copy(source, staging))
            continue;
        if (!replaceFile(staging, target)) {
            // The staged copy would otherwise stay in the folder unseen; the earlier target has
            // not been touched at this point.
            QFile::remove(staging);
            continue;
        }
        // "name.PNG", or a clip of the same name in another container, would
        // list the name a second time.
        if (ofKind)
            for (const QString &sibling : filesNamed(ADirectory, info.completeBaseName(), extensions))
                if (sibling != target)
                    QFile::remove(sibling);
    }
}

void ImportPictures(const QStringList &files, const QString &ADirectory)
{
    ImportLibraryFiles(files, ADirectory, pngExtensions);
}

bool DeleteLibraryFile(const QString &ADirectory, const QString &name, const QStringList &extensions,
                       QString *errorText)
{
    QFile file(LibraryFilePath(ADirectory, name, extensions));
    if (file.moveToTrash())
        return true;
    // Written on failure only, so a caller must not read it after success.
    if (errorText)
        *errorText = file.errorString();
    return false;
}

bool DeletePicture(const QString &ADirectory, const QString &name, QString *errorText)
{
    return DeleteLibraryFile(ADirectory, name, pngExtensions, errorText);
}
