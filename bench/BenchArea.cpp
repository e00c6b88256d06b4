/*
 * Prepares benchmark input by running outside programs one at a time through RunToEnd, which
 * blocks until each has ended.
 */
#include "bench/BenchArea.h"

#include <BuildConfig.h>
#include <QFile>
#include <QProcess>

bool RunToEnd(const QString &program, const QStringList &arguments, const QString &workDir)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.start(program, arguments);
    // The limit is in milliseconds, ten minutes in all; a program that fails to start or runs
    // longer gives false. The exit code means something only after a normal exit, so that is
    // tested first.
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

Workspace DeployedWorkspace(const QString &folder)
{
    // toolSearch stays empty here, so ToolProblem names BinDir as the folder searched.
    const Workspace ws{WorkFolders::Below(folder), ToolSet::Configured()};
    ws.folders.CreateFolders();
    if (!RunToEnd("bash", {QString::fromUtf8(BuildConfig::sourceDir) + "/scripts/deploy-tools.sh",
                           ws.folders.WorkDir}))
        qFatal("the tools could not be deployed");
    return ws;
}

QStringList MakeClips(const QString &folder, int count, const QString &size, int seconds)
{
    const QString first = folder + "/clip000.mp4";
    const QString length = QString::number(seconds);
    RunToEnd("ffmpeg",
             {"-hide_banner", "-loglevel",
              "error",        "-y",
              "-f",           "lavfi",
              "-i",           QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size, length),
              "-f",           "lavfi",
              "-i",           "sine=duration=" + length,
              "-c:v",         "libx264",
              "-preset",      "ultrafast",
              "-pix_fmt",     "yuv420p",
              "-c:a",         "aac",
              "-shortest",    first});
    QStringList clips{first};
    // Only the first clip is encoded and the others are copies of it; a count below 2 still
    // returns that one.
    for (int i = 1; i < count; ++i) {
        // Pads the number to three digits, so 7 gives clip007.mp4.
        clips << folder + QStringLiteral("/clip%1.mp4").arg(i, 3, 10, QChar('0'));
        QFile::copy(first, clips.last());
    }
    return clips;
}
