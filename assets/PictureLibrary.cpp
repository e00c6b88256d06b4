#include "assets/PictureLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <filesystem>

namespace {

const QString pngSuffix = QStringLiteral("png");

bool hasPngSuffix(const QFileInfo &info)
{
    return info.suffix().compare(pngSuffix, Qt::CaseInsensitive) == 0;
}

// Every file of the folder that stands for the picture name: "name.png" in
// any letter case of the extension.
QStringList pictureFilesNamed(const QString &ADirectory, const QString &name)
{
    QStringList paths;
    const QFileInfoList entries = QDir(ADirectory).entryInfoList({QStringLiteral("*.png")}, QDir::Files);
    for (const QFileInfo &entry : entries)
        if (entry.completeBaseName() == name && hasPngSuffix(entry))
            paths << entry.filePath();
    return paths;
}

// Moves source over target in one step, so target is never missing.
bool replaceFile(const QString &source, const QString &target)
{
    std::error_code failure;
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
    return kind == PictureKind::Frame ? 5 : 1;
}

QStringList GetFilesInDirectory(const QString &ADirectory, const QString &AFileMask)
{
    QDir folder(ADirectory);
    folder.setNameFilters({AFileMask});
    folder.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    QStringList names;
    for (const QFileInfo &entry : folder.entryInfoList())
        names << entry.completeBaseName();
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int byText = a.compare(b, Qt::CaseInsensitive);
        return byText != 0 ? byText < 0 : a < b;
    });
    return names;
}

QStringList PictureListItems(PictureKind kind, const QString &ADirectory)
{
    QStringList items{NoPictureItem()};
    if (kind == PictureKind::Frame)
        items << BuiltInFrameItems();
    return items << GetFilesInDirectory(ADirectory, QStringLiteral("*.png"));
}

int FindPictureItem(const QStringList &items, const QString &text)
{
    if (const qsizetype exact = items.indexOf(text); exact >= 0)
        return static_cast<int>(exact);
    for (int index = 0; index < items.size(); ++index)
        if (items[index].compare(text, Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

QString PictureFilePath(const QString &ADirectory, const QString &name)
{
    const QString usual = ADirectory + name + QStringLiteral(".png");
    if (QFileInfo(usual).isFile())
        return usual;
    const QStringList found = pictureFilesNamed(ADirectory, name);
    return found.isEmpty() ? usual : found.first();
}

QString PictureNameOf(const QString &filePath)
{
    return QFileInfo(filePath).completeBaseName();
}

void ImportPictures(const QStringList &files, const QString &ADirectory)
{
    for (const QString &source : files) {
        const QFileInfo info(source);
        const QString target =
            ADirectory +
            (hasPngSuffix(info) ? info.completeBaseName() + QStringLiteral(".png") : info.fileName());
        // Copy beside the target first: the old picture is only replaced once
        // the new one is complete, and importing a library's own file cannot
        // delete it.
        const QString staging =
            ADirectory + QStringLiteral(".import-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!QFile::copy(source, staging))
            continue;
        if (!replaceFile(staging, target)) {
            QFile::remove(staging);
            continue;
        }
        // "name.PNG" and the like would list the name a second time.
        if (hasPngSuffix(info))
            for (const QString &sibling : pictureFilesNamed(ADirectory, info.completeBaseName()))
                if (sibling != target)
                    QFile::remove(sibling);
    }
}

bool DeletePicture(const QString &ADirectory, const QString &name, QString *errorText)
{
    QFile file(PictureFilePath(ADirectory, name));
    if (file.moveToTrash())
        return true;
    if (errorText)
        *errorText = file.errorString();
    return false;
}
