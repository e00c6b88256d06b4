// How long the window's event loop can be kept waiting while a render runs:
// renders a batch with four jobs at once through the job runner, as the
// render window does, while a 5 ms timer records how late each of its
// firings comes. Prints each run's median, 99th percentile and largest
// delay, and their medians over five runs. Target: 99th percentile below 50 ms.
#include "bench/BenchArea.h"
#include "bench/RunnerLoop.h"
#include "encoding/RenderSettings.h"
#include "render/RenderBatch.h"
#include "videolist/MediaProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {

constexpr int clipCount = 12;
constexpr int parallelJobs = 4;
constexpr int tickMs = 5;
constexpr int rounds = 5;

qint64 Percentile(const std::vector<qint64> &sorted, double share)
{
    if (sorted.empty())
        return 0;
    const size_t at = std::min(sorted.size() - 1, size_t(share * double(sorted.size())));
    return sorted[at];
}

qint64 Median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return Percentile(values, 0.5);
}

struct Latency
{
    qint64 runMs = 0;
    int succeeded = 0;
    size_t firings = 0;
    qint64 p50 = 0;
    qint64 p99 = 0;
    qint64 max = 0;
};

// One run of the batch, four jobs at once, while a timer records how late
// each of its firings comes.
Latency MeasureRun(const Workspace &ws, const QList<VideoEntry> &entries, const QString &output)
{
    const RenderBatch batch(ws, entries, RenderSettings(), output);
    RenderJobRunner runner(ws, batch, [](const QString &) { return true; });
    runner.SetParallelJobs(parallelJobs);
    std::vector<qint64> delays;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(tickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        delays.push_back(std::max<qint64>(0, now - last - tickMs));
        last = now;
    });
    clock.start();
    tick.start();
    RunUntilFinished(runner);
    Latency latency;
    latency.runMs = clock.elapsed();
    tick.stop();
    std::sort(delays.begin(), delays.end());
    latency.succeeded = runner.CountInState(RenderRow::State::Succeeded);
    latency.firings = delays.size();
    latency.p50 = Percentile(delays, 0.5);
    latency.p99 = Percentile(delays, 0.99);
    latency.max = delays.empty() ? 0 : delays.back();
    return latency;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    const Workspace ws = DeployedWorkspace(root.path());
    const QStringList clips = MakeClips(root.path(), clipCount, "320x240", 4);
    QList<VideoEntry> entries;
    for (const QString &clip : clips)
        entries << ProbeVideoFile(ws, clip);
    QTextStream out(stdout);
    std::vector<qint64> p50s, p99s, maxima;
    for (int round = 1; round <= rounds; ++round) {
        const QString output = root.path() + QStringLiteral("/out%1").arg(round);
        QDir().mkpath(output);
        const Latency latency = MeasureRun(ws, entries, output);
        p50s.push_back(latency.p50);
        p99s.push_back(latency.p99);
        maxima.push_back(latency.max);
        out << "  run " << round << ": " << latency.runMs << " ms, " << latency.succeeded << " of "
            << clipCount << " succeeded, " << latency.firings << " firings; delay p50 " << latency.p50
            << " ms, p99 " << latency.p99 << " ms, max " << latency.max << " ms\n";
        out.flush();
    }
    out << clipCount << " jobs of 4 s (320x240 -> 720p), " << parallelJobs << " at once, "
        << QThread::idealThreadCount() << " cores, a timer every " << tickMs << " ms, medians of " << rounds
        << " runs: delay p50 " << Median(p50s) << " ms, p99 " << Median(p99s) << " ms, max " << Median(maxima)
        << " ms (target p99 below 50 ms)\n";
    return 0;
}
