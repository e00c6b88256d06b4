#include "OverlayPictures.h"

#include "FilterGraph.h"
#include "PictureLibrary.h"

#include <QFile>
#include <chrono>

QString TickText()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

QString TempPictureName(const QString &kind, const QString &tick)
{
    return kind + u'_' + tick + QStringLiteral(".png");
}

static void ReplaceCopy(const QString &source, const QString &target)
{
    if (!QFile::exists(source))
        return;
    QFile::remove(target);
    QFile::copy(source, target);
}

void CopyOverlayPictures(const RenderSettings &settings, const WorkFolders &folders, const QString &tick)
{
    if (FilterChosen(settings))
        ReplaceCopy(PictureFilePath(folders.FilterDir, settings.cbFilterText),
                    folders.TempDir + TempPictureName(QStringLiteral("filter"), tick));
    if (FramePictureChosen(settings))
        ReplaceCopy(PictureFilePath(folders.FrameDir, settings.cbFrameText),
                    folders.TempDir + TempPictureName(QStringLiteral("frame"), tick));
    if (LogoChosen(settings))
        ReplaceCopy(PictureFilePath(folders.LogoDir, settings.cbLogoText),
                    folders.TempDir + TempPictureName(QStringLiteral("logo"), tick));
}
