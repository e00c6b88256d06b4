#include "updater/UpdateInstaller.h"

#include "updater/FileHandle.h"
#include "updater/MappedFile.h"
#include "updater/ProcessKiller.h"
#include "updater/SystemErrorText.h"
#include "updater/UpdateVerifier.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Caption {
const QString kHeading = QStringLiteral("Güncelleme yüklenemedi:\n");
const QString kDownloadFailed = QStringLiteral("İndirilemedi: %1");
const QString kFolderNotWritable = QStringLiteral("Program klasörüne yazılamıyor.");
const QString kUnreadable = QStringLiteral("İndirilen dosya okunamadı: %1.");
const QString kNewFileNotReady = QStringLiteral("%1 hazırlanamadı: %2.");
const QString kNoBackup = QStringLiteral("%1 yedeği yazılamadı: %2.");
const QString kChanged = QStringLiteral("%1 artık indirilen dosya değil; güncelleme yüklenmedi.");
const QString kChangedRestarted =
    QStringLiteral("%1 artık indirilen dosya değil; güncelleme yüklenmedi.\nEski sürüm yeniden başlatıldı.");
const QString kNotReplaced = QStringLiteral("%1 yerine konamadı: %2.\nEski sürüm yeniden başlatıldı.");
const QString kSwappedOut =
    QStringLiteral("%1 yerine doğrulanmamış bir dosya kondu.\nEski sürüm geri yüklendi ve başlatıldı.");
const QString kNotRestored =
    QStringLiteral("%1 yerine doğrulanmamış bir dosya kondu.\nEski sürüm geri yüklenemedi: %2.");
const QString kNotStarted = QStringLiteral("Güncelleme yüklendi ama %1 başlatılamadı.");
} // namespace Caption

namespace {

constexpr qint64 kCopyChunkBytes = 1024 * 1024;

InstallResult Failure(const QString &reason)
{
    return {InstallResult::Outcome::Failed, Caption::kHeading + reason};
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
    const FileHandle handle(::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return handle.IsOpen() && ::fsync(handle.Get()) == 0;
}

mode_t PermissionsOf(const QString &program)
{
    struct stat status
    {
    };
    return ::stat(Native(program).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(0700);
}

// Gives the verified download the program's permissions and makes sure it is
// on disk, through its own descriptor.
QString PrepareNewFile(const UpdateFiles &files, int download)
{
    if (::fchmod(download, PermissionsOf(files.program)) != 0 || ::fsync(download) != 0)
        return LastSystemErrorText();
    return {};
}

// Copies the program into a new partial backup, in chunks, and syncs it.
QString WritePartialBackup(const UpdateFiles &files)
{
    const FileHandle source(::open(Native(files.program).constData(), O_RDONLY | O_CLOEXEC));
    if (!source.IsOpen())
        return LastSystemErrorText();
    const FileHandle target(::open(Native(files.partialBackup).constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!target.IsOpen())
        return LastSystemErrorText();
    QByteArray chunk(kCopyChunkBytes, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(source.Get(), chunk.data(), size_t(chunk.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return LastSystemErrorText();
        if (got == 0)
            break;
        if (const int error = WriteAll(target.Get(), QByteArrayView(chunk).first(got)); error != 0)
            return SystemErrorText(error);
    }
    if (::fchmod(target.Get(), PermissionsOf(files.program)) != 0 || ::fsync(target.Get()) != 0)
        return LastSystemErrorText();
    return {};
}

// The backup replaces an older one only once it is whole: it is written
// beside it and renamed over it.
QString WriteBackup(const UpdateFiles &files)
{
    QString error = WritePartialBackup(files);
    if (error.isEmpty() &&
        std::rename(Native(files.partialBackup).constData(), Native(files.backup).constData()) != 0)
        error = LastSystemErrorText();
    if (!error.isEmpty())
        ::unlink(Native(files.partialBackup).constData());
    return error;
}

// Everything the swap needs, done and on disk; an empty text when it is.
QString PrepareSwap(const UpdateFiles &files, int download)
{
    if (const QString error = PrepareNewFile(files, download); !error.isEmpty())
        return Caption::kNewFileNotReady.arg(NameOf(files.newFile), error);
    if (const QString error = WriteBackup(files); !error.isEmpty())
        return Caption::kNoBackup.arg(NameOf(files.backup), error);
    if (!SyncFolder(FolderOf(files.program)))
        return Caption::kNoBackup.arg(NameOf(files.backup), LastSystemErrorText());
    return {};
}

// After the rename the program's name must lead to the very file verified;
// anything else put there meanwhile is replaced by the backup at once.
InstallResult RestoreBackup(const UpdateFiles &files)
{
    if (std::rename(Native(files.backup).constData(), Native(files.program).constData()) != 0)
        return Failure(Caption::kNotRestored.arg(NameOf(files.program), LastSystemErrorText()));
    SyncFolder(FolderOf(files.program));
    QProcess::startDetached(files.program, {});
    return Failure(Caption::kSwappedOut.arg(NameOf(files.program)));
}

} // namespace

std::optional<InstallResult> RefuseInstall(const UpdateFiles &AFiles)
{
    if (::access(Native(FolderOf(AFiles.program)).constData(), W_OK | X_OK) != 0)
        return Failure(Caption::kFolderNotWritable);
    return std::nullopt;
}

UpdateInstaller::UpdateInstaller(QObject *parent) : QObject(parent)
{
    connect(&m_killer, &ProcessKiller::Finished, this, &UpdateInstaller::SwapIn);
}

void UpdateInstaller::Start(const UpdateFiles &AFiles, UpdateDownloader::Result ADownload)
{
    if (m_running)
        return;
    m_running = true;
    m_files = AFiles;
    if (ADownload.status == UpdateDownloader::Status::Cancelled)
        return Complete({InstallResult::Outcome::Cancelled, {}});
    if (ADownload.status != UpdateDownloader::Status::Done)
        return Complete(Failure(Caption::kDownloadFailed.arg(ADownload.errorText)));
    // Held open until the end: while it is, no other file can come to have
    // its identity, even when its name is taken away meanwhile.
    m_download = std::move(ADownload.file);
    if (const std::optional<InstallResult> refused = Prepare(m_download))
        return Complete(*refused);
    // From here on the running copies go; the rename is all that is left.
    m_killer.Start(m_files.program);
}

// Verifies the download by the bytes its own descriptor holds and, when it is
// genuine, makes ready everything the swap needs; the reason when it cannot
// go on.
std::optional<InstallResult> UpdateInstaller::Prepare(const FileHandle &download)
{
    const std::optional<FileIdentity> identity = IdentityOf(download.Get());
    const MappedFile mapped(download.Get());
    if (!identity || !mapped.IsMapped())
        return Failure(Caption::kUnreadable.arg(LastSystemErrorText()));
    const UpdateVerdict verdict = VerifyUpdate(mapped.Bytes(), m_files.program);
    if (verdict != UpdateVerdict::Genuine) {
        RemoveIfSame(m_files.newFile, *identity);
        return InstallResult{InstallResult::Outcome::Failed, VerdictText(verdict)};
    }
    if (const QString error = PrepareSwap(m_files, download.Get()); !error.isEmpty()) {
        RemoveIfSame(m_files.newFile, *identity);
        return Failure(error);
    }
    if (IdentityAt(m_files.newFile) != identity)
        return Failure(Caption::kChanged.arg(NameOf(m_files.newFile)));
    m_verified = *identity;
    return std::nullopt;
}

// The running copies have ended: exactly the verified file takes the
// program's place, and is started.
void UpdateInstaller::SwapIn()
{
    const UpdateFiles &files = m_files;
    if (IdentityAt(files.newFile) != m_verified) {
        QProcess::startDetached(files.program, {});
        return Complete(Failure(Caption::kChangedRestarted.arg(NameOf(files.newFile))));
    }
    if (std::rename(Native(files.newFile).constData(), Native(files.program).constData()) != 0) {
        const QString error = LastSystemErrorText();
        RemoveIfSame(files.newFile, m_verified);
        QProcess::startDetached(files.program, {});
        return Complete(Failure(Caption::kNotReplaced.arg(NameOf(files.program), error)));
    }
    if (IdentityAt(files.program) != m_verified)
        return Complete(RestoreBackup(files));
    SyncFolder(FolderOf(files.program));
    if (!QProcess::startDetached(files.program, {}))
        return Complete({InstallResult::Outcome::Failed, Caption::kNotStarted.arg(NameOf(files.program))});
    Complete({InstallResult::Outcome::Installed, {}});
}

// Told from the event loop, never from inside Start().
void UpdateInstaller::Complete(const InstallResult &result)
{
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            m_download.Reset();
            m_running = false;
            emit Finished(result);
        },
        Qt::QueuedConnection);
}
