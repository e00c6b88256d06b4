#pragma once

#include "RenderSettings.h"
#include "WorkFolders.h"

#include <QString>

// The chosen overlay pictures are copied into TempDir under names that carry
// one tick of a millisecond clock, so a command keeps naming its own copies.

// Milliseconds of a monotonic clock, in decimal: read once per command.
QString TickText();

// "filter_<tick>.png", "frame_<tick>.png", "logo_<tick>.png".
QString TempPictureName(const QString &kind, const QString &tick);

// Copies the chosen filter, frame picture and logo from their libraries into
// TempDir, replacing an older copy of the same name. A copy that fails is
// left to ffmpeg to report, since the command names the file anyway.
void CopyOverlayPictures(const RenderSettings &settings, const WorkFolders &folders, const QString &tick);
