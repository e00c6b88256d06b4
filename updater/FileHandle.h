#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <sys/types.h>

// An open file descriptor the updater owns; closed when the owner goes.
// The download travels as one of these from its creation through its
// verification to the swap, so the file installed is the file verified.
class FileHandle
{
public:
    FileHandle() = default;
    explicit FileHandle(int AHandle) : m_handle(AHandle) {}
    ~FileHandle() { Reset(); }
    FileHandle(FileHandle &&AOther) noexcept : m_handle(AOther.Release()) {}
    FileHandle &operator=(FileHandle &&AOther) noexcept
    {
        if (this != &AOther)
            Reset(AOther.Release());
        return *this;
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    int Get() const { return m_handle; }
    bool IsOpen() const { return m_handle >= 0; }
    void Reset(int AHandle = -1);
    int Release()
    {
        const int handle = m_handle;
        m_handle = -1;
        return handle;
    }

private:
    int m_handle = -1;
};

// Which file a name or a descriptor stands for, whatever its path says.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

// The file the descriptor has open.
std::optional<FileIdentity> IdentityOf(int AHandle);
// The file at the path itself (a link is not followed).
std::optional<FileIdentity> IdentityAt(const QString &APath);
// The file or folder the path leads to (links followed).
std::optional<FileIdentity> IdentityBehind(const QString &APath);

// A read-only descriptor of the very file the handle has open (reopened
// through /proc/self/fd, so even a file whose name is gone), checked to be the
// same file; not open when that fails. A file that is to be run must have no
// descriptor open for writing left (the system refuses to start it).
FileHandle ReopenReadOnly(int AHandle);

// Writes every byte, resuming after interruptions and short writes; 0 when
// all are written, otherwise the errno of the failure (a write that makes
// no progress counts as a full disk).
int WriteAll(int AHandle, QByteArrayView AData);

// Removes the name only while it still names the given file, so a file that
// someone else has put there since is never removed.
void RemoveIfSame(const QString &APath, const FileIdentity &AIdentity);
