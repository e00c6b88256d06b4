#include "render/RenderJob.h"

#include "render/FileIdentity.h"

QString OutputBaseName(const QString &sourcePath)
{
    const QString fileName = sourcePath.mid(sourcePath.lastIndexOf(u'/') + 1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QString OutputFilePath(const QString &outputFolder, const QString &baseName, const QString &extension)
{
    return outputFolder + u'/' + baseName + u'.' + extension;
}

void OutputNames::Protect(const QString &path)
{
    m_claimed.insert(FileIdentity(path));
}

QString OutputNames::Claim(const QString &outputFolder, const QString &sourcePath, const QString &extension)
{
    const QString baseName = OutputBaseName(sourcePath);
    QString path = OutputFilePath(outputFolder, baseName, extension);
    for (int number = 2; m_claimed.contains(FileIdentity(path)); ++number)
        path = OutputFilePath(outputFolder, baseName + QStringLiteral(" (%1)").arg(number), extension);
    m_claimed.insert(FileIdentity(path));
    return path;
}
