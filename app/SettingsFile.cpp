#include "app/SettingsFile.h"

#include "tools/LineList.h"

#include <QFileInfo>

namespace SettingsFile {

static const QString kOutputFolderKey = QStringLiteral("outputfolder");

QString LoadOutputFolder(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    return ValueOf(ReadLinesFile(path), kOutputFolderKey);
}

void SaveOutputFolder(const QString &path, const QString &outputFolder)
{
    QStringList lines;
    if (!outputFolder.isEmpty())
        lines << kOutputFolderKey + u'=' + outputFolder;
    WriteLinesFile(path, lines);
}

} // namespace SettingsFile
