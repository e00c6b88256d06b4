// How the progress parsing scales with the length of a job: a recorded-style
// log of ffmpeg's console output (a report every half second of output) of
// 30 minutes to two hours, fed in chunks as the tool runner delivers them. A
// call must cost in proportion to its chunk, so the whole log is linear.
#include "render/RenderProgress.h"

#include <benchmark/benchmark.h>

namespace {

QString clockText(int halfSeconds)
{
    const int seconds = halfSeconds / 2;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(seconds / 3600, 2, 10, QChar('0'))
        .arg(seconds / 60 % 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'))
        .arg(halfSeconds % 2 ? 50 : 0, 2, 10, QChar('0'));
}

QString consoleLog(int minutes)
{
    QString text = QStringLiteral("ffmpeg version 5.1.6 Copyright (c) 2000-2024 the FFmpeg developers\r\n"
                                  "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '/in/film.mp4':\r\n"
                                  "  Duration: %1, start: 0.000000, bitrate: 1200 kb/s\r\n"
                                  "Press [q] to stop, [?] for help\r\n")
                       .arg(clockText(minutes * 120));
    for (int half = 1; half <= minutes * 120; ++half)
        text +=
            QStringLiteral("frame=%1 fps= 50 q=28.0 size=  %2kB time=%3 bitrate=1677.7kbits/s speed=2.0x\r")
                .arg(half * 12, 6)
                .arg(half * 105, 8)
                .arg(clockText(half));
    return text;
}

// Feeds the log in chunks of the size the tool runner reads.
void feedLog(benchmark::State &state, const QString &log)
{
    constexpr qsizetype chunk = 255;
    for (auto _ : state) {
        RenderProgress progress(0, 0, 100);
        for (qsizetype at = 0; at < log.size(); at += chunk)
            progress.Append(QStringView(log).mid(at, chunk));
        benchmark::DoNotOptimize(progress.Percent());
    }
    state.SetBytesProcessed(state.iterations() * log.size() * qsizetype(sizeof(QChar)));
    state.SetComplexityN(log.size());
}

void BM_RenderProgress(benchmark::State &state)
{
    feedLog(state, consoleLog(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_RenderProgress)
    ->DenseRange(30, 120, 30)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The same reports on one line that never ends (blanks where ffmpeg puts CR),
// once with a duration first and once with none, when every chunk looks for
// it again: still linear, as no search goes back over what it has seen.
void BM_RenderProgressOneLine(benchmark::State &state, bool withDuration)
{
    QString log = consoleLog(static_cast<int>(state.range(0)));
    log.replace(u'\r', u' ').replace(u'\n', u' ');
    if (!withDuration)
        log.replace(QStringLiteral("Duration: "), QStringLiteral("Length: "));
    feedLog(state, log);
}
BENCHMARK_CAPTURE(BM_RenderProgressOneLine, reports, true)
    ->DenseRange(30, 120, 30)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderProgressOneLine, no_duration, false)
    ->DenseRange(30, 120, 30)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
