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

// The picture ffmpeg left in ATempFile, once it has ended; empty when it left
// none, for example at a second past the end. The file is gone afterwards
// whether or not a picture was made.
QByteArray TakeGrabbedPicture(const QString &ATempFile);

// Grabs the frame into TempDir (ffmpeg runs in WorkDir) and waits for it: for
// one-shot callers without a window. The picker runs the command itself and
// reads the result with TakeGrabbedPicture once ffmpeg has ended.
QByteArray GrabThumbnailFrame(const Workspace &AWorkspace, const QString &AFileName, int APosition);
