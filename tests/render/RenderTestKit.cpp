/*
 * Runs ffmpeg to make small source clips, turns them into the entries, settings and batches a
 * render test starts from, and afterwards reads back what a run left on disk or in the process
 * table. The clip makers create the folder first, then generate, then probe, so a returned entry
 * describes a real file. Nothing is kept between calls; helpers meet only through files and the
 * workspace passed in.
 */
#include "tests/render/RenderTestKit.h"

#include "encoding/CommandBuilder.h"
#include "tests/support/TestMedia.h"
#include "videolist/MediaProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace RenderTestKit {

// Failed generation gives a default-constructed entry, not a test failure, so a caller notices it
// only by what the entry holds.
VideoEntry MakeEntry(const TestWorkspace &tw, const QString &path, double seconds, bool withAudio,
                     const QString &size)
{
    QDir().mkpath(QFileInfo(path).path());
    if (!TestMedia::MakeClip(path, seconds, withAudio, size))
        return {};
    return ProbeVideoFile(tw.workspace, path);
}

VideoEntry MakeEntryWithAudio(const TestWorkspace &tw, const QString &path, double seconds,
                              const QString &audioEncoder)
{
    QDir().mkpath(QFileInfo(path).path());
    // Fixed notation with a dot in any locale, as ffmpeg expects: 1 becomes "1.000".
    const QString length = QString::number(seconds, 'f', 3);
    QProcess ffmpeg;
    // The sine source is mono, so "-ac 2" makes the track stereo before the chosen encoder gets
    // it.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc=size=160x120:rate=25:duration=%1").arg(length), "-f", "lavfi", "-i",
                  QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(length), "-c:v",
                  "mpeg4", "-c:a", audioEncoder, "-ac", "2", "-shortest", path});
    // The wait also returns false when ffmpeg could not be started, so the exit code is read only
    // after a real finish.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return ProbeVideoFile(tw.workspace, path);
}

bool MakeHalfClip(const QString &path, double seconds)
{
    QDir().mkpath(QFileInfo(path).path());
    const QString whole = path + QStringLiteral(".whole.mp4");
    const QString length = QString::number(seconds, 'f', 3);
    QProcess ffmpeg;
    // Without "+faststart" the MP4 index would be written at the end, and the cut below would
    // remove it.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc=size=160x120:rate=25:duration=%1").arg(length), "-f", "lavfi", "-i",
                  QStringLiteral("sine=duration=%1").arg(length), "-c:v", "mpeg4", "-movflags", "+faststart",
                  whole});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return false;
    const QByteArray bytes = FileBytes(whole);
    QFile::remove(whole);
    QFile half(path);
    // Integer division rounds down on both sides alike: 1001 bytes leave 500.
    return half.open(QIODevice::WriteOnly) && half.write(bytes.left(bytes.size() / 2)) == bytes.size() / 2;
}

RenderBatch BatchFor(const TestWorkspace &tw, const QList<VideoEntry> &entries,
                     const RenderSettings &settings, const QString &outputFolder)
{
    return RenderBatch(tw.workspace, entries, settings, outputFolder);
}

RenderSettings SmallSettings()
{
    RenderSettings settings;
    // By name: the portrait and square sizes come after "240p" in the list.
    settings.cbRenderScale =
        static_cast<int>(RenderSettingsItems::RenderScale().indexOf(QStringLiteral("240p")));
    settings.cbBitrate = QStringLiteral("500");
    return settings;
}

void ChooseLogo(const TestWorkspace &tw, RenderSettings &settings)
{
    // LogoDir is joined without a separator, so it must end with one; the settings then name the
    // picture without ".png".
    TestMedia::MakePng(tw.workspace.folders.LogoDir + QStringLiteral("testlogo.png"));
    settings.cbLogo = 1;
    settings.cbLogoText = QStringLiteral("testlogo");
}

bool AnyProcessMentions(const QString &text)
{
    const QByteArray needle = text.toUtf8();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const qint64 pid = entry.toLongLong();
        if (!ProcessAlive(pid))
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // The kernel separates arguments with NUL bytes, so text must lie within a single argument
        // to be found.
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(needle))
            return true;
    }
    return false;
}

QString ProbeSummary(const QString &path)
{
    return TestMedia::Probe(path, QStringLiteral("stream=codec_type,codec_name,width,height"));
}

double ProbeSeconds(const QString &path)
{
    const QString text = TestMedia::Probe(path, QStringLiteral("format=duration"));
    const qsizetype at = text.indexOf(QStringLiteral("duration="));
    if (at < 0)
        return -1;
    bool ok = false;
    // Nine is the length of "duration=": "duration=2.000000" gives 2.0, while "N/A" fails to
    // convert and gives -1.
    const double seconds = text.mid(at + 9).section(u'\n', 0, 0).trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FolderNames(const QString &folder)
{
    // Sorting by name lets tests compare the list with a literal one.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace RenderTestKit
