#include "updater/UpdaterLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

UpdaterLock::UpdaterLock(const QString &AProgram)
{
    const QString fileName = LockFileFor(AProgram);
    QDir().mkpath(QFileInfo(fileName).path());
    // Close-on-exec: the program the updater starts must not inherit the lock.
    const int handle =
        ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0)
        return;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(handle);
        return;
    }
    m_handle = handle;
}

UpdaterLock::~UpdaterLock()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

QString UpdaterLock::LockFileFor(const QString &AProgram)
{
    const QFileInfo program(AProgram);
    const QString realPath = program.exists() ? program.canonicalFilePath() : program.absoluteFilePath();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray key =
        QCryptographicHash::hash(realPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return folder + QStringLiteral("/kalvesta-updater-") + QString::fromLatin1(key) + QStringLiteral(".lock");
}
