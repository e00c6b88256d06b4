/*
 * Tests the address for blankness, then the updater's presence, before starting it detached; the
 * address is passed on as given, not trimmed.
 */
#include "app/UpdaterLaunch.h"

#include "tools/Text.h"

#include <QFileInfo>
#include <QProcess>

bool StartUpdater(const QString &programPath, const QString &manifestUrl)
{
    if (TrimBlanks(manifestUrl).isEmpty())
        return false;
    const QString updater = QFileInfo(programPath).absolutePath() + u'/' + QLatin1String(kUpdaterFileName);
    if (!QFileInfo(updater).isFile())
        return false;
    return QProcess::startDetached(updater, {QFileInfo(programPath).absoluteFilePath(), manifestUrl});
}
