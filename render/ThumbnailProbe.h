#pragma once

#include "app/Workspace.h"
#include "tools/ToolCommand.h"
#include "videolist/VideoEntry.h"

#include <QString>
#include <optional>

// The thumbnail picker asks ffprobe once for the source's length; the slider
// then offers every whole second of it.

// ffprobe printing the container's duration and size as name=value lines.
ToolCommand ThumbnailProbeCommand(const Workspace &AWorkspace, const QString &AFileName);

// The slider maximum for a duration: the nearest whole second, a half going
// to the even neighbour (10.5 gives 10, 11.5 gives 12). Never below 0.
int ThumbnailSliderMaximum(double ASeconds);

// Runs the probe in WorkDir and returns the slider maximum; 0 when the file
// has no usable duration.
int ProbeThumbnailMaximum(const Workspace &AWorkspace, const QString &AFileName);

// The slider maximum from the list entry's probed seconds when there are
// some, else from a probe of the file.
int ThumbnailMaximum(const Workspace &AWorkspace, const QString &AFileName,
                     std::optional<double> AKnownSeconds);

// The entry's probed seconds when its probe read the file, else none.
std::optional<double> ThumbnailKnownSeconds(const VideoEntry &AEntry);
