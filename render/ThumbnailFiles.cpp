/*
 * Derives the picker's file names from a source path by string work alone and writes picture bytes
 * to disk through QSaveFile.
 */
#include "render/ThumbnailFiles.h"

#include "tools/Text.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {
namespace Caption {
const QString cannotWrite = QStringLiteral("Resim kaydedilemedi: %1");
} // namespace Caption
} // namespace

QString ThumbnailSaveName(const QString &AFileName)
{
    return QFileInfo(AFileName).completeBaseName() + QStringLiteral(".jpg");
}

QString ThumbnailTempFile(const QString &ATempDir, const QString &AFileName, int APosition)
{
    // No separator is added, so ATempDir must already end in one.
    return ATempDir + QFileInfo(AFileName).completeBaseName() + u'_' + QString::number(APosition) +
           QStringLiteral(".jpg");
}

void WriteThumbnailFile(const QString &APath, const QByteArray &APicture)
{
    QSaveFile file(APath);
    // commit() runs only after a complete write; otherwise QSaveFile drops its temporary file and
    // an existing target keeps its content.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(APicture) == APicture.size() && file.commit();
    if (!written)
        throw KalvestaError(Caption::cannotWrite.arg(APath));
}
