#pragma once

#include "encoding/RenderSettings.h"

#include <QString>
#include <QStringList>

// The intro and outro libraries are folders of video clips, kept as the
// picture libraries are (assets/PictureLibrary.h): the folder's content is the
// library, an item's text the file name without its last extension. A clip
// may be of any kind the video list takes.

// The kinds of file a clip library keeps: those the video list takes.
const QStringList &ClipExtensions();

// "Yok", then the names of the folder's clips.
QStringList ClipListItems(const QString &ADirectory);

// The file a listed clip stands for.
QString ClipFilePath(const QString &ADirectory, const QString &name);

// The chosen intro's and outro's files; empty for "Yok" (or no choice).
QString ChosenIntroPath(const RenderSettings &settings, const QString &introDir);
QString ChosenOutroPath(const RenderSettings &settings, const QString &outroDir);
