#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The file version a.b.c.d an executable carries in its version note.
struct FileVersion
{
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
};

// Reads the version note through the file's ELF section headers (or, when it
// has none, its program headers), so the same bytes lying anywhere else in the
// file are never mistaken for it. Throws KalvestaError naming the file and the
// reason when the file cannot be read or carries no version note.
FileVersion ReadFileVersion(const QString &AFileName);

// The version note of an executable's bytes, read the same way; nullopt
// when they are no ELF file or carry none.
std::optional<FileVersion> VersionInBytes(const QByteArray &ABytes);

// The build number d of the file version a.b.c.d (0 to 65535).
int GetFileBuildNumber(const QString &AFileName);
