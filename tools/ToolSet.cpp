#include "ToolSet.h"

#include "Text.h"

#include <BuildConfig.h>
#include <QCryptographicHash>
#include <QFile>

ToolSet ToolSet::Configured()
{
    ToolSet tools;
    tools.FFMpeg = QString::fromUtf8(BuildConfig::ffmpegName);
    tools.FFPlay = QString::fromUtf8(BuildConfig::ffplayName);
    tools.FFProbe = QString::fromUtf8(BuildConfig::ffprobeName);
    tools.ffmpegDigest = QString::fromLatin1(BuildConfig::ffmpegMd5);
    tools.ffplayDigest = QString::fromLatin1(BuildConfig::ffplayMd5);
    tools.ffprobeDigest = QString::fromLatin1(BuildConfig::ffprobeMd5);
    return tools;
}

bool ToolSet::ToolsAvailable() const { return !TrimBlanks(FFMpeg).isEmpty(); }

ToolSet::Check ToolSet::CheckTool(const QString &binDir, const QString &fileName) const
{
    if (TrimBlanks(fileName).isEmpty())
        return Check::NotATool;
    QString expected;
    if (fileName == FFMpeg)
        expected = ffmpegDigest;
    else if (fileName == FFPlay)
        expected = ffplayDigest;
    else if (fileName == FFProbe)
        expected = ffprobeDigest;
    else
        return Check::NotATool;
    return FileMd5(binDir + fileName) == expected ? Check::Matches : Check::Differs;
}

QString FileMd5(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KalvestaError(QStringLiteral("%1 açılamadı: %2").arg(path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex().toUpper());
}
