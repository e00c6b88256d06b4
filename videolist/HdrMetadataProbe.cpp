/*
 * Reads HDR mastering and light level data from ffprobe's JSON into HdrMetadata. ReadHdrMetadata
 * works on any side data list; AddFirstFrameHdrMetadata runs ffprobe on an entry's first frame to
 * get such a list when the entry is HDR but has no metadata yet.
 */
#include "videolist/HdrMetadataProbe.h"

#include "base/Workspace.h"
#include "tools/ToolRunner.h"
#include "videolist/ProbeStreams.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Accepts a ratio written as text, such as "34000/50000" for 0.68, and falls back to a plain
// number. A missing key gives 0, which ReadMastering's final check treats as absent.
double Fraction(const QJsonObject &side, const char *key)
{
    const QJsonValue value = side.value(QLatin1String(key));
    if (const Rational rational = ParseRational(value.toString()); rational.IsKnown())
        return rational.Value();
    return ProbeNumber(value).value_or(0);
}

// The range is checked before the cast, since converting a double that does not fit an int is
// undefined. 1000 stays 1000; a negative value or 1000000 becomes 0, the same as a missing one.
int Level(const QJsonObject &side, const char *key)
{
    const double value = ProbeNumber(side.value(QLatin1String(key))).value_or(0);
    return value > 0 && value < 1e6 ? static_cast<int>(value) : 0;
}

bool IsType(const QJsonObject &side, const char *type)
{
    return side.value(QStringLiteral("side_data_type")).toString() == QLatin1String(type);
}

void ReadMastering(const QJsonObject &side, HdrMetadata &metadata)
{
    metadata.redX = Fraction(side, "red_x");
    metadata.redY = Fraction(side, "red_y");
    metadata.greenX = Fraction(side, "green_x");
    metadata.greenY = Fraction(side, "green_y");
    metadata.blueX = Fraction(side, "blue_x");
    metadata.blueY = Fraction(side, "blue_y");
    metadata.whiteX = Fraction(side, "white_point_x");
    metadata.whiteY = Fraction(side, "white_point_y");
    metadata.maxLuminance = Fraction(side, "max_luminance");
    metadata.minLuminance = Fraction(side, "min_luminance");
    // A display without primaries or a peak is no description at all.
    metadata.mastering =
        metadata.redX > 0 && metadata.greenY > 0 && metadata.whiteX > 0 && metadata.maxLuminance > 0;
}

} // namespace

// Side data of other types is skipped, and if a type occurs twice the later one overwrites the
// earlier.
HdrMetadata ReadHdrMetadata(const QJsonArray &sideData)
{
    HdrMetadata metadata;
    for (const QJsonValue &value : sideData) {
        const QJsonObject side = value.toObject();
        if (IsType(side, "Mastering display metadata")) {
            ReadMastering(side, metadata);
        } else if (IsType(side, "Content light level metadata")) {
            metadata.maxContent = Level(side, "max_content");
            metadata.maxAverage = Level(side, "max_average");
        }
    }
    return metadata;
}

void AddFirstFrameHdrMetadata(const Workspace &ws, VideoEntry &entry)
{
    // Leaves early so that the tool is started only for HDR entries that still lack the data.
    if (!entry.colour.IsHdr() || !entry.colour.hdrMetadata.IsEmpty())
        return;
    ToolCommand command;
    command.program = ws.ToolPath(ws.tools.FFProbe);
    // The interval "%+#1" stops reading after one packet, so ffprobe does not go through the whole
    // video; v:0 picks the first video stream.
    command.arguments = {entry.Caption,     "-v",  "quiet",           "-of",  "json",
                         "-select_streams", "v:0", "-read_intervals", "%+#1", "-show_frames"};
    const ToolRun run = RunToolAndWait(command, ws.folders.WorkDir);
    // Output that is not JSON parses to an empty document, so there are no frames and the entry
    // stays as it was.
    const QJsonObject document = QJsonDocument::fromJson(run.lines.join(u'\n').toUtf8()).object();
    const QJsonArray frames = document.value(QStringLiteral("frames")).toArray();
    if (!frames.isEmpty())
        entry.colour.hdrMetadata =
            ReadHdrMetadata(frames.first().toObject().value(QStringLiteral("side_data_list")).toArray());
}

// The entries are probed one after another, each call waiting for its tool run to end.
void AddFirstFrameHdrMetadata(const Workspace &ws, QList<VideoEntry> &entries)
{
    for (VideoEntry &entry : entries)
        AddFirstFrameHdrMetadata(ws, entry);
}
