#pragma once

#include <QString>

// The extension of a path from its last "." on, dot included; empty when the
// last path component has no ".".
QString FileExtension(const QString &path);

// The list's type column: the extension without its dot, letter case kept.
QString TypeText(const QString &path);

// Whether a dropped path is taken as a video: exactly the extensions mp4,
// mkv, avi and flv, in any letter case (cameras write CLIP.MP4).
bool IsVideoFileName(const QString &path);
