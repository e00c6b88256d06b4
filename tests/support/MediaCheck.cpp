/*
 * Inspects media files by running ffmpeg and ffprobe and reading their text, or by decoding one
 * frame to a picture and measuring its pixels. Two private helpers start the processes: Run joins
 * standard output and error and can report success, while Probe returns trimmed standard output
 * alone, so that messages don't mix with values.
 */
#include "tests/support/MediaCheck.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

namespace MediaCheck {

namespace {

constexpr int timeoutMs = 120000;
constexpr int blackLimit = 40; // brighter than this in any channel is picture

QString Run(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    // Success needs all three: an end within the limit, no crash and exit code 0.
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput()) +
           QString::fromUtf8(process.readAllStandardError());
}

QString Probe(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"), QStringList{"-v", "error"} + arguments);
    process.waitForFinished(timeoutMs);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

bool RunFfmpeg(const QStringList &arguments)
{
    bool ok = false;
    Run(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments, &ok);
    return ok;
}

QString StreamValue(const QString &path, const QString &stream, const QString &key)
{
    // The output format leaves bare values, one a line; the first line is enough, even where
    // ffprobe repeats the stream under a program.
    const QString value =
        Probe({"-select_streams", stream, "-show_entries", "stream=" + key, "-of", "default=nw=1:nk=1", path})
            .section(u'\n', 0, 0)
            .trimmed();
    return value == QLatin1String("N/A") ? QString() : value;
}

QString FirstFrameSideData(const QString &path)
{
    // The interval %+#1 stops reading after one packet, so a long file is not scanned.
    return Probe({"-select_streams", "v:0", "-read_intervals", "%+#1", "-show_entries",
                  "frame=side_data_list:side_data", "-of", "compact", path});
}

double RationalValue(const QString &text)
{
    // "30000/1001" gives about 29.97 and "25" is divided by 1. A zero denominator, as in "0/0",
    // gives 0 instead of a division by zero.
    const QStringList parts = text.split(u'/');
    const double num = parts.value(0).toDouble();
    const double den = parts.size() > 1 ? parts[1].toDouble() : 1.0;
    return den > 0 ? num / den : 0;
}

double VideoRate(const QString &path)
{
    return RationalValue(StreamValue(path, QStringLiteral("v:0"), QStringLiteral("avg_frame_rate")));
}

double VideoSeconds(const QString &path)
{
    // The last video packet's end, read from the packets themselves.
    const QStringList lines = Probe({"-select_streams", "v:0", "-show_entries",
                                     "packet=pts_time,duration_time", "-of", "csv=p=0", path})
                                  .split(u'\n', Qt::SkipEmptyParts);
    double end = 0;
    for (const QString &line : lines) {
        const QStringList fields = line.split(u',');
        // Packets come in decoding order, so with reordered frames the last line need not end
        // last; the maximum finds the true end. A field that is no number counts as 0.
        end = std::max(end, fields.value(0).toDouble() + fields.value(1).toDouble());
    }
    return end;
}

double FileSeconds(const QString &path)
{
    return Probe({"-show_entries", "format=duration", "-of", "default=nw=1:nk=1", path}).toDouble();
}

int StreamCount(const QString &path, const QString &type)
{
    // Transport streams list their streams once more under each program, so
    // each stream counts once by its index.
    QStringList streams =
        Probe({"-show_entries", "stream=index,codec_type", "-of", "csv=p=0", path}).split(u'\n');
    // The index keeps two audio streams apart, as "1,audio" and "2,audio", while a repeated
    // "1,audio" is dropped.
    streams.removeDuplicates();
    return static_cast<int>(std::count_if(streams.cbegin(), streams.cend(), [&type](const QString &line) {
        return line.section(u',', 1, 1) == type;
    }));
}

QString DecodeErrors(const QString &path)
{
    // The null output decodes the streams and writes no file, leaving just the messages.
    return Run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-f", "null", "-"}).trimmed();
}

QImage GrabFrame(const QString &path, double seconds)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("frame.png"));
    if (!RunFfmpeg({"-ss", QString::number(seconds, 'f', 3), "-i", path, "-frames:v", "1", png}))
        return {};
    // The pixels are loaded into memory before the temporary folder is removed on return. The
    // fixed format gives later pixel reads one layout.
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

bool IsBlack(QRgb pixel)
{
    // One bright channel is enough to be picture: (40, 40, 40) is black, (0, 0, 41) is not.
    return qRed(pixel) <= blackLimit && qGreen(pixel) <= blackLimit && qBlue(pixel) <= blackLimit;
}

QRect PictureArea(const QImage &frame)
{
    // Uniting with a null rectangle gives the other one, so the first bright pixel starts the
    // area. Pixels at (3, 2) and (7, 5) give 5 by 4 from (3, 2); an all-black frame leaves it
    // null.
    QRect area;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (!IsBlack(frame.pixel(x, y)))
                area |= QRect(x, y, 1, 1);
    return area;
}

double MeanGrey(const QImage &frame)
{
    double sum = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            sum += qGray(frame.pixel(x, y));
    // A null picture has no pixels and gives 0.
    const double pixels = double(frame.width()) * frame.height();
    return pixels > 0 ? sum / pixels : 0;
}

} // namespace MediaCheck
