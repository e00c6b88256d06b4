// The lines of a tool's output do not depend on how the pipe cut it: the
// output fed in chunks gives the lines of the whole output decoded at once.
#include "fuzz/FuzzCheck.h"
#include "tools/LineKeeper.h"
#include "tools/LineList.h"

#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    std::vector<size_t> cuts;
    for (int count = input.ConsumeIntegralInRange(0, 16); count > 0; --count)
        cuts.push_back(input.ConsumeIntegralInRange<size_t>(0, 64));
    if (std::all_of(cuts.begin(), cuts.end(), [](size_t length) { return length == 0; }))
        cuts = {1};
    const std::string output = input.ConsumeRemainingBytesAsString();

    LineKeeper whole;
    whole.appendBytes(QByteArrayView(output.data(), qsizetype(output.size())));

    LineKeeper chunked;
    size_t from = 0;
    for (size_t next = 0; from < output.size(); ++next) {
        const size_t taken = std::min(cuts[next % cuts.size()], output.size() - from);
        chunked.appendBytes(QByteArrayView(output.data() + from, qsizetype(taken)));
        from += taken;
    }

    const QStringList lines = whole.lines();
    FUZZ_CHECK(chunked.lines() == lines);
    FUZZ_CHECK(whole.lineCount() == lines.size());

    // Decoded at once with zero bytes dropped, the text splits into the same lines.
    QByteArray withoutZeros(output.data(), qsizetype(output.size()));
    withoutZeros.removeIf([](char byte) { return byte == '\0'; });
    FUZZ_CHECK(SplitLines(QString::fromUtf8(withoutZeros)) == lines);
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
    return 0;
}
