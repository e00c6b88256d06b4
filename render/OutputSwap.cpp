/*
 * Picks unused temporary names and moves finished files onto their final names through direct
 * system calls, for which each path is first turned into bytes by FileNameBytes. Both moves rely
 * on TemporaryOutputPath staying in the final file's folder, because neither a rename nor a hard
 * link can cross file systems. PutOutputInPlace overwrites its target, PutOutputBeside refuses to.
 */
#include "render/OutputSwap.h"

#include "tools/FileNameCodec.h"
#include "tools/FileStatus.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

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
        // The random part is padded to eight hex digits, so 255 becomes 000000ff.
        const QString unique = QStringLiteral("%1-%2-%3")
                                   .arg(ThisHostTag())
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = prefix + unique + suffix;
        if (!PathExists(path))
            return path;
    }
}

bool PutOutputInPlace(const QString &temporaryPath, const QString &finalPath)
{
    // rename(2) replaces the target in one step; QFile::rename would refuse
    // an existing target.
    return std::rename(FileNameBytes(temporaryPath).constData(), FileNameBytes(finalPath).constData()) == 0;
}

bool PutOutputBeside(const QString &temporaryPath, const QString &finalPath)
{
    const QByteArray from = FileNameBytes(temporaryPath);
    const QByteArray to = FileNameBytes(finalPath);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean that the call or its flag is not supported here. Any other, such as
    // EEXIST for a name already in use, is final and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link is made only where no
    // file is, and the temporary name then goes.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}
