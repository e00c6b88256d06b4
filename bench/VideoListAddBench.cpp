// What adding many videos costs against what it cost before: adds 100
// one-second clips through the list's dialog path (one ffprobe run per file,
// as many at a time as there are cores, each entry appended whole, events
// handled between entries) and compares it with the 200 ffprobe commands the
// list used to run for them, two per file, back to back. Target: a ratio of
// at most 0.35.
#include "bench/BenchArea.h"
#include "videolist/ProbeQueue.h"
#include "videolist/VideoListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int clipCount = 100;
constexpr int clipsPerRound = 10;

qint64 AddThroughTheList(const Workspace &ws, const QStringList &clips)
{
    VideoListView list(&ws);
    list.pickVideoFiles = [&clips](QWidget *, const QString &) { return clips; };
    QElapsedTimer timer;
    timer.start();
    list.actVideoLocalExecute();
    // The list appends the entries as its probes hand them out, while the
    // event loop turns.
    QElapsedTimer deadline;
    deadline.start();
    while (list.Videos().Count() < clips.size() && deadline.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    const qint64 elapsed = timer.elapsed();
    if (list.Videos().Count() != clips.size())
        qFatal("only %d of %d clips were added", int(list.Videos().Count()), int(clips.size()));
    return elapsed;
}

qint64 ProbeBackToBack(const Workspace &ws, const QStringList &clips)
{
    const QString ffprobe = ws.ToolPath(ws.tools.FFProbe);
    QElapsedTimer timer;
    timer.start();
    for (const QString &clip : clips) {
        RunToEnd(ffprobe, {clip, "-v", "quiet", "-show_entries", "format=duration,size"}, ws.folders.WorkDir);
        RunToEnd(ffprobe, {clip, "-v", "quiet", "-show_streams"}, ws.folders.WorkDir);
    }
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root;
    const Workspace ws = DeployedWorkspace(root.path());
    const QStringList clips = MakeClips(root.path(), clipCount, "160x120", 1);
    ProbeBackToBack(ws, clips.mid(0, 2)); // warm the file cache

    // Interleaved rounds, so that a change in the machine's load during the
    // run weighs on both sides alike.
    qint64 direct = 0;
    qint64 throughList = 0;
    for (int first = 0; first < clipCount; first += clipsPerRound) {
        const QStringList round = clips.mid(first, clipsPerRound);
        direct += ProbeBackToBack(ws, round);
        throughList += AddThroughTheList(ws, round);
    }
    QTextStream out(stdout);
    out << "ffprobe runs at a time: " << DefaultProbeCount() << "\n"
        << clipCount << " clips through the list: " << throughList << " ms ("
        << double(throughList) / clipCount << " ms per file)\n"
        << 2 * clipCount << " ffprobe runs back to back (two per file, as before): " << direct << " ms\n"
        << "ratio list / back to back: " << QString::number(double(throughList) / double(direct), 'f', 2)
        << "\n";
    return 0;
}
