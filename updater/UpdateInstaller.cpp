#include "updater/UpdateInstaller.h"

#include "updater/ProcessKiller.h"
#include "updater/UpdateVerifier.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Caption {
const QString kHeading = QStringLiteral("Güncelleme yüklenemedi:\n");
const QString kDownloadFailed = QStringLiteral("İndirilemedi: %1");
const QString kFolderNotWritable = QStringLiteral("Program klasörüne yazılamıyor.");
const QString kNewFileNotReady = QStringLiteral("%1 hazırlanamadı: %2");
const QString kNoBackup = QStringLiteral("%1 yedeği yazılamadı: %2");
const QString kNotReplaced = QStringLiteral("%1 yerine konamadı (%2); eski sürüm başlatıldı.");
const QString kNotStarted = QStringLiteral("Güncelleme yüklendi ama %1 başlatılamadı.");
} // namespace Caption

namespace {

constexpr qint64 kCopyChunkBytes = 1024 * 1024;

InstallResult Failure(const QString &reason)
{
    return {InstallResult::Outcome::Failed, Caption::kHeading + reason};
}

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray Native(const QString &fileName)
{
    return QFile::encodeName(fileName);
}

QString NameOf(const QString &fileName)
{
    return QFileInfo(fileName).fileName();
}

QString FolderOf(const QString &fileName)
{
    return QFileInfo(fileName).absolutePath();
}

bool SyncFolder(const QString &folder)
{
    const int handle = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool synced = ::fsync(handle) == 0;
    ::close(handle);
    return synced;
}

// Gives the new file the program's permissions and makes sure it is on disk.
QString PrepareNewFile(const UpdateFiles &files)
{
    if (!QFile::setPermissions(files.newFile, QFile::permissions(files.program)))
        return QStringLiteral("izinler verilemedi");
    const int handle = ::open(Native(files.newFile).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return SystemError();
    const bool synced = ::fsync(handle) == 0;
    const QString error = synced ? QString() : SystemError();
    ::close(handle);
    return error;
}

// Copies the program into a new partial backup, in chunks, and syncs it.
QString WritePartialBackup(const UpdateFiles &files)
{
    QFile source(files.program);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    const int handle = ::open(Native(files.partialBackup).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0)
        return SystemError();
    QFile target;
    target.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunkBytes);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return source.errorString();
        if (target.write(chunk) != chunk.size())
            return target.errorString();
    }
    if (!target.flush())
        return target.errorString();
    if (::fsync(target.handle()) != 0)
        return SystemError();
    target.close();
    QFile::setPermissions(files.partialBackup, QFile::permissions(files.program));
    return {};
}

// The backup replaces an older one only once it is whole: it is written
// beside it and renamed over it.
QString WriteBackup(const UpdateFiles &files)
{
    QString error = WritePartialBackup(files);
    if (error.isEmpty() &&
        std::rename(Native(files.partialBackup).constData(), Native(files.backup).constData()) != 0)
        error = SystemError();
    if (!error.isEmpty())
        QFile::remove(files.partialBackup);
    return error;
}

// Everything the swap needs, done and on disk; an empty text when it is.
QString PrepareSwap(const UpdateFiles &files)
{
    if (const QString error = PrepareNewFile(files); !error.isEmpty())
        return Caption::kNewFileNotReady.arg(NameOf(files.newFile), error);
    if (const QString error = WriteBackup(files); !error.isEmpty())
        return Caption::kNoBackup.arg(NameOf(files.backup), error);
    if (!SyncFolder(FolderOf(files.program)))
        return Caption::kNoBackup.arg(NameOf(files.backup), SystemError());
    return {};
}

} // namespace

InstallResult InstallUpdate(const UpdateFiles &AFiles, const QUrl &ALink, UpdateDownloader &ADownloader)
{
    if (::access(Native(FolderOf(AFiles.program)).constData(), W_OK | X_OK) != 0)
        return Failure(Caption::kFolderNotWritable);
    const UpdateDownloader::Result download = ADownloader.Download(ALink, AFiles.newFile);
    if (download.status == UpdateDownloader::Status::Cancelled)
        return {InstallResult::Outcome::Cancelled, {}};
    if (download.status != UpdateDownloader::Status::Done)
        return Failure(Caption::kDownloadFailed.arg(download.errorText));
    const UpdateVerdict verdict = VerifyUpdate(AFiles.newFile, AFiles.program);
    if (verdict != UpdateVerdict::Genuine) {
        QFile::remove(AFiles.newFile);
        return {InstallResult::Outcome::Failed, VerdictText(verdict)};
    }
    if (const QString error = PrepareSwap(AFiles); !error.isEmpty()) {
        QFile::remove(AFiles.newFile);
        return Failure(error);
    }

    // From here on the running copies are gone; the rename is all that is left.
    KillProcessesRunning(AFiles.program);
    if (std::rename(Native(AFiles.newFile).constData(), Native(AFiles.program).constData()) != 0) {
        const QString error = SystemError();
        QFile::remove(AFiles.newFile);
        QProcess::startDetached(AFiles.program, {});
        return Failure(Caption::kNotReplaced.arg(NameOf(AFiles.program), error));
    }
    SyncFolder(FolderOf(AFiles.program));
    if (!QProcess::startDetached(AFiles.program, {}))
        return {InstallResult::Outcome::Failed, Caption::kNotStarted.arg(NameOf(AFiles.program))};
    return {InstallResult::Outcome::Installed, {}};
}
