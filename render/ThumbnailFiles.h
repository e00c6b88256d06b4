#pragma once

#include <QByteArray>
#include <QString>

// File names of the thumbnail picker and the writing of a saved picture.

// The name proposed when saving: the source's name without folder and last
// extension, followed by ".jpg" (/v/clip.mov gives clip.jpg).
QString ThumbnailSaveName(const QString &AFileName);

// Where one grab is written: ATempDir + source name without its last
// extension + "_" + position + ".jpg" (clip_12.jpg).
QString ThumbnailTempFile(const QString &ATempDir, const QString &AFileName, int APosition);

// Writes the picture's bytes exactly as grabbed, replacing any file there.
// Throws KalvestaError when the file cannot be written.
void WriteThumbnailFile(const QString &APath, const QByteArray &APicture);
