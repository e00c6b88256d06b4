// ffprobe's JSON output, whatever it holds, gives an entry whose typed values
// stay in their ranges and whose texts read back: the duration text turns
// into the seconds it was made from, the size text is the viewer's size. A
// stream comes only from an object of the "streams" array, never from the
// text of a tag.
#include "fuzz/FuzzCheck.h"
#include "tools/LineKeeper.h"
#include "tools/ToolRunner.h"
#include "videolist/MediaProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {
// The audio streams the document holds as objects of its "streams" array.
qsizetype AudioObjects(const QStringList &lines)
{
    const QJsonArray streams = QJsonDocument::fromJson(lines.join(u'\n').toUtf8())
                                   .object()
                                   .value(QStringLiteral("streams"))
                                   .toArray();
    return std::count_if(streams.begin(), streams.end(), [](const QJsonValue &stream) {
        return stream.toObject()
                   .value(QStringLiteral("codec_type"))
                   .toString()
                   .trimmed()
                   .compare(QLatin1String("audio"), Qt::CaseInsensitive) == 0;
    });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LineKeeper output;
    output.appendBytes(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    ToolRun run;
    run.started = true;
    run.exitCode = 0;
    run.lines = output.lines();
    // A name with no file behind it: the size comes from the output or not at all.
    const VideoEntry entry = EntryFromProbe(QStringLiteral("/nonexistent/fuzz.mp4"), run);

    FUZZ_CHECK(std::isfinite(entry.seconds) && entry.seconds >= 0);
    FUZZ_CHECK(std::isfinite(entry.containerStart) && std::isfinite(entry.videoStart));
    FUZZ_CHECK(entry.containerSeconds >= 0 && entry.videoSeconds >= 0 && entry.videoFrames >= -1);
    FUZZ_CHECK(DurationToSeconds(DurationText(entry.seconds)) == WholeSeconds(entry.seconds));
    const QString sizeText = SizeText(entry.bytes);
    FUZZ_CHECK(sizeText.isEmpty() || sizeText.endsWith(QStringLiteral("B")));
    FUZZ_CHECK(entry.width >= 0 && entry.height >= 0);
    FUZZ_CHECK(entry.rotation == 0 || entry.rotation == 90 || entry.rotation == 180 || entry.rotation == 270);
    FUZZ_CHECK(entry.frameRate.IsKnown() || entry.frameRate == Rational{});
    FUZZ_CHECK(entry.sampleAspect.IsKnown() || entry.sampleAspect == Rational{});
    FUZZ_CHECK(entry.audioStreams.size() == AudioObjects(run.lines));

    const bool sized = entry.width > 0 && entry.height > 0;
    const QString resolution =
        sized ? QString::number(entry.DisplayWidth()) + u'x' + QString::number(entry.DisplayHeight())
              : QStringLiteral("x");
    FUZZ_CHECK(ResolutionText(entry) == resolution);
    return 0;
}
