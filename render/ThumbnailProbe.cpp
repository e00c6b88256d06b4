/*
 * Turns a source's length into the thumbnail slider's range: ThumbnailProbedMaximum takes the
 * duration line from an ffprobe run, and ThumbnailSliderMaximum rounds and limits it.
 */
#include "render/ThumbnailProbe.h"

#include "base/Workspace.h"
#include "tools/LineList.h"
#include "tools/ToolRun.h"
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
    // Written as a negation so that NaN, which fails every comparison, gives 0 too.
    if (!(whole > 0))
        return 0;
    // Casting a double beyond int's range is undefined, so huge values and infinity become INT_MAX
    // before any cast.
    return whole >= double(INT_MAX) ? INT_MAX : int(whole);
}

int ThumbnailProbedMaximum(const ToolRun &ARun)
{
    return ThumbnailSliderMaximum(ParseProbeSeconds(ValueOf(ARun.lines, QStringLiteral("duration"))));
}

std::optional<double> ThumbnailKnownSeconds(const VideoEntry &AEntry)
{
    return AEntry.readable ? std::optional<double>(AEntry.seconds) : std::nullopt;
}
