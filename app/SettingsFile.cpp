/*
 * Keeps three choices as key=value lines, with the same key constants for loading and saving.
 */
#include "app/SettingsFile.h"

#include "tools/LineList.h"

#include <QFileInfo>
#include <utility>

namespace SettingsFile {

static const QString kOutputFolderKey = QStringLiteral("outputfolder");
static const QString kStartPresetKey = QStringLiteral("startpreset");
static const QString kParallelJobsKey = QStringLiteral("paralleljobs");

static QString LoadValue(const QString &path, const QString &key)
{
    // A file that does not exist yet counts as no value, so a first run does not reach the read.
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

QString LoadParallelJobs(const QString &path)
{
    return LoadValue(path, kParallelJobsKey);
}

void Save(const QString &path, const QString &outputFolder, const QString &startPreset,
          const QString &parallelJobs)
{
    QStringList lines;
    // The first pair names its type for the bare braces after it. With folder "/v", no preset and
    // jobs "2", the file gets "outputfolder=/v" and "paralleljobs=2"; the old preset line is gone,
    // since the whole file is replaced.
    for (const auto &[key, value] : {std::pair{kOutputFolderKey, outputFolder},
                                     {kStartPresetKey, startPreset},
                                     {kParallelJobsKey, parallelJobs}}) {
        if (!value.isEmpty())
            lines << key + u'=' + value;
    }
    WriteLinesFile(path, lines);
}

void SaveOutputFolder(const QString &path, const QString &outputFolder)
{
    Save(path, outputFolder, QString(), QString());
}

} // namespace SettingsFile
