/*
 * Answers questions about paths with direct system calls, passing each QString through
 * FileNameBytes first so that escaped bytes reach the kernel as they were. Most queries share
 * Stat, which follows links, while PlainFileWritten asks about the link itself. LosslessPath works
 * on top of these queries: it walks a path from the root, tests each doubtful part with KindOf and
 * lets NameInFolder search the folder built so far.
 */
#include "tools/FileStatus.h"

#include "tools/FileNameCodec.h"

#include <QDir>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

bool Stat(const QString &path, struct stat &status)
{
    return ::stat(FileNameBytes(path).constData(), &status) == 0;
}

PathKind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return PathKind::RegularFile;
    if (S_ISDIR(mode))
        return PathKind::Folder;
    if (S_ISFIFO(mode))
        return PathKind::Fifo;
    if (S_ISSOCK(mode))
        return PathKind::Socket;
    // stat has already followed any link, so what remains here is a character or block device.
    return PathKind::Device;
}

} // namespace

PathKind KindOf(const QString &path)
{
    struct stat status = {};
    if (path.isEmpty())
        return PathKind::Missing;
    if (Stat(path, status))
        return KindOfMode(status.st_mode);
    // errno still holds the reason stat failed. ENOENT and every error not listed here come out as
    // Missing.
    switch (errno) {
    case ELOOP:
        return PathKind::LinkLoop;
    case EACCES:
        return PathKind::NoAccess;
    case ENOTDIR:
        return PathKind::NotAFolder;
    default:
        return PathKind::Missing;
    }
}

bool IsReadable(const QString &path)
{
    return ::access(FileNameBytes(path).constData(), R_OK) == 0;
}

bool PathExists(const QString &path)
{
    struct stat status = {};
    return !path.isEmpty() && Stat(path, status);
}

qint64 FileSize(const QString &path)
{
    struct stat status = {};
    // An empty regular file gives 0, so -1 stays distinct; a folder or a device gives -1 too.
    return Stat(path, status) && S_ISREG(status.st_mode) ? qint64(status.st_size) : -1;
}

qint64 FreeBytes(const QString &folder)
{
    struct statvfs space = {};
    if (::statvfs(FileNameBytes(folder).constData(), &space) != 0)
        return -1;
    // Widened before multiplying, so 2,000,000 blocks of 4096 bytes give 8,192,000,000 even where
    // the block count is a 32-bit type. The clamp below keeps a huge result from turning negative
    // and looking like the -1 of a failure.
    const unsigned long long bytes = static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
    return bytes > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<qint64>(bytes);
}

bool FileNumbers(const QString &path, quint64 &device, quint64 &inode)
{
    struct stat status = {};
    if (!Stat(path, status))
        return false;
    device = status.st_dev;
    inode = status.st_ino;
    return true;
}

bool IsWritableFile(const QString &path)
{
    struct stat status = {};
    return Stat(path, status) && S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) &&
           ::access(FileNameBytes(path).constData(), W_OK) == 0;
}

QStringList FolderEntries(const QString &folder)
{
    DIR *listing = ::opendir(FileNameBytes(folder).constData());
    if (!listing)
        return {};
    QStringList names;
    while (const dirent *item = ::readdir(listing)) {
        // The view borrows readdir's buffer, which the next call may overwrite; the QString made
        // from it owns its text.
        const QByteArrayView bytes(item->d_name);
        if (bytes != "." && bytes != "..")
            names << FileNameFromBytes(bytes);
    }
    ::closedir(listing);
    return names;
}

std::optional<qint64> PlainFileWritten(const QString &path)
{
    struct stat status = {};
    if (::lstat(FileNameBytes(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return qint64(status.st_mtim.tv_sec);
}

QString AbsolutePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(u'/'))
        return QDir::cleanPath(path);
    // A current folder longer than this buffer makes getcwd fail, and Qt's own lossy answer is
    // used instead.
    QByteArray folder(PATH_MAX, '\0');
    if (::getcwd(folder.data(), folder.size()) == nullptr)
        return QDir::cleanPath(QDir::currentPath() + u'/' + path);
    return QDir::cleanPath(FileNameFromBytes(folder.constData()) + u'/' + path);
}

namespace {

// The one name in folder that Qt decodes as lossyName, empty when there is
// none or more than one.
QString NameInFolder(const QString &folder, const QString &lossyName)
{
    DIR *listing = ::opendir(FileNameBytes(folder.isEmpty() ? QStringLiteral("/") : folder).constData());
    if (!listing)
        return {};
    QString found;
    int matches = 0;
    while (const dirent *item = ::readdir(listing)) {
        const QByteArray bytes(item->d_name);
        // Names ending in the bytes FE and FF both decode to the same U+FFFD, so matches reaches 2
        // and the result is empty rather than a guess.
        if (QString::fromUtf8(bytes) == lossyName && ++matches == 1)
            found = FileNameFromBytes(bytes);
    }
    ::closedir(listing);
    return matches == 1 ? found : QString();
}

} // namespace

QString LosslessPath(const QString &path)
{
    if (!path.contains(QChar::ReplacementCharacter) || PathExists(path) || !path.startsWith(u'/'))
        return path;
    QString whole;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        const QString next = whole + u'/' + part;
        // Only a Missing part is looked up. In "/tmp/x" followed by U+FFFD, "tmp" is kept as
        // written, and the last part becomes "x" plus U+DCFF if the folder holds x with the byte
        // FF.
        if (!part.contains(QChar::ReplacementCharacter) || KindOf(next) != PathKind::Missing) {
            whole = next;
            continue;
        }
        const QString found = NameInFolder(whole, part);
        // One part without a unique match gives up the whole rebuild, so a half-converted path
        // never comes back.
        if (found.isEmpty())
            return path;
        whole += u'/' + found;
    }
    return whole;
}
