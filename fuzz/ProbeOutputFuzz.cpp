// ffprobe's output, whatever it holds, gives list texts that read back: the
// duration text turns into the seconds it was made from.
#include "fuzz/FuzzCheck.h"
#include "tools/LineKeeper.h"
#include "tools/LineList.h"
#include "videolist/MediaProbe.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LineKeeper output;
    output.appendBytes(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QStringList lines = output.lines();

    const double seconds = ParseProbeSeconds(ValueOf(lines, QStringLiteral("duration")));
    FUZZ_CHECK(std::isfinite(seconds) && seconds >= 0);
    const QString duration = DurationText(seconds);
    FUZZ_CHECK(DurationToSeconds(duration) == static_cast<qint64>(std::nearbyint(seconds)));

    bool ok = false;
    const qint64 bytes = ValueOf(lines, QStringLiteral("size")).toLongLong(&ok);
    const QString sizeText = SizeText(ok ? bytes : -1);
    FUZZ_CHECK(sizeText.isEmpty() || sizeText.endsWith(QStringLiteral("B")));

    const QString width = ValueOf(lines, QStringLiteral("width"));
    const QString height = ValueOf(lines, QStringLiteral("height"));
    FUZZ_CHECK(ResolutionText(width, height).size() == width.size() + height.size() + 1);
    return 0;
}
