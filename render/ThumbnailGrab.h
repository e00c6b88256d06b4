#pragma once

#include "tools/ToolCommand.h"

#include <QByteArray>
#include <QString>

struct Workspace;

// One frame of a source, taken by ffmpeg as a JPEG picture.

// ffmpeg writing the frame at APosition seconds of AFileName to ATempFile,
// over any file already there.
ToolCommand ThumbnailGrabCommand(const Workspace &AWorkspace, const QString &AFileName, int APosition,
                                 const QString &ATempFile);

// Grabs the frame into TempDir (ffmpeg runs in WorkDir while the application
// keeps handling events) and returns the picture's bytes; empty when ffmpeg
// left no picture, for example at a second past the end. The temporary file
// is gone afterwards whether or not a picture was made.
QByteArray GrabThumbnailFrame(const Workspace &AWorkspace, const QString &AFileName, int APosition);
