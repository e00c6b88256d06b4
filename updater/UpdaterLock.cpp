#include "updater/UpdaterLock.h"

#include "updater/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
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

// The runtime folder, when it is a folder of this user that nobody else can
// write to (the XDG rule); created like that when it is named but missing.
QString PrivateRuntimeFolder()
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isAbsolute())
        return {};
    ::mkdir(Native(folder).constData(), 0700);
    struct stat status
    {
    };
    if (::lstat(Native(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::getuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0 ||
        ::access(Native(folder).constData(), W_OK | X_OK) != 0)
        return {};
    return folder;
}

QString ProgramFolder(const QString &program)
{
    return QFileInfo(program).absolutePath();
}

QString LockNameFor(const FileIdentity &folder)
{
    return QStringLiteral("kalvesta-updater-%1-%2.lock")
        .arg(quint64(folder.device))
        .arg(quint64(folder.inode));
}

bool OwnRegularFile(int handle)
{
    struct stat status
    {
    };
    return ::fstat(handle, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::getuid();
}

// Where the lock may lie, the preferred place first.
QStringList LockFileCandidates(const QString &program)
{
    const QString programFolder = ProgramFolder(program);
    const std::optional<FileIdentity> folder = IdentityBehind(programFolder);
    if (!folder)
        return {};
    QStringList candidates;
    if (const QString runtime = PrivateRuntimeFolder(); !runtime.isEmpty())
        candidates << runtime + u'/' + LockNameFor(*folder);
    candidates << programFolder + QStringLiteral("/.") + LockNameFor(*folder);
    return candidates;
}

} // namespace

QString UpdaterLock::LockFileFor(const QString &AProgram)
{
    return LockFileCandidates(AProgram).value(0);
}

UpdaterLock::UpdaterLock(const QString &AProgram)
{
    const QStringList candidates = LockFileCandidates(AProgram);
    if (candidates.isEmpty())
        m_problem = Caption::kNoFolder.arg(ProgramFolder(AProgram));
    // A runtime folder that cannot hold the lock after all leaves the
    // program's own folder.
    for (const QString &fileName : candidates) {
        TakeAt(fileName);
        if (m_state != State::Unavailable)
            return;
    }
}

void UpdaterLock::TakeAt(const QString &AFileName)
{
    const QString shown = QFileInfo(AFileName).fileName();
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        // Close-on-exec: the program the updater starts must not inherit the lock.
        FileHandle handle(
            ::open(Native(AFileName).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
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
        if (::flock(handle.Get(), LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            m_state = error == EWOULDBLOCK ? State::Busy : State::Unavailable;
            m_problem =
                m_state == State::Busy ? QString() : Caption::kCannotLock.arg(shown, SystemErrorText(error));
            return;
        }
        // The lock counts only while the name still leads to the locked file.
        if (IdentityAt(AFileName) == IdentityOf(handle.Get())) {
            m_handle = std::move(handle);
            m_state = State::Held;
            m_problem.clear();
            return;
        }
    }
    m_state = State::Unavailable;
    m_problem = Caption::kLockKeepsChanging.arg(shown);
}
