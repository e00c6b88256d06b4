/*
 * Builds the settings in layers on one object: the file is read over the defaults, then the
 * assignments are applied to the result.
 */
#include "CliSettings.h"

#include "LineList.h"
#include "RenderSettingsText.h"
#include "Text.h"

#include <QFileInfo>

RenderSettings LoadCliSettings(const QString &settingsFile, const QStringList &assignments,
                               const WorkFolders &folders)
{
    const PictureItems items = LibraryPictureItems(folders);
    RenderSettings settings;
    if (!settingsFile.isEmpty()) {
        // isFile() is false for a folder too, so a folder gets the same error.
        if (!QFileInfo(settingsFile).isFile())
            throw KalvestaError(QStringLiteral("Ayar dosyası bulunamadı: ") + settingsFile);
        settings = ReadRenderSettings(ReadLinesFile(settingsFile), items, settings);
    }
    for (const QString &assignment : assignments)
        SetRenderSetting(settings, assignment, items);
    return settings;
}
