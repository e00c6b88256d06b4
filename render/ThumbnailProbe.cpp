#include "render/ThumbnailProbe.h"

#include "base/Workspace.h"
#include "tools/LineList.h"
#include "tools/ToolRunner.h"
#include "videolist/MediaProbe.h"

#include <climits>
#include <cmath>

ToolCommand ThumbnailProbeCommand(const Workspace &AWorkspace, const QString &AFileName)
{
    return ToolCommand{AWorkspace.ToolPath(AWorkspace.tools.FFProbe),
                       {AFileName, QStringLiteral("-v"), QStringLiteral("quiet"),
                        QStringLiteral("-show_entries"), QStringLiteral("format=duration,size")},
                       {},
                       {}};
}

int ThumbnailSliderMaximum(double ASeconds)
{
    // nearbyint follows the default rounding mode, which rounds a half to even;
    // the program never changes that mode.
    const double whole = std::nearbyint(ASeconds);
    if (!(whole > 0))
        return 0;
    return whole >= double(INT_MAX) ? INT_MAX : int(whole);
}

int ProbeThumbnailMaximum(const Workspace &AWorkspace, const QString &AFileName)
{
    const ToolRun run =
        RunToolAndWait(ThumbnailProbeCommand(AWorkspace, AFileName), AWorkspace.folders.WorkDir);
    return ThumbnailSliderMaximum(ParseProbeSeconds(ValueOf(run.lines, QStringLiteral("duration"))));
}

int ThumbnailMaximum(const Workspace &AWorkspace, const QString &AFileName,
                     std::optional<double> AKnownSeconds)
{
    if (!AKnownSeconds)
        return ProbeThumbnailMaximum(AWorkspace, AFileName);
    return ThumbnailSliderMaximum(*AKnownSeconds);
}

std::optional<double> ThumbnailKnownSeconds(const VideoEntry &AEntry)
{
    return AEntry.readable ? std::optional<double>(AEntry.seconds) : std::nullopt;
}
