#include "videolist/VideoFileName.h"

#include <QStringList>

QString FileExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype separator = path.lastIndexOf(u'/');
    if (dot < 0 || dot < separator)
        return {};
    return path.mid(dot);
}

QString TypeText(const QString &path)
{
    return FileExtension(path).mid(1);
}

bool IsVideoFileName(const QString &path)
{
    static const QStringList videoExtensions = {".mp4", ".mkv", ".avi", ".flv"};
    return videoExtensions.contains(FileExtension(path), Qt::CaseInsensitive);
}
