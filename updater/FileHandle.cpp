/*
 * Wraps raw POSIX descriptors and tells files apart by device and inode instead of by name. The
 * three identity lookups differ in the stat call they use and give nullopt when it fails.
 * ReopenReadOnly and RemoveIfSame compare such identities before they hand out a descriptor or
 * unlink a name.
 */
#include "updater/FileHandle.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileIdentity IdentityFrom(const struct stat &status)
{
    return {status.st_dev, status.st_ino};
}

} // namespace

void FileHandle::Reset(int AHandle)
{
    // A negative value means nothing is held, so the destructor closes nothing after Release() has
    // left -1 behind.
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = AHandle;
}

std::optional<FileIdentity> IdentityOf(int AHandle)
{
    struct stat status
    {
    };
    if (::fstat(AHandle, &status) != 0)
        return std::nullopt;
    return IdentityFrom(status);
}

std::optional<FileIdentity> IdentityAt(const QString &APath)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(APath).constData(), &status) != 0)
        return std::nullopt;
    return IdentityFrom(status);
}

std::optional<FileIdentity> IdentityBehind(const QString &APath)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(APath).constData(), &status) != 0)
        return std::nullopt;
    return IdentityFrom(status);
}

FileHandle ReopenReadOnly(int AHandle)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(AHandle);
    FileHandle reopened(::open(self.constData(), O_RDONLY | O_CLOEXEC));
    if (reopened.IsOpen() && IdentityOf(reopened.Get()) != IdentityOf(AHandle))
        reopened.Reset();
    return reopened;
}

int WriteAll(int AHandle, QByteArrayView AData)
{
    const char *at = AData.data();
    qsizetype left = AData.size();
    while (left > 0) {
        const ssize_t written = ::write(AHandle, at, size_t(left));
        // An interrupted call has written nothing, so the same range is tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        at += written;
        left -= written;
    }
    return 0;
}

void RemoveIfSame(const QString &APath, const FileIdentity &AIdentity)
{
    // A name that is gone gives nullopt, which equals no identity, so nothing is unlinked.
    if (IdentityAt(APath) == AIdentity)
        ::unlink(QFile::encodeName(APath).constData());
}
