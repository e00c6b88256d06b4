#include "videolist/MediaProbe.h"

#include "base/Workspace.h"
#include "tools/FileStatus.h"
#include "tools/LineList.h"
#include "tools/ToolRunner.h"
#include "videolist/ProbeStreams.h"
#include "videolist/VideoFileName.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// Longer than any real recording (68 years); keeps every duration text
// readable back into an int.
constexpr double maxSeconds = std::numeric_limits<int>::max();

// ffprobe prints each stream and the format as "[NAME]" … "[/NAME]" blocks.
const QString formatStart = QStringLiteral("[FORMAT]");
const QString formatEnd = QStringLiteral("[/FORMAT]");

// The output split into the format block's lines and all other lines, which
// are the streams with whatever they nest.
struct ProbeSections
{
    QStringList format;
    QStringList streams;
    bool hasFormat = false;
};

ProbeSections SplitSections(const QStringList &lines)
{
    ProbeSections sections;
    bool inFormat = false;
    for (const QString &line : lines) {
        if (line == formatStart) {
            inFormat = true;
            sections.hasFormat = true;
        } else if (line == formatEnd) {
            inFormat = false;
        } else {
            (inFormat ? sections.format : sections.streams) << line;
        }
    }
    return sections;
}

qint64 ProbeSize(const QStringList &formatLines, const QString &path)
{
    bool ok = false;
    const qint64 size = ValueOf(formatLines, QStringLiteral("size")).toLongLong(&ok);
    return (ok && size != 0) ? size : FileSizeOf(path);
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
    command.arguments =
        QStringList{path, "-v", "quiet", "-show_entries", "format=duration,size", "-show_streams"};
    return command;
}

VideoEntry EntryFromProbe(const QString &path, const ToolRun &run)
{
    const ProbeSections sections = SplitSections(run.lines);

    VideoEntry entry;
    entry.Caption = path;
    entry.seconds = ParseProbeSeconds(ValueOf(sections.format, QStringLiteral("duration")));
    entry.bytes = ProbeSize(sections.format, path);
    ReadStreams(sections.streams, entry);
    entry.typeText = TypeText(path);
    entry.durationText = DurationText(entry.seconds);
    entry.sizeText = SizeText(entry.bytes);
    entry.resolutionText = ResolutionText(entry);
    entry.readable = run.succeeded() && sections.hasFormat;
    return entry;
}

VideoEntry ProbeVideoFile(const Workspace &ws, const QString &path)
{
    return EntryFromProbe(path, RunToolAndWait(MediaProbeCommand(ws, path), ws.folders.WorkDir));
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
