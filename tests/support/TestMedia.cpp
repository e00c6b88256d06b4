/*
 * Makes small test files with ffmpeg and reads facts about them with ffprobe, blocking until the
 * tool ends. MakeClip and MakePng each build a lavfi description and pass it to runFfmpeg, which
 * turns the outcome into one bool. Probe gives no such verdict and returns whatever ffprobe wrote
 * to standard output.
 */
#include "tests/support/TestMedia.h"

#include "tools/ProcessGroup.h"

#include <QProcess>

namespace TestMedia {

static bool runFfmpeg(const QStringList &arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList words = QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments;
    // Names that are not UTF-8 reach ffmpeg as their bytes.
    ProcessGroup::PrepareStart(ffmpeg, false, QStringLiteral("ffmpeg"), words);
    ffmpeg.start(QStringLiteral("ffmpeg"), words);
    // waitForFinished is false after a failed start as well as after two minutes, so the exit
    // values are looked at only for a run that ended.
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

QStringList QuickH264Options()
{
    return {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
}

bool MakeClip(const QString &path, double seconds, bool withAudio, const QString &size)
{
    // Three fixed decimals, so 0.5 becomes "0.500" for both picture and tone.
    const QString length = QString::number(seconds, 'f', 3);
    QStringList arguments{"-f", "lavfi", "-i",
                          QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size, length)};
    if (withAudio)
        arguments << "-f"
                  << "lavfi"
                  << "-i" << QStringLiteral("sine=frequency=440:duration=%1").arg(length);
    // ffmpeg applies options to the next file named, so the encoder options have to follow every
    // input and precede the output path.
    arguments += QuickH264Options();
    if (withAudio)
        arguments << "-c:a"
                  << "aac"
                  << "-shortest";
    arguments << path;
    return runFfmpeg(arguments);
}

// between() is 1 inside its limits, ends included, and 0 outside: at 64x48 the alpha is 255 for X
// 16 to 48 and Y 12 to 36.
bool MakePng(const QString &path, int width, int height)
{
    // geq writes the alpha plane itself: transparent border, opaque red middle.
    const QString graph =
        QStringLiteral("color=c=red:size=%1x%2,format=rgba,"
                       "geq=r=255:g=0:b=0:a='255*between(X,W/4,3*W/4)*between(Y,H/4,3*H/4)'")
            .arg(width)
            .arg(height);
    return runFfmpeg({"-f", "lavfi", "-i", graph, "-frames:v", "1", path});
}

QString Probe(const QString &path, const QString &entries)
{
    QProcess ffprobe;
    const QStringList words{"-v", "error", "-show_entries", entries, "-of", "default=nw=1", path};
    ProcessGroup::PrepareStart(ffprobe, false, QStringLiteral("ffprobe"), words);
    ffprobe.start(QStringLiteral("ffprobe"), words);
    ffprobe.waitForFinished(60000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput());
}

} // namespace TestMedia
