#include "app/OutputFolderPath.h"

#include "tools/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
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
        return QUrl(path).toLocalFile();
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
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    if (info.isDir())
        return {OutputFolderPath::Kind::Folder, clean};
    if (info.exists() || info.isSymLink())
        return {OutputFolderPath::Kind::NotAFolder, clean};
    return {OutputFolderPath::Kind::Missing, clean};
}

QString MakeOutputFolder(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()), error);
    if (!error && QFileInfo(path).isDir())
        return {};
    const QString cause = error ? QString::fromStdString(error.message()) : QString();
    return Caption::cannotMake.arg(path, cause);
}
