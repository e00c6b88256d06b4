#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What a path names, asked of the file system by name only (stat, lstat,
// access) through FileNameBytes, so any name is found and nothing is ever
// opened: a FIFO or a device would block a reader or never end.
enum class PathKind {
    Missing,     // nothing there, or a link leading nowhere
    RegularFile, // a file, or a link to one
    Folder,
    Fifo,
    Device, // a character or block device
    Socket,
    LinkLoop,   // symbolic links that lead round in a circle (or too deep)
    NoAccess,   // a folder on the way may not be searched
    NotAFolder, // a part of the path before the last is a file
};

PathKind KindOf(const QString &path);

// Whether this user may read the file (as access(2) tells it).
bool IsReadable(const QString &path);

// Whether the name exists, following links (a dangling link does not).
bool PathExists(const QString &path);

// The size of the file in bytes, -1 when there is none.
qint64 FileSize(const QString &path);

// The bytes this user may still write on the file system that holds the
// folder (statvfs: the blocks free to unprivileged users); -1 when it cannot
// be asked.
qint64 FreeBytes(const QString &folder);

// The file's device and inode; false when there is no file.
bool FileNumbers(const QString &path, quint64 &device, quint64 &inode);

// Whether the file's mode lets its owner write it and this user may write
// it (the superuser may write any file, but one its owner made read-only is
// still read-only).
bool IsWritableFile(const QString &path);

// The names a folder holds ("." and ".." left out), read as bytes and made
// text by FileNameFromBytes, so none is lost or left out; empty when the
// folder cannot be listed.
QStringList FolderEntries(const QString &folder);

// When a regular file was last written (seconds since the epoch), asked of
// the name itself (lstat): none for a link, a folder or anything else.
std::optional<qint64> PlainFileWritten(const QString &path);

// The path made whole against the current folder and cleaned ("." and ".."
// resolved as text), without the round trip through Qt's lossy file names
// that QFileInfo::absoluteFilePath makes. An empty path stays empty.
QString AbsolutePath(const QString &path);

// The path a name decoded by Qt stands for: Qt's own listings and the
// platform's file dialogs give each byte that is not UTF-8 as U+FFFD. Each
// part of the path that does not exist as written is looked up in a listing
// of its folder read as bytes, and taken when exactly one name there decodes
// to it; a path that exists, or cannot be told apart, comes back unchanged.
QString LosslessPath(const QString &path);
