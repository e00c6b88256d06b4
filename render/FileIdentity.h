#pragma once

#include <QString>

// What makes two paths the same file, whatever their texts say: the device
// and inode of a file that exists, else the canonical path of its folder plus
// its name. A trailing "/", a "..", a symbolic link or a hard link all lead to
// the same identity, where comparing path texts would see different files.
QString FileIdentity(const QString &path);
