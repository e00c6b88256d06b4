/*
 * Turns typed text into a path with a kind, and makes the folder when asked. The text is expanded
 * first, then tested for being absolute, and only then looked up on disk. Reading changes nothing
 * on disk; MakeOutputFolder does.
 */
#include "app/OutputFolderPath.h"

#include "tools/FileNameCodec.h"
#include "tools/FileStatus.h"
#include "tools/Text.h"

#include <QDir>
#include <filesystem>
#include <system_error>

namespace {
namespace Caption {
const QString cannotMake = QStringLiteral("Klasör oluşturulamadı: %1\n%2");
} // namespace Caption

QString Expanded(const QString &typed)
{
    const QString path = TrimBlanks(typed);
    if (path.startsWith(QStringLiteral("file://")))
        return PathFromFileUrl(FileNameBytes(path));
    // With the home folder /home/u, "~/Video" becomes "/home/u/Video" and "~" alone "/home/u";
    // "~x/Video" stays as typed and ends as NotAbsolute.
    if (path == u'~' || path.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}
} // namespace

OutputFolderPath ReadOutputFolderPath(const QString &typed)
{
    const QString path = Expanded(typed);
    if (path.isEmpty())
        return {};
    if (!QDir::isAbsolutePath(path))
        return {OutputFolderPath::Kind::NotAbsolute, path};
    const QString clean = AbsolutePath(path);
    switch (KindOf(clean)) {
    case PathKind::Folder:
        return {OutputFolderPath::Kind::Folder, clean};
    case PathKind::Missing:
        return {OutputFolderPath::Kind::Missing, clean};
    default:
        return {OutputFolderPath::Kind::NotAFolder, clean};
    }
}

QString MakeOutputFolder(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(FileNameBytes(path).toStdString()), error);
    if (!error && KindOf(path) == PathKind::Folder)
        return {};
    const QString cause = error ? QString::fromStdString(error.message()) : QString();
    // Both values go in with one arg call, so a "%2" inside the folder's name is not replaced by
    // the cause.
    return Caption::cannotMake.arg(path, cause);
}
