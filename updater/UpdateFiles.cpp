#include "UpdateFiles.h"

QString ChangeFileExt(const QString &AFileName, const QString &AExtension)
{
    const qsizetype nameStart = AFileName.lastIndexOf(u'/') + 1;
    const qsizetype dot = AFileName.lastIndexOf(u'.');
    return (dot >= nameStart ? AFileName.left(dot) : AFileName) + AExtension;
}

UpdateFiles UpdateFilesFor(const QString &AFileName)
{
    return {AFileName, ChangeFileExt(AFileName, QStringLiteral(".new")),
            ChangeFileExt(AFileName, QStringLiteral(".old"))};
}
