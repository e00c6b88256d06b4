// How long the window's event loop can be kept waiting while a render runs:
// renders a batch with four jobs at once through the job runner, as the
// render window does, while a 5 ms timer records how late each of its
// firings comes. Prints the median, the 99th percentile and the largest
// delay. Target: 99th percentile below 50 ms.
#include "app/Workspace.h"
#include "encoding/RenderSettings.h"
#include "render/RenderBatch.h"
#include "render/RenderJobRunner.h"
#include "videolist/MediaProbe.h"

#include <BuildConfig.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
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

bool Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QStringList MakeClips(const QString &folder)
{
    QStringList clips;
    for (int i = 0; i < clipCount; ++i) {
        clips << folder + QStringLiteral("/clip%1.mp4").arg(i, 2, 10, QChar('0'));
        if (i == 0)
            Run("ffmpeg", {"-hide_banner", "-loglevel", "error",   "-y",
                           "-f",           "lavfi",     "-i",      "testsrc=size=320x240:rate=25:duration=4",
                           "-f",           "lavfi",     "-i",      "sine=duration=4",
                           "-c:v",         "libx264",   "-preset", "ultrafast",
                           "-pix_fmt",     "yuv420p",   "-c:a",    "aac",
                           "-shortest",    clips[0]});
        else
            QFile::copy(clips[0], clips.last());
    }
    return clips;
}

qint64 Percentile(std::vector<qint64> sorted, double share)
{
    if (sorted.empty())
        return 0;
    const size_t at = std::min(sorted.size() - 1, size_t(share * double(sorted.size())));
    return sorted[at];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    const Workspace ws{WorkFolders::Below(root.path()), ToolSet::Configured()};
    ws.folders.CreateFolders();
    if (!Run("bash",
             {QString::fromUtf8(BuildConfig::sourceDir) + "/scripts/deploy-tools.sh", ws.folders.WorkDir}))
        qFatal("the tools could not be deployed");
    const QStringList clips = MakeClips(root.path());
    QList<VideoEntry> entries;
    for (const QString &clip : clips)
        entries << ProbeVideoFile(ws, clip);
    const QString output = root.path() + "/out";
    QDir().mkpath(output);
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
    QEventLoop loop;
    QObject::connect(&runner, &RenderJobRunner::Finished, &loop, &QEventLoop::quit);
    clock.start();
    tick.start();
    runner.Run();
    if (runner.IsRunning())
        loop.exec();
    const qint64 runMs = clock.elapsed();
    tick.stop();

    std::sort(delays.begin(), delays.end());
    QTextStream out(stdout);
    out << clipCount << " jobs of 4 s (320x240 -> 720p), " << parallelJobs << " at once, "
        << QThread::idealThreadCount() << " cores: " << runMs << " ms, "
        << runner.CountInState(RenderRow::State::Succeeded) << " succeeded\n"
        << delays.size() << " timer firings every " << tickMs << " ms; delay p50 " << Percentile(delays, 0.5)
        << " ms, p99 " << Percentile(delays, 0.99) << " ms, max " << (delays.empty() ? 0 : delays.back())
        << " ms (target p99 below 50 ms)\n";
    return 0;
}
