#include "render/OutputSwap.h"

#include "tools/FileNameCodec.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <cstdio>

QString ThisHostTag()
{
    static const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Sha256)
            .left(3)
            .toHex());
    return tag;
}

QString TemporaryOutputPath(const QString &finalPath)
{
    const QFileInfo info(finalPath);
    const QString prefix = info.path() + QStringLiteral("/.kv-");
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (;;) {
        const QString unique = QStringLiteral("%1-%2-%3")
                                   .arg(ThisHostTag())
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = prefix + unique + suffix;
        if (!QFileInfo::exists(path))
            return path;
    }
}

bool PutOutputInPlace(const QString &temporaryPath, const QString &finalPath)
{
    // rename(2) replaces the target in one step; QFile::rename would refuse
    // an existing target.
    return std::rename(FileNameBytes(temporaryPath).constData(), FileNameBytes(finalPath).constData()) == 0;
}
