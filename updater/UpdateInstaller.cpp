/*
 * Takes a downloaded build from verification to its place on disk, comparing names with recorded
 * file identities and exchanging files by rename. The steps build on each other: Begin fills in
 * the paths and the program's descriptor and identity, TakeDownload adds those of the download,
 * and Verify, BackUp and SwapIn work from them in that order. An empty optional lets the next step
 * run, while a filled one is the finished report. Discard and StartProgram close both descriptors
 * through End, so no step that reads through them can follow.
 */
#include "updater/UpdateInstaller.h"

#include "updater/FileHandle.h"
#include "updater/MappedFile.h"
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
// Where a text has both, %1 is the bare file name and %2 the system's error text.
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
// Shown without kHeading, which would deny an installation that did take place.
const QString kNotStarted = QStringLiteral("Güncelleme yüklendi ama %1 başlatılamadı.");
const QString kProgramUnreadable = QStringLiteral("%1 açılamadı: %2.");
const QString kNotTheProgram = QStringLiteral("%1 artık yüklü program değil; güncelleme yüklenmedi.");
const QString kNotTheProgramClosed =
    QStringLiteral("%1 artık yüklü program değil; güncelleme yüklenmedi.\nKapatılan program başlatılmadı.");
} // namespace Caption

namespace {

constexpr qint64 kCopyChunkBytes = 1024 * 1024;

InstallResult Failure(const QString &reason)
{
    return {InstallResult::Outcome::Failed, Caption::kHeading + reason};
}

// The result is a temporary, so constData() on it is good only within the same full expression;
// callers convert right inside the system call.
QByteArray Native(const QString &fileName)
{
    return QFile::encodeName(fileName);
}

QString NameOf(const QString &fileName)
{
    return QFileInfo(fileName).fileName();
}

// absolutePath also serves a bare relative name: "tool" gives the current folder, not an empty
// string.
QString FolderOf(const QString &fileName)
{
    return QFileInfo(fileName).absolutePath();
}

// Syncing a file does not cover its directory entry; a rename is sure to outlast a power loss only
// after the folder itself is synced.
bool SyncFolder(const QString &folder)
{
    const FileHandle handle(::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return handle.IsOpen() && ::fsync(handle.Get()) == 0;
}

mode_t PermissionsOf(int program)
{
    struct stat status
    {
    };
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100755 becomes 0755. If the mode cannot be read, the owner alone gets access.
    return ::fstat(program, &status) == 0 ? status.st_mode & 07777 : mode_t(0700);
}

// Gives the verified download the program's permissions and makes sure it is
// on disk, through its own descriptor.
QString PrepareNewFile(int program, int download)
{
    // The mode is set first so that the sync covers it along with the data.
    if (::fchmod(download, PermissionsOf(program)) != 0 || ::fsync(download) != 0)
        return LastSystemErrorText();
    return {};
}

// Copies the program, through the descriptor it was recorded by, into the
// new partial backup, in chunks, and syncs it.
QString CopyInto(int program, int target)
{
    QByteArray chunk(kCopyChunkBytes, Qt::Uninitialized);
    for (off_t at = 0;;) {
        // pread takes its own offset, so the copy starts at byte 0 wherever the descriptor stands.
        // With full reads, a program of 2.5 MiB is read at 0, 1 and 2 MiB, and the read at 2.5 MiB
        // returns 0 and ends the loop.
        const ssize_t got = ::pread(program, chunk.data(), size_t(chunk.size()), at);
        // An interrupted read moved nothing, and at is unchanged, so the same offset is tried
        // again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return LastSystemErrorText();
        if (got == 0)
            break;
        // A read may be short; the chunk beyond got holds uninitialized or earlier bytes and must
        // not be written.
        if (const int error = WriteAll(target, QByteArrayView(chunk).first(got)); error != 0)
            return SystemErrorText(error);
        at += got;
    }
    if (::fchmod(target, PermissionsOf(program)) != 0 || ::fsync(target) != 0)
        return LastSystemErrorText();
    return {};
}

// The backup replaces an older one only once it is whole: it is written
// beside it (created anew and claimed, so no other updater's is ever touched)
// and renamed over it. Only the partial backup made here is removed when that
// fails.
QString WriteBackup(const UpdateFiles &files, int program)
{
    // O_EXCL turns an existing name into an error, so a leftover must be gone before this runs.
    // Mode 0600 keeps the unfinished copy to its owner until CopyInto sets the program's mode.
    const FileHandle target(::open(Native(files.partialBackup).constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!target.IsOpen())
        return LastSystemErrorText();
    // The result is not needed: without a lock the backup still goes on. The claim lasts as long
    // as target is open, which is to the end of this function.
    ClaimPartialFile(target.Get());
    const std::optional<FileIdentity> made = IdentityOf(target.Get());
    QString error = CopyInto(program, target.Get());
    // Skipped after a failed copy, so an older backup stays whole under its name.
    if (error.isEmpty() &&
        std::rename(Native(files.partialBackup).constData(), Native(files.backup).constData()) != 0)
        error = LastSystemErrorText();
    if (!error.isEmpty() && made)
        RemoveIfSame(files.partialBackup, *made);
    return error;
}

std::optional<InstallResult> RefuseInstall(const UpdateFiles &files)
{
    // The folder's permissions count, not the program file's: creating and renaming entries needs
    // write and search access to the folder.
    if (::access(Native(FolderOf(files.program)).constData(), W_OK | X_OK) != 0)
        return Failure(Caption::kFolderNotWritable);
    return std::nullopt;
}

} // namespace

InstallResult DownloadFailed(const QString &AReason)
{
    return Failure(Caption::kDownloadFailed.arg(AReason));
}

std::optional<InstallResult> UpdateInstaller::Begin(const UpdateFiles &AFiles)
{
    m_files = AFiles;
    if (const std::optional<InstallResult> refused = RefuseInstall(AFiles))
        return refused;
    // O_NOFOLLOW makes the open fail when the last part of the path is a link. The descriptor
    // stays open so that the inode number cannot pass to another file while identities are
    // compared.
    m_program.Reset(::open(Native(AFiles.program).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const std::optional<FileIdentity> identity =
        m_program.IsOpen() ? IdentityOf(m_program.Get()) : std::nullopt;
    if (!identity)
        return Failure(Caption::kProgramUnreadable.arg(NameOf(AFiles.program), LastSystemErrorText()));
    m_programIdentity = *identity;
    return std::nullopt;
}

void UpdateInstaller::TakeDownload(FileHandle ADownload)
{
    m_download = std::move(ADownload);
    // Read from the descriptor, not the name, which may lead elsewhere by now.
    m_downloadIdentity = IdentityOf(m_download.Get()).value_or(FileIdentity{});
}

void UpdateInstaller::Discard()
{
    // The removal comes before End because the open descriptor is what keeps the identity unique.
    // Once the download is closed, a further call removes nothing.
    if (m_download.IsOpen())
        RemoveIfSame(m_files.newFile, m_downloadIdentity);
    End();
}

// Judges the download by the bytes its own descriptor holds, against the
// program by the bytes of the file recorded at the start.
std::optional<InstallResult> UpdateInstaller::Verify()
{
    const MappedFile download(m_download.Get());
    const MappedFile program(m_program.Get());
    if (!download.IsMapped() || !program.IsMapped())
        return Failure(Caption::kUnreadable.arg(LastSystemErrorText()));
    const UpdateVerdict verdict = VerifyUpdate(download.Bytes(), program.Bytes());
    if (verdict == UpdateVerdict::Genuine)
        return std::nullopt;
    Discard();
    // The verdict's text is the whole message; it does not get the heading that Failure adds.
    return InstallResult{InstallResult::Outcome::Failed, VerdictText(verdict)};
}

std::optional<InstallResult> UpdateInstaller::BackUp()
{
    if (const std::optional<InstallResult> moved = CheckProgram())
        return moved;
    QString error;
    // The first failure skips the rest of the chain. The folder is synced last, so the backup's
    // rename is on disk before SwapIn can replace the program.
    if (const QString notReady = PrepareNewFile(m_program.Get(), m_download.Get()); !notReady.isEmpty())
        error = Caption::kNewFileNotReady.arg(NameOf(m_files.newFile), notReady);
    else if (const QString noBackup = WriteBackup(m_files, m_program.Get()); !noBackup.isEmpty())
        error = Caption::kNoBackup.arg(NameOf(m_files.backup), noBackup);
    else if (!SyncFolder(FolderOf(m_files.program)))
        error = Caption::kNoBackup.arg(NameOf(m_files.backup), LastSystemErrorText());
    if (!error.isEmpty()) {
        Discard();
        return Failure(error);
    }
    // The work above went through the descriptor and succeeds even if the name was taken away, so
    // the name is checked separately. What it leads to now is not our download, so it is not
    // removed.
    if (IdentityAt(m_files.newFile) != m_downloadIdentity)
        return Failure(Caption::kChanged.arg(NameOf(m_files.newFile)));
    return std::nullopt;
}

bool UpdateInstaller::ProgramStillThere() const
{
    // A name that leads to nothing gives an empty optional, which equals no identity, so a missing
    // program counts as gone.
    return IdentityAt(m_files.program) == m_programIdentity;
}

std::optional<InstallResult> UpdateInstaller::CheckProgram()
{
    if (ProgramStillThere())
        return std::nullopt;
    Discard();
    return Failure(Caption::kNotTheProgram.arg(NameOf(m_files.program)));
}

// The program that was closed is started again only while its name still
// leads to it; nothing else is ever started in its stead.
void UpdateInstaller::RestartInstalled() const
{
    if (ProgramStillThere())
        QProcess::startDetached(m_files.program, {});
}

// After the rename the program's name must lead to the very file verified;
// anything else put there meanwhile is replaced by the backup at once.
InstallResult UpdateInstaller::RestoreBackup() const
{
    const UpdateFiles &files = m_files;
    // The rename uses up the backup: afterwards no ".old" file remains. If it fails, nothing is
    // started, because the program's name still leads to an unverified file.
    if (std::rename(Native(files.backup).constData(), Native(files.program).constData()) != 0)
        return Failure(Caption::kNotRestored.arg(NameOf(files.program), LastSystemErrorText()));
    SyncFolder(FolderOf(files.program));
    QProcess::startDetached(files.program, {});
    return Failure(Caption::kSwappedOut.arg(NameOf(files.program)));
}

std::optional<InstallResult> UpdateInstaller::SwapIn()
{
    const UpdateFiles &files = m_files;
    // Nothing is restarted here, since the name no longer leads to the program that was closed.
    if (!ProgramStillThere()) {
        Discard();
        return Failure(Caption::kNotTheProgramClosed.arg(NameOf(files.program)));
    }
    if (IdentityAt(files.newFile) != m_downloadIdentity) {
        RestartInstalled();
        return Failure(Caption::kChangedRestarted.arg(NameOf(files.newFile)));
    }
    if (std::rename(Native(files.newFile).constData(), Native(files.program).constData()) != 0) {
        // Saved first, because the calls below make system calls of their own that may overwrite
        // errno.
        const QString error = LastSystemErrorText();
        Discard();
        RestartInstalled();
        return Failure(Caption::kNotReplaced.arg(NameOf(files.program), error));
    }
    // The rename goes by name, and the name could have changed hands after the check above; only a
    // look at the result shows which file was moved.
    if (IdentityAt(files.program) != m_downloadIdentity)
        return RestoreBackup();
    SyncFolder(FolderOf(files.program));
    return std::nullopt;
}

InstallResult UpdateInstaller::StartProgram()
{
    End();
    // The new build is already in place at this point, so Failed here means only that it did not
    // start, and nothing is rolled back.
    if (!QProcess::startDetached(m_files.program, {}))
        return {InstallResult::Outcome::Failed, Caption::kNotStarted.arg(NameOf(m_files.program))};
    return {InstallResult::Outcome::Installed, {}};
}

// Once both are closed, their inode numbers may be reused, so the recorded identities no longer
// prove anything.
void UpdateInstaller::End()
{
    m_download.Reset();
    m_program.Reset();
}
