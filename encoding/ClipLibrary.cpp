/*
 * Lists intro and outro clips and turns a chosen one into its file path, passing the video list's
 * extensions to the shared library functions.
 */
#include "encoding/ClipLibrary.h"

#include "assets/PictureLibrary.h"
#include "videolist/VideoFileName.h"

namespace {
QString ChosenPath(int index, const QString &name, const QString &folder)
{
    // Index 0 is the "Yok" that ClipListItems puts first, so only a higher index has a file; the
    // path comes from the name, not the position.
    return index > 0 ? ClipFilePath(folder, name) : QString();
}
} // namespace

const QStringList &ClipExtensions()
{
    return VideoExtensions();
}

QStringList ClipListItems(const QString &ADirectory)
{
    return QStringList{NoPictureItem()} + LibraryFileNames(ADirectory, ClipExtensions());
}

QString ClipFilePath(const QString &ADirectory, const QString &name)
{
    return LibraryFilePath(ADirectory, name, ClipExtensions());
}

QString ChosenIntroPath(const RenderSettings &settings, const QString &introDir)
{
    return ChosenPath(settings.cbIntro, settings.cbIntroText, introDir);
}

QString ChosenOutroPath(const RenderSettings &settings, const QString &outroDir)
{
    return ChosenPath(settings.cbOutro, settings.cbOutroText, outroDir);
}
