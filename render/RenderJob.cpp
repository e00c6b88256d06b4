/*
 * Turns source paths into output paths that fit the file system and are distinct within a run.
 * Claim takes the base name, lets FittingFileName cut it to make room for the tail, and numbers it
 * until its identity is not in the claimed set. Protect fills that same set, so it has to be
 * called for the sources before the first Claim.
 */
#include "render/RenderJob.h"

#include "render/FileIdentity.h"
#include "tools/FileNameCodec.h"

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

QString Utf8Prefix(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const char32_t c = QStringView(text).mid(end).toUcs4().value(0);
        // A byte of the source's name that is no UTF-8 stays that one byte.
        const qsizetype width = IsEscapedByte(text[end]) ? 1
                                : c < 0x80               ? 1
                                : c < 0x800              ? 2
                                : c < 0x10000            ? 3
                                                         : 4;
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        // A character from 0x10000 up is a surrogate pair, two UTF-16 units. "aé😀" with 6 bytes
        // allowed stops at "aé": 1 + 2 fit, 4 more make 7.
        end += c >= 0x10000 ? 2 : 1;
    }
    return text.left(end);
}

QString FittingFileName(const QString &baseName, const QString &tail)
{
    return Utf8Prefix(baseName, maxFileNameBytes - FileNameBytes(tail).size()) + tail;
}

void OutputNames::Protect(const QString &path)
{
    m_claimed.insert(FileIdentity(path));
}

QString OutputNames::Claim(const QString &outputFolder, const QString &sourcePath, const QString &extension)
{
    const QString baseName = OutputBaseName(sourcePath);
    const QString folder = outputFolder + u'/';
    const QString dotExtension = u'.' + extension;
    QString path = folder + FittingFileName(baseName, dotExtension);
    // The base is cut anew for each number: ".mp4" leaves it 251 bytes, " (2).mp4" only 247.
    for (int number = 2; m_claimed.contains(FileIdentity(path)); ++number)
        path = folder + FittingFileName(baseName, QStringLiteral(" (%1)").arg(number) + dotExtension);
    m_claimed.insert(FileIdentity(path));
    return path;
}
