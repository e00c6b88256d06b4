#include "videolist/VideoFileName.h"

#include "videolist/SourceFile.h"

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

const QStringList &VideoExtensions()
{
    static const QStringList extensions = {"mp4",  "mkv", "avi", "flv",  "mov", "m4v", "3gp", "webm", "mts",
                                           "m2ts", "ts",  "mpg", "mpeg", "vob", "wmv", "asf", "ogv",  "mxf"};
    return extensions;
}

bool IsVideoFileName(const QString &path)
{
    const QString extension = FileExtension(path);
    return extension.size() > 1 && VideoExtensions().contains(extension.mid(1), Qt::CaseInsensitive);
}

QString AnyCasePattern(const QString &extension)
{
    QString pattern = QStringLiteral("*.");
    for (const QChar c : extension) {
        if (c.toLower() == c.toUpper())
            pattern += c;
        else
            pattern += u'[' + c.toLower() + c.toUpper() + u']';
    }
    return pattern;
}

SortedPaths SortVideoPaths(const QStringList &paths)
{
    SortedPaths sorted;
    for (const QString &path : paths) {
        const PathKind kind = KindOf(path);
        if (IsMissingSource(kind))
            sorted.missing << path;
        else if (kind != PathKind::RegularFile)
            sorted.unusable.append({path, SourceFileProblem(path, kind)});
        else if (!IsVideoFileName(path))
            sorted.otherKinds << path;
        else
            sorted.videos << path;
    }
    return sorted;
}
