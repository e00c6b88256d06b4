// How the runner's line keeping scales with the amount of output: ffmpeg
// prints a progress line about every half second, so a two-hour encode
// produces megabytes. The cost per byte must stay flat.
#include "tools/LineKeeper.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray progressOutput(qsizetype bytes)
{
    QByteArray text = "  Duration: 02:00:00.00, start: 0.000000, bitrate: 1200 kb/s\r\n";
    int second = 0;
    while (text.size() < bytes) {
        text += QStringLiteral(
                    "frame=%1 fps= 25 q=28.0 size=  %2kB time=%3:%4:%5.00 bitrate=1677.7kbits/s speed=1.0x\r")
                    .arg(second * 25, 5)
                    .arg(second * 210, 8)
                    .arg(second / 3600, 2, 10, QChar('0'))
                    .arg(second / 60 % 60, 2, 10, QChar('0'))
                    .arg(second % 60, 2, 10, QChar('0'))
                    .toLatin1();
        ++second;
    }
    text.truncate(bytes);
    return text;
}

// Feeds the output in pipe-sized chunks, as the runner receives it.
void BM_LineKeeper(benchmark::State &state)
{
    const QByteArray output = progressOutput(state.range(0));
    constexpr qsizetype chunk = 4096;
    for (auto _ : state) {
        LineKeeper keeper;
        for (qsizetype at = 0; at < output.size(); at += chunk)
            benchmark::DoNotOptimize(
                keeper.appendBytes(QByteArrayView(output).sliced(at, std::min(chunk, output.size() - at))));
        benchmark::DoNotOptimize(keeper.lineCount());
    }
    state.SetBytesProcessed(state.iterations() * output.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LineKeeper)
    ->RangeMultiplier(2)
    ->Range(1 << 20, 10 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
