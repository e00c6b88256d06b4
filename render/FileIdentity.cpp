#include "render/FileIdentity.h"

#include "tools/FileStatus.h"

#include <QDir>
#include <QFileInfo>

QString FileIdentity(const QString &path)
{
    quint64 device = 0;
    quint64 inode = 0;
    if (FileNumbers(path, device, inode))
        return QStringLiteral("inode:%1:%2").arg(device).arg(inode);
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    // A folder that does not exist has no canonical path; its cleaned text is
    // the best that can be said about it.
    const QString base = folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder;
    return QStringLiteral("path:") + base + u'/' + info.fileName();
}
