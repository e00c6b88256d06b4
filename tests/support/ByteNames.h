#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Files whose names are not UTF-8, which QFile cannot name and QDir neither
// lists nor removes: made and removed by their bytes.

// Makes an empty file; false when it could not be made.
bool TouchBytes(const QByteArray &path);

// Removes the folder with everything below it, any name and any mode.
void RemoveTree(const QString &folder);

// A temporary folder that is removed whole, whatever names it holds.
class ByteNamedFolder
{
public:
    ByteNamedFolder() = default;
    ByteNamedFolder(const ByteNamedFolder &) = delete;
    ByteNamedFolder &operator=(const ByteNamedFolder &) = delete;
    ~ByteNamedFolder() { RemoveTree(m_dir.path()); }

    QString path() const { return m_dir.path(); }
    // The folder's bytes, for names built by their bytes.
    QByteArray bytes() const;

private:
    QTemporaryDir m_dir;
};
