#include "updater/UpdateFiles.h"

#include <QFile>
#include <unistd.h>

QString ChangeFileExt(const QString &AFileName, const QString &AExtension)
{
    const qsizetype nameStart = AFileName.lastIndexOf(u'/') + 1;
    const qsizetype dot = AFileName.lastIndexOf(u'.');
    return (dot >= nameStart ? AFileName.left(dot) : AFileName) + AExtension;
}

UpdateFiles UpdateFilesFor(const QString &AFileName)
{
    const QString backup = ChangeFileExt(AFileName, QStringLiteral(".old"));
    return {AFileName, ChangeFileExt(AFileName, QStringLiteral(".new")), backup,
            backup + QStringLiteral(".part")};
}

void RemoveLeftovers(const UpdateFiles &AFiles)
{
    // unlink never follows a link and never removes a folder.
    for (const QString &leftover : {AFiles.newFile, AFiles.partialBackup})
        ::unlink(QFile::encodeName(leftover).constData());
}
