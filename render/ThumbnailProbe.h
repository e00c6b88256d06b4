#pragma once

#include "tools/ToolCommand.h"
#include "videolist/VideoEntry.h"

#include <QString>
#include <optional>

struct ToolRun;
struct Workspace;

// The thumbnail picker asks ffprobe once for the source's length; the slider
// then offers every whole second of it. The picker runs the command itself,
// without waiting, and reads the answer once ffprobe has ended.

// ffprobe printing the container's duration and size as name=value lines.
ToolCommand ThumbnailProbeCommand(const Workspace &AWorkspace, const QString &AFileName);

// The slider maximum for a duration: the nearest whole second, a half going
// to the even neighbour (10.5 gives 10, 11.5 gives 12). Never below 0.
int ThumbnailSliderMaximum(double ASeconds);

// The slider maximum from what the probe printed; 0 when the file has no
// usable duration (unreadable, missing, N/A) or ffprobe could not run.
int ThumbnailProbedMaximum(const ToolRun &ARun);

// The entry's probed seconds when its probe read the file, else none.
std::optional<double> ThumbnailKnownSeconds(const VideoEntry &AEntry);
