#include "app/SettingsFile.h"

#include "tools/LineList.h"

#include <QFileInfo>

namespace SettingsFile {

static const QString kOutputFolderKey = QStringLiteral("outputfolder");
static const QString kStartPresetKey = QStringLiteral("startpreset");

static QString LoadValue(const QString &path, const QString &key)
{
    if (!QFileInfo::exists(path))
        return {};
    return ValueOf(ReadLinesFile(path), key);
}

QString LoadOutputFolder(const QString &path)
{
    return LoadValue(path, kOutputFolderKey);
}

QString LoadStartPreset(const QString &path)
{
    return LoadValue(path, kStartPresetKey);
}

void Save(const QString &path, const QString &outputFolder, const QString &startPreset)
{
    QStringList lines;
    if (!outputFolder.isEmpty())
        lines << kOutputFolderKey + u'=' + outputFolder;
    if (!startPreset.isEmpty())
        lines << kStartPresetKey + u'=' + startPreset;
    WriteLinesFile(path, lines);
}

void SaveOutputFolder(const QString &path, const QString &outputFolder)
{
    Save(path, outputFolder, QString());
}

} // namespace SettingsFile
