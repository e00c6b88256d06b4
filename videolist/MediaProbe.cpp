#include "videolist/MediaProbe.h"

#include "base/Workspace.h"
#include "tools/FileStatus.h"
#include "tools/ToolRunner.h"
#include "videolist/ProbeCache.h"
#include "videolist/ProbeStreams.h"
#include "videolist/VideoFileName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Longer than any real recording (68 years); keeps every duration text
// readable back into an int.
constexpr double maxSeconds = std::numeric_limits<int>::max();

// The whole output as one JSON object; empty when it is none.
QJsonObject ProbeDocument(const QStringList &lines)
{
    return QJsonDocument::fromJson(lines.join(u'\n').toUtf8()).object();
}

// Containers whose duration runs from time 0, not from the first timestamp:
// Matroska's segment duration and, through an edit list, mp4's movie
// duration count a start offset in (a 10 s clip starting at 1.4 s says 11.4
// s); flv, MPEG-TS and the others give the span of their timestamps.
bool DurationCountsTheStart(const QString &formatName)
{
    static const QStringList fromZero = {QStringLiteral("matroska"), QStringLiteral("mov")};
    const QStringList names = formatName.split(u',');
    return std::any_of(fromZero.begin(), fromZero.end(),
                       [&names](const QString &name) { return names.contains(name); });
}

qint64 ProbeSize(const QJsonObject &format, const QString &path)
{
    const double size = ProbeNumber(format.value(QStringLiteral("size"))).value_or(0);
    return size >= 1 && size < 9e18 ? static_cast<qint64>(size) : FileSizeOf(path);
}

double FormatSeconds(const QJsonObject &format, const QString &key)
{
    const double value = ProbeNumber(format.value(key)).value_or(0);
    return std::abs(value) < maxSeconds ? value : 0;
}

// "0.##": at most two decimals, trailing zeros and a bare point dropped.
QString TwoDecimals(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', QLocale().decimalPoint());
}

QString TwoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

int PlainInteger(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

ToolCommand MediaProbeCommand(const Workspace &ws, const QString &path)
{
    ToolCommand command;
    command.program = ws.ToolPath(ws.tools.FFProbe);
    // The probe decodes only the first frames, for which a decoder's pool of
    // threads (one per core) costs more to set up than it saves: one thread
    // takes a fifth off the probe's CPU and gives the same answer.
    command.arguments =
        QStringList{path,           "-threads",      "1",
                    "-v",           "quiet",         "-of",
                    "json",         "-show_entries", "format=duration,size,start_time,format_name",
                    "-show_streams"};
    return command;
}

double ContentSeconds(const VideoEntry &entry, const QString &formatName)
{
    double seconds = 0;
    const double videoEnd = entry.videoSeconds > 0 ? entry.videoStart + entry.videoSeconds : 0;
    const double start =
        videoEnd > 0 ? std::min(entry.containerStart, entry.videoStart) : entry.containerStart;
    if (videoEnd > 0 || entry.audioEnd > 0)
        seconds = std::max(videoEnd, entry.audioEnd) - start;
    else if (!entry.subtitleCodecs.isEmpty() && entry.taggedEnd > entry.containerStart)
        // A subtitle that outlasts the picture and the sound stretches the
        // container's duration; their own end is the content's.
        seconds = entry.taggedEnd - entry.containerStart;
    else if (DurationCountsTheStart(formatName) && entry.containerSeconds > entry.containerStart)
        seconds = entry.containerSeconds - entry.containerStart;
    else
        seconds = entry.containerSeconds;
    return std::clamp(seconds, 0.0, maxSeconds);
}

VideoEntry EntryFromProbe(const QString &path, const ToolRun &run)
{
    const QJsonObject document = ProbeDocument(run.lines);
    const QJsonValue formatValue = document.value(QStringLiteral("format"));
    const QJsonObject format = formatValue.toObject();

    VideoEntry entry;
    entry.Caption = path;
    entry.containerStart = FormatSeconds(format, QStringLiteral("start_time"));
    entry.containerSeconds = std::max(0.0, FormatSeconds(format, QStringLiteral("duration")));
    entry.bytes = ProbeSize(format, path);
    ReadStreams(document.value(QStringLiteral("streams")).toArray(), entry);
    entry.seconds = ContentSeconds(entry, format.value(QStringLiteral("format_name")).toString());
    entry.typeText = TypeText(path);
    entry.readable = run.succeeded() && formatValue.isObject();
    return entry;
}

VideoEntry ProbeVideoFile(const Workspace &ws, const QString &path)
{
    return EntryFromProbe(
        path,
        ProbeCache(ws.folders.ProbeCacheDir).Run(MediaProbeCommand(ws, path), path, ws.folders.WorkDir));
}

qint64 FileSizeOf(const QString &path)
{
    return FileSize(path);
}

double ParseProbeSeconds(const QString &value)
{
    bool ok = false;
    const double seconds = QLocale::c().toDouble(value.trimmed(), &ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0)
        return 0;
    return std::min(seconds, maxSeconds);
}

int WholeSeconds(double seconds)
{
    if (!(seconds > 0))
        return 0;
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return static_cast<int>(std::nearbyint(std::min(seconds, maxSeconds)));
}

QString DurationText(double seconds)
{
    const qint64 total = WholeSeconds(seconds);
    const QString separator = TimeSeparator();
    return TwoDigits(total / 3600) + separator + TwoDigits(total / 60 % 60) + separator +
           TwoDigits(total % 60);
}

int DurationToSeconds(QStringView text)
{
    // ffmpeg writes ":"; the list writes the locale's separator; a text with
    // neither is read by the fixed "hh:nn:ss" layout.
    qsizetype hoursEnd = text.indexOf(u':');
    if (hoursEnd < 0)
        hoursEnd = text.indexOf(TimeSeparator());
    if (hoursEnd < 0)
        hoursEnd = 2;
    const qint64 hours = PlainInteger(text.left(hoursEnd));
    const qint64 minutes = PlainInteger(text.mid(hoursEnd + 1, 2));
    const qint64 seconds = PlainInteger(text.mid(hoursEnd + 4, 2));
    return static_cast<int>(std::clamp<qint64>(hours * 3600 + minutes * 60 + seconds,
                                               std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

QString SizeText(qint64 bytes)
{
    if (bytes < 0)
        return {};
    const double size = static_cast<double>(bytes);
    if (size / 1024 < 1000)
        return TwoDecimals(size / 1024) + QStringLiteral(" KB");
    if (size / 1048576 < 1000)
        return TwoDecimals(size / 1048576) + QStringLiteral(" MB");
    if (size / 1073741824 < 1000)
        return TwoDecimals(size / 1073741824) + QStringLiteral(" GB");
    return {};
}

QString StorageSizeText(qint64 bytes)
{
    const QString text = SizeText(bytes);
    if (!text.isEmpty() || bytes < 0)
        return text;
    return TwoDecimals(static_cast<double>(bytes) / 1099511627776.0) + QStringLiteral(" TB");
}

QString ResolutionText(const VideoEntry &entry)
{
    if (entry.width <= 0 || entry.height <= 0)
        return QStringLiteral("x");
    return QString::number(entry.DisplayWidth()) + u'x' + QString::number(entry.DisplayHeight());
}

QString TimeSeparator()
{
    // The first non-letter after the hour field of the locale's short time
    // format ("HH:mm" gives ":", "H.mm" gives ".").
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
    qsizetype at = format.indexOf(u'H');
    if (at < 0)
        at = format.indexOf(u'h');
    if (at >= 0) {
        while (at < format.size() && format.at(at).toLower() == u'h')
            ++at;
        if (at < format.size() && !format.at(at).isLetter() && format.at(at) != u'\'')
            return format.mid(at, 1);
    }
    return QStringLiteral(":");
}
