/*
 * Takes an exclusive, non-blocking flock that keeps updaters of one program folder apart. The
 * constructor picks what to lock: a hidden file in the folder when the user can write there,
 * otherwise the folder itself. Both ways end in Lock, which alone sets Held or Busy and keeps the
 * handle that carries the lock. A failure before that leaves the state Unavailable with a text for
 * the user.
 */
#include "updater/UpdaterLock.h"

#include "updater/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Caption {
// The reason first, then the lock file's name on a line of its own.
const QString kCannotLock = QStringLiteral("Güncelleme kilidi alınamadı: %2.\n%1");
const QString kForeignLock = QStringLiteral("Güncelleme kilidi alınamadı: dosya başka bir kullanıcının.\n%1");
const QString kLockKeepsChanging =
    QStringLiteral("Güncelleme kilidi alınamadı: dosya kilitlenirken sürekli değiştiriliyor.\n%1");
const QString kNoFolder = QStringLiteral("Güncelleme kilidi alınamadı: program klasörü bulunamadı.\n%1");
} // namespace Caption

namespace {

// A lock file that vanishes or is replaced between its opening and its
// locking is opened again this many times.
constexpr int kLockAttempts = 5;

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

QString ProgramFolder(const QString &program)
{
    return QFileInfo(program).absolutePath();
}

// Device 2049 and inode 131 give "kalvesta-updater-2049-131.lock"; LockFileIn puts the dot in
// front that hides it.
QString LockNameFor(const FileIdentity &folder)
{
    return QStringLiteral("kalvesta-updater-%1-%2.lock")
        .arg(quint64(folder.device))
        .arg(quint64(folder.inode));
}

// Asks the open handle, not the name, so the file judged is the very one that gets locked
// afterwards.
bool OwnRegularFile(int handle)
{
    struct stat status
    {
    };
    return ::fstat(handle, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::getuid();
}

QString LockFileIn(const QString &programFolder, const FileIdentity &folder)
{
    return programFolder + QStringLiteral("/.") + LockNameFor(folder);
}

} // namespace

// Names the file even for a folder this user cannot write, where the constructor would lock the
// folder instead.
QString UpdaterLock::LockFileFor(const QString &AProgram)
{
    const QString programFolder = ProgramFolder(AProgram);
    const std::optional<FileIdentity> folder = IdentityBehind(programFolder);
    return folder ? LockFileIn(programFolder, *folder) : QString();
}

UpdaterLock::UpdaterLock(const QString &AProgram)
{
    const QString programFolder = ProgramFolder(AProgram);
    const std::optional<FileIdentity> folder = IdentityBehind(programFolder);
    // m_state starts as Unavailable, so setting the problem text is enough here and in TakeFolder.
    if (!folder)
        m_problem = Caption::kNoFolder.arg(programFolder);
    else if (::access(Native(programFolder).constData(), W_OK | X_OK) != 0)
        TakeFolder(programFolder);
    else
        TakeAt(LockFileIn(programFolder, *folder));
}

// The folder is opened for reading only, which is all locking it needs.
void UpdaterLock::TakeFolder(const QString &AFolder)
{
    FileHandle handle(::open(Native(AFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle.IsOpen()) {
        m_problem = Caption::kCannotLock.arg(AFolder, LastSystemErrorText());
        return;
    }
    Lock(std::move(handle), AFolder);
}

void UpdaterLock::TakeAt(const QString &AFileName)
{
    const QString shown = QFileInfo(AFileName).fileName();
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        // Close-on-exec: the program the updater starts must not inherit the lock.
        FileHandle handle(
            ::open(Native(AFileName).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        // O_NOFOLLOW makes the open fail when the name is a symbolic link, so that case is
        // reported here as well and not tried again.
        if (!handle.IsOpen()) {
            m_state = State::Unavailable;
            m_problem = Caption::kCannotLock.arg(shown, LastSystemErrorText());
            return;
        }
        if (!OwnRegularFile(handle.Get())) {
            m_state = State::Unavailable;
            m_problem = Caption::kForeignLock.arg(shown);
            return;
        }
        // Read before the handle is moved into Lock. If the file is deleted and created anew
        // between open and flock, two updaters could each lock a different file under the same
        // name; comparing identities afterwards shows it.
        const std::optional<FileIdentity> opened = IdentityOf(handle.Get());
        Lock(std::move(handle), shown);
        // The lock counts only while the name still leads to the locked file.
        if (m_state != State::Held || IdentityAt(AFileName) == opened)
            return;
        m_handle.Reset();
    }
    // The last attempt left the state at Held although its handle was given up, so it has to be
    // set back.
    m_state = State::Unavailable;
    m_problem = Caption::kLockKeepsChanging.arg(shown);
}

void UpdaterLock::Lock(FileHandle AHandle, const QString &AShown)
{
    if (::flock(AHandle.Get(), LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first, since later calls may overwrite it. EWOULDBLOCK means another
        // holder has the lock; that is Busy and gets no problem text.
        const int error = errno;
        m_state = error == EWOULDBLOCK ? State::Busy : State::Unavailable;
        m_problem =
            m_state == State::Busy ? QString() : Caption::kCannotLock.arg(AShown, SystemErrorText(error));
        return;
    }
    m_handle = std::move(AHandle);
    m_state = State::Held;
    m_problem.clear();
}
