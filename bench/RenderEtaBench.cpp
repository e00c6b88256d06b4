// How right the render window's time left is: renders a batch of 20 clips
// with "Otomatik" through the path "Başlat" takes (the cores shared by the
// plan, the job runner, the run overview fed by the runner's rows), sampling
// the overview as the window's clock does. Prints, for each run, how many
// rows ran at once and, at the half-way point (the first sample at 50 % or
// more), the time left shown against the time the run really took from
// there. Target: within 20 %.
#include "bench/BenchArea.h"
#include "bench/RunnerLoop.h"
#include "encoding/ParallelJobs.h"
#include "encoding/RenderSettings.h"
#include "render/RenderBatch.h"
#include "render/RunOverview.h"
#include "videolist/MediaProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int clipCount = 20;
constexpr int sampleMs = 100;
constexpr int rounds = 3;

// One reading of the overview. The time is counted from the start of the run, and no remaining
// time is held when the overview gave none at that moment.
struct Sample
{
    qint64 ms = 0;
    int percent = 0;
    std::optional<qint64> remainingMs;
};

// What one run yields. The half-way sample stays empty when no reading reached 50 %, and main then
// prints that run without an error figure.
struct EtaRun
{
    qint64 runMs = 0;
    int jobs = 0;
    int mostRunning = 0;
    int succeeded = 0;
    std::optional<Sample> halfWay;
};

// Counts by adding each comparison as 0 or 1, so rows waiting or ended add nothing.
int RunningRows(const RenderJobModel &model)
{
    int running = 0;
    for (int index = 0; index < model.Count(); ++index)
        running += model.Row(index).state == RenderRow::State::Running;
    return running;
}

EtaRun MeasureRun(const Workspace &ws, const QList<VideoEntry> &entries, const QString &output)
{
    RenderBatch batch(ws, entries, RenderSettings(), output);
    // The cores are shared out before the runner is built and before the jobs' expected seconds
    // are read below, so both see the batch as the plan left it.
    const JobPlan plan = batch.ShareCores(kAutomaticJobs, entries);
    RenderJobRunner runner(ws, batch, [](const QString &) { return true; });
    runner.SetParallelJobs(plan.jobs);
    QList<int> plannedSeconds;
    for (const RenderJob &job : batch.Jobs())
        plannedSeconds << qRound(job.expectedSeconds);
    // Takes the job count from the runner rather than from the plan, so the estimate rests on the
    // number the runner really works with.
    RunOverview overview(plannedSeconds, runner.ParallelJobs());
    EtaRun run;
    run.jobs = runner.ParallelJobs();
    QElapsedTimer clock;
    // Shared by the row signal and the timer. Update must come before Summary, and both get the
    // same reading of the clock, so the summary describes the rows as they are now.
    auto sample = [&] {
        const qint64 now = clock.elapsed();
        overview.Update(*runner.Model(), now);
        const RunSummary summary = overview.Summary(now);
        run.mostRunning = std::max(run.mostRunning, RunningRows(*runner.Model()));
        // Keeps only the first reading at or past the middle: with 48, 51 and 55 % in turn, the
        // one at 51 stays.
        if (!run.halfWay && summary.percent >= 50)
            run.halfWay = Sample{now, summary.percent, summary.remainingMs};
    };
    // Row changes are sampled as they happen, so a short-lived peak of running rows between two
    // ticks still counts.
    QObject::connect(runner.Model(), &RenderJobModel::dataChanged, sample);
    QTimer tick;
    tick.setInterval(sampleMs);
    QObject::connect(&tick, &QTimer::timeout, sample);
    clock.start();
    tick.start();
    RunUntilFinished(runner);
    // Read from the same clock as the samples, so main can subtract the half-way time from it.
    run.runMs = clock.elapsed();
    run.succeeded = runner.CountInState(RenderRow::State::Succeeded);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The optional arguments are the clip length in seconds and the frame size, in that order.
    const int seconds = arguments.size() > 1 ? arguments[1].toInt() : 4;
    const QString size = arguments.size() > 2 ? arguments[2] : QStringLiteral("640x360");
    QTemporaryDir root;
    const Workspace ws = DeployedWorkspace(root.path());
    const QStringList clips = MakeClips(root.path(), clipCount, size, seconds);
    QList<VideoEntry> entries;
    for (const QString &clip : clips)
        entries << ProbeVideoFile(ws, clip);
    QTextStream out(stdout);
    std::vector<double> errors;
    for (int round = 1; round <= rounds; ++round) {
        // A folder for each round, so no run meets the output files of the one before.
        const QString output = root.path() + QStringLiteral("/out%1").arg(round);
        QDir().mkpath(output);
        const EtaRun run = MeasureRun(ws, entries, output);
        out << "  run " << round << ": " << run.runMs << " ms, " << run.succeeded << " of " << clipCount
            << " succeeded, " << run.jobs << " jobs at once, at most " << run.mostRunning << " rows running";
        // Two checks: the run may not have reached the middle, or may have had no time left to
        // show there.
        if (run.halfWay && run.halfWay->remainingMs) {
            const qint64 actual = run.runMs - run.halfWay->ms;
            // Positive when too much time was shown: 5500 ms shown against 5000 ms taken gives +10
            // %, 4500 ms gives -10 %.
            const double error = 100.0 * double(*run.halfWay->remainingMs - actual) / double(actual);
            errors.push_back(error);
            out << "; at " << run.halfWay->ms << " ms (" << run.halfWay->percent << " %) time left shown "
                << *run.halfWay->remainingMs << " ms, taken " << actual << " ms ("
                << QString::asprintf("%+.0f %%", error) << ")";
        }
        out << "\n";
        out.flush();
    }
    // Ordered by size without the sign, so the last is the worst either way and still prints its
    // sign: +12 and -18 end with -18.
    std::sort(errors.begin(), errors.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
    out << clipCount << " clips of " << seconds << " s " << size << " -> 720p, \"Otomatik\", "
        << QThread::idealThreadCount() << " cores; largest error of the time left at half-way: "
        << (errors.empty() ? QStringLiteral("none measured") : QString::asprintf("%+.0f %%", errors.back()))
        << " (target within 20 %)\n";
    return 0;
}
