/*
 * Makes media clips for the tests by running the ffmpeg found in PATH, and lists this process's
 * living children from Linux's /proc. The Make functions return false when ffmpeg fails.
 */
#include "tests/videolist/ProbeClips.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <unistd.h>

namespace ProbeClips {

// -y overwrites an existing file, as nobody is there to answer ffmpeg's question. A failed start,
// a crash, an error code or more than 60 s all give false.
static bool RunFfmpeg(const QStringList &arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

// The clip lasts frames / rate seconds; the rate is text so that fractions such as "1/45000" fit.
bool MakeSparseVideo(const QString &path, int frames, const QString &rate)
{
    return RunFfmpeg({"-f", "lavfi", "-i", QStringLiteral("color=c=black:s=16x16:r=%1").arg(rate),
                      "-frames:v", QString::number(frames), "-c:v", "libx264", "-preset", "ultrafast", path});
}

// ffmpeg takes the options before a file name as that file's, so the output path goes last.
bool MakeWith(const QString &path, const QStringList &arguments)
{
    return RunFfmpeg(arguments + QStringList{path});
}

bool MakeTone(const QString &path, double seconds)
{
    return RunFfmpeg({"-f", "lavfi", "-i", QStringLiteral("sine=duration=%1").arg(seconds), path});
}

QList<qint64> RunningChildren()
{
    QList<qint64> children;
    const QByteArray parent = QByteArray::number(qint64(::getpid()));
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent-pid ..."; the name may hold blanks.
        const QByteArray text = stat.readAll();
        // The name may hold brackets too, hence the last one; + 2 skips it and the blank, leaving
        // the state first and the parent second.
        const qsizetype nameEnd = text.lastIndexOf(')');
        const QList<QByteArray> rest = text.mid(nameEnd + 2).split(' ');
        // "Z" is a child that has ended but was not yet waited for, so it does not count as
        // running.
        if (rest.size() > 1 && rest[0] != "Z" && rest[1] == parent)
            children << entry.toLongLong();
    }
    return children;
}

} // namespace ProbeClips
