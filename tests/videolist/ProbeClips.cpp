#include "ProbeClips.h"

#include <QProcess>
#include <QStringList>

namespace ProbeClips {

static bool RunFfmpeg(const QStringList &arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

bool MakeSparseVideo(const QString &path, int frames, const QString &rate)
{
    return RunFfmpeg({"-f", "lavfi", "-i", QStringLiteral("color=c=black:s=16x16:r=%1").arg(rate),
                      "-frames:v", QString::number(frames), "-c:v", "libx264", "-preset", "ultrafast", path});
}

bool MakeWith(const QString &path, const QStringList &arguments)
{
    return RunFfmpeg(arguments + QStringList{path});
}

bool MakeTone(const QString &path, double seconds)
{
    return RunFfmpeg({"-f", "lavfi", "-i", QStringLiteral("sine=duration=%1").arg(seconds), path});
}

} // namespace ProbeClips
