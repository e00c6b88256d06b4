/*
 * Turns the stream list that ffprobe prints as JSON into the typed fields of a VideoEntry.
 * ReadStreams picks one picture stream for ReadVideoStream to read, then walks the whole list for
 * sound, subtitles and end times. A field that is missing, malformed or out of range becomes a
 * neutral value (0, -1, an empty text or an unknown ratio), so no reader reports a failure.
 * EntryFromProbe calls ReadStreams before ContentSeconds, which works out the length from the
 * times left here.
 */
#include "videolist/ProbeStreams.h"

#include "videolist/HdrMetadataProbe.h"

#include <QLocale>
#include <cmath>

namespace {

QString Text(const QJsonObject &object, const QString &key)
{
    return object.value(key).toString().trimmed();
}

bool IsKind(const QJsonObject &stream, QLatin1String kind)
{
    return Text(stream, QStringLiteral("codec_type")).compare(kind, Qt::CaseInsensitive) == 0;
}

bool IsAttachedPicture(const QJsonObject &stream)
{
    return ProbeNumber(
               stream.value(QStringLiteral("disposition")).toObject().value(QStringLiteral("attached_pic")))
               .value_or(0) == 1;
}

// The picture a viewer watches: cover art is a video stream too, but a still
// one beside the real video.
std::optional<QJsonObject> PictureStream(const QJsonArray &streams)
{
    // Kept as the fallback: with a cover listed before the film, the film is still returned, while
    // a file holding nothing but covers gives its first one.
    std::optional<QJsonObject> firstVideo;
    for (const QJsonValue &value : streams) {
        const QJsonObject stream = value.toObject();
        if (!IsKind(stream, QLatin1String("video")))
            continue;
        if (!IsAttachedPicture(stream))
            return stream;
        if (!firstVideo)
            firstVideo = stream;
    }
    return firstVideo;
}

int Dimension(const QJsonObject &stream, const QString &key)
{
    // The range is checked before the cast, as converting a double that does not fit an int is
    // undefined. 0 stands for no size.
    const double value = ProbeNumber(stream.value(key)).value_or(0);
    return value > 0 && value < 1e6 ? static_cast<int>(value) : 0;
}

// An angle in degrees as a clockwise quarter turn: 0, 90, 180 or 270.
int QuarterTurn(double clockwise)
{
    // The remainder of a negative number is negative in C++, hence the added 4: -90 gives -1, then
    // 3, then 270. Angles off the grid go to the nearest quarter, so 46 gives 90 and 44 gives 0.
    const auto quarters = static_cast<long long>(std::llround(clockwise / 90.0));
    return static_cast<int>(((quarters % 4) + 4) % 4) * 90;
}

std::optional<double> Angle(const QJsonValue &value)
{
    const std::optional<double> angle = ProbeNumber(value);
    // The bound keeps the rounding in QuarterTurn within its integer type.
    return angle && std::abs(*angle) < 1e6 ? angle : std::nullopt;
}

QString FieldOrder(const QJsonObject &stream)
{
    const QString order = Text(stream, QStringLiteral("field_order"));
    return order == QLatin1String("unknown") ? QString() : order;
}

Rational FrameRate(const QJsonObject &stream)
{
    const Rational average = ParseRational(Text(stream, QStringLiteral("avg_frame_rate")));
    // The average comes first; r_frame_rate serves only when that is not known.
    return average.IsKnown() ? average : ParseRational(Text(stream, QStringLiteral("r_frame_rate")));
}

// A time in seconds, 0 when unknown; negative start times (encoder delay) stay.
double Seconds(const QJsonObject &stream, const QString &key)
{
    const double value = ProbeNumber(stream.value(key)).value_or(0);
    return std::abs(value) < 1e12 ? value : 0;
}

// Matroska keeps no duration per stream in its header, only the tag
// "DURATION" ("00:00:04.400000000") that muxers write at the end: the time
// the stream ends, its start included; 0 when there is none.
double TaggedEnd(const QJsonObject &stream)
{
    const QString text = Text(stream.value(QStringLiteral("tags")).toObject(), QStringLiteral("DURATION"));
    const QStringList parts = text.split(u':');
    if (parts.size() != 3)
        return 0;
    bool hoursOk = false;
    bool minutesOk = false;
    bool secondsOk = false;
    // "01:02:03.5" gives 3600 + 120 + 3.5 = 3723.5. Hours and minutes are read as unsigned, so a
    // signed negative part makes the whole tag count as missing.
    const double seconds = parts[0].toUInt(&hoursOk) * 3600.0 + parts[1].toUInt(&minutesOk) * 60.0 +
                           parts[2].toDouble(&secondsOk);
    return hoursOk && minutesOk && secondsOk && seconds >= 0 && seconds < 1e12 ? seconds : 0;
}

// A bit rate in bits per second, 0 when unknown: the stream's bit_rate, else
// the "BPS" tag mkvmerge writes, as Matroska keeps no rate of its own.
qint64 BitRate(const QJsonObject &stream)
{
    // The tag is consulted only when bit_rate is absent or no number; a bit_rate of 0 is taken as
    // the answer.
    std::optional<double> rate = ProbeNumber(stream.value(QStringLiteral("bit_rate")));
    if (!rate)
        rate = ProbeNumber(stream.value(QStringLiteral("tags")).toObject().value(QStringLiteral("BPS")));
    return rate && *rate > 0 && *rate < 1e12 ? static_cast<qint64>(*rate) : 0;
}

AudioStream ReadAudioStream(const QJsonObject &stream)
{
    const double channels = ProbeNumber(stream.value(QStringLiteral("channels"))).value_or(0);
    return {Text(stream, QStringLiteral("codec_name")),
            channels > 0 && channels < 1024 ? static_cast<int>(channels) : 0, BitRate(stream)};
}

} // namespace

Rational ParseRational(const QString &text)
{
    // Takes both of ffprobe's forms, "30000/1001" for rates and "4:3" for aspects. A text without
    // a separator, such as "25", is unknown.
    const QString trimmed = text.trimmed();
    qsizetype separator = trimmed.indexOf(u'/');
    if (separator < 0)
        separator = trimmed.indexOf(u':');
    if (separator < 0)
        return {};
    bool numOk = false;
    bool denOk = false;
    const Rational value{trimmed.left(separator).toLongLong(&numOk),
                         trimmed.mid(separator + 1).toLongLong(&denOk)};
    return numOk && denOk && value.IsKnown() ? value : Rational{};
}

std::optional<double> ProbeNumber(const QJsonValue &value)
{
    // ffprobe prints some numbers as JSON numbers and others as strings, so both are read, strings
    // with a decimal point whatever the user's locale. An absent field ends as an empty text and
    // gives nullopt, which lets callers tell it from a real 0.
    bool ok = value.isDouble();
    const double number = ok ? value.toDouble() : QLocale::c().toDouble(value.toString().trimmed(), &ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

int DisplayRotation(const QJsonObject &stream)
{
    for (const QJsonValue &side : stream.value(QStringLiteral("side_data_list")).toArray()) {
        // The side data counts its angle counterclockwise, hence the minus: -90 gives a clockwise
        // 90. The older "rotate" tag below is clockwise already and is read only when no side data
        // holds an angle.
        if (const std::optional<double> angle = Angle(side.toObject().value(QStringLiteral("rotation"))))
            return QuarterTurn(-*angle);
    }
    const QJsonValue tag = stream.value(QStringLiteral("tags")).toObject().value(QStringLiteral("rotate"));
    if (const std::optional<double> angle = Angle(tag))
        return QuarterTurn(*angle);
    return 0;
}

void ReadVideoStream(const QJsonObject &stream, VideoEntry &entry)
{
    entry.width = Dimension(stream, QStringLiteral("width"));
    entry.height = Dimension(stream, QStringLiteral("height"));
    entry.frameRate = FrameRate(stream);
    entry.sampleAspect = ParseRational(Text(stream, QStringLiteral("sample_aspect_ratio")));
    entry.rotation = DisplayRotation(stream);
    entry.fieldOrder = FieldOrder(stream);
    entry.attachedPicture = IsAttachedPicture(stream);
    entry.colour = ReadColour([&stream](const QString &key) { return Text(stream, key); });
    // Has to follow ReadColour, whose result replaces the whole colour value, this member
    // included.
    entry.colour.hdrMetadata = ReadHdrMetadata(stream.value(QStringLiteral("side_data_list")).toArray());
    entry.videoStart = Seconds(stream, QStringLiteral("start_time"));
    entry.videoSeconds = std::max(0.0, Seconds(stream, QStringLiteral("duration")));
    // -1 marks an unknown count, so that a stated 0 stays distinct.
    const double frames = ProbeNumber(stream.value(QStringLiteral("nb_frames"))).value_or(-1);
    entry.videoFrames = frames >= 0 && frames < 1e15 ? static_cast<qint64>(frames) : -1;
}

void ReadStreams(const QJsonArray &streams, VideoEntry &entry)
{
    if (const std::optional<QJsonObject> picture = PictureStream(streams))
        ReadVideoStream(*picture, entry);
    // Cleared first, so reading into an entry already filled does not add to its old lists or keep
    // a later end.
    entry.audioStreams.clear();
    entry.subtitleCodecs.clear();
    entry.audioEnd = 0;
    entry.taggedEnd = 0;
    for (const QJsonValue &value : streams) {
        const QJsonObject stream = value.toObject();
        if (IsKind(stream, QLatin1String("video")) || IsKind(stream, QLatin1String("audio")))
            entry.taggedEnd = std::max(entry.taggedEnd, TaggedEnd(stream));
        if (IsKind(stream, QLatin1String("audio"))) {
            entry.audioStreams.append(ReadAudioStream(stream));
            // An end is start plus duration: 1.4 and 10 give 11.4, and the latest one wins. A
            // stream without a duration adds nothing, so audioEnd stays 0 when none has one and
            // ContentSeconds turns to its other sources.
            const double seconds = Seconds(stream, QStringLiteral("duration"));
            if (seconds > 0)
                entry.audioEnd =
                    std::max(entry.audioEnd, Seconds(stream, QStringLiteral("start_time")) + seconds);
        } else if (IsKind(stream, QLatin1String("subtitle")))
            entry.subtitleCodecs << Text(stream, QStringLiteral("codec_name"));
    }
}
