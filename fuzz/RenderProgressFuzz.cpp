// Progress parsing does not depend on how the pipe cut ffmpeg's output: the
// text fed in chunks gives the expected length, percentage and last output
// time of the whole.
#include "fuzz/FuzzCheck.h"
#include "render/RenderProgress.h"

#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int timeStart = input.ConsumeIntegral<int>();
    const int timeEnd = input.ConsumeIntegral<int>();
    const int videoSpeed = input.ConsumeIntegralInRange(5, 200);
    std::vector<qsizetype> cuts;
    // At least one cut of at least one unit is drawn, even from empty input, so the modulo below
    // never divides by zero and each round advances.
    for (int count = input.ConsumeIntegralInRange(1, 16); count > 0; --count)
        cuts.push_back(input.ConsumeIntegralInRange<qsizetype>(1, 64));
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    // Decoded before cutting, so a chunk can split a surrogate pair but not a UTF-8 sequence.
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));

    RenderProgress whole(timeStart, timeEnd, videoSpeed);
    whole.Append(text);

    RenderProgress chunked(timeStart, timeEnd, videoSpeed);
    qsizetype from = 0;
    for (size_t next = 0; from < text.size(); ++next) {
        // The cuts repeat until the text is used up: lengths 3 and 5 over 10 units give chunks of
        // 3, 5 and 2.
        const qsizetype taken = std::min(cuts[next % cuts.size()], text.size() - from);
        chunked.Append(QStringView(text).mid(from, taken));
        from += taken;
    }

    // Compared only after the last chunk; the states in between may differ.
    FUZZ_CHECK(chunked.Expected() == whole.Expected());
    FUZZ_CHECK(chunked.HasPercent() == whole.HasPercent());
    FUZZ_CHECK(chunked.Percent() == whole.Percent());
    FUZZ_CHECK(chunked.PercentText() == whole.PercentText());
    FUZZ_CHECK(chunked.ExactExpected() == whole.ExactExpected());
    FUZZ_CHECK(chunked.LastTime() == whole.LastTime());
    return 0;
}
