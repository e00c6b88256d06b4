#include "render/FileIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

QString FileIdentity(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return QStringLiteral("inode:%1:%2").arg(status.st_dev).arg(status.st_ino);
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    // A folder that does not exist has no canonical path; its cleaned text is
    // the best that can be said about it.
    const QString base = folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder;
    return QStringLiteral("path:") + base + u'/' + info.fileName();
}
