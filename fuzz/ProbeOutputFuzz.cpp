// ffprobe's output, whatever it holds, gives an entry whose typed values stay
// in their ranges and whose texts read back: the duration text turns into
// the seconds it was made from, the size text is the viewer's size.
#include "fuzz/FuzzCheck.h"
#include "tools/LineKeeper.h"
#include "tools/ToolRunner.h"
#include "videolist/MediaProbe.h"

#include <cmath>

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
    FUZZ_CHECK(DurationToSeconds(entry.durationText) == WholeSeconds(entry.seconds));
    FUZZ_CHECK(entry.sizeText.isEmpty() || entry.sizeText.endsWith(QStringLiteral("B")));
    FUZZ_CHECK(entry.width >= 0 && entry.height >= 0);
    FUZZ_CHECK(entry.rotation == 0 || entry.rotation == 90 || entry.rotation == 180 || entry.rotation == 270);
    FUZZ_CHECK(entry.frameRate.IsKnown() || entry.frameRate == Rational{});
    FUZZ_CHECK(entry.sampleAspect.IsKnown() || entry.sampleAspect == Rational{});
    FUZZ_CHECK(entry.hasAudio == !entry.audioCodecs.isEmpty());
    FUZZ_CHECK(entry.audioCodec == entry.audioCodecs.value(0));

    const bool sized = entry.width > 0 && entry.height > 0;
    const QString resolution =
        sized ? QString::number(entry.DisplayWidth()) + u'x' + QString::number(entry.DisplayHeight())
              : QStringLiteral("x");
    FUZZ_CHECK(entry.resolutionText == resolution);
    return 0;
}
