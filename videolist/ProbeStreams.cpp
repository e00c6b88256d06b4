#include "videolist/ProbeStreams.h"

#include "tools/LineList.h"

#include <QList>
#include <cmath>

namespace {

const QString streamStart = QStringLiteral("[STREAM]");

// The lines of each "[STREAM]" block, nested side data included.
QList<QStringList> StreamBlocks(const QStringList &lines)
{
    QList<QStringList> blocks;
    for (const QString &line : lines) {
        if (line.compare(streamStart, Qt::CaseInsensitive) == 0)
            blocks.append(QStringList());
        else if (!blocks.isEmpty())
            blocks.last() << line;
    }
    return blocks;
}

bool IsKind(const QStringList &block, QLatin1String kind)
{
    return ValueOf(block, QStringLiteral("codec_type")).compare(kind, Qt::CaseInsensitive) == 0;
}

bool IsAttachedPicture(const QStringList &block)
{
    return ValueOf(block, QStringLiteral("DISPOSITION:attached_pic")).trimmed() == QLatin1String("1");
}

// The picture a viewer watches: cover art is a video stream too, but a still
// one beside the real video.
const QStringList *PictureStream(const QList<QStringList> &blocks)
{
    const QStringList *firstVideo = nullptr;
    for (const QStringList &block : blocks) {
        if (!IsKind(block, QLatin1String("video")))
            continue;
        if (!IsAttachedPicture(block))
            return &block;
        if (!firstVideo)
            firstVideo = &block;
    }
    return firstVideo;
}

int Dimension(const QStringList &block, const QString &key)
{
    bool ok = false;
    const int value = ValueOf(block, key).trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

// An angle in degrees as a clockwise quarter turn: 0, 90, 180 or 270.
int QuarterTurn(double clockwise)
{
    const auto quarters = static_cast<long long>(std::llround(clockwise / 90.0));
    return static_cast<int>(((quarters % 4) + 4) % 4) * 90;
}

bool ReadAngle(const QStringList &block, const QString &key, double &angle)
{
    bool ok = false;
    angle = ValueOf(block, key).trimmed().toDouble(&ok);
    return ok && std::isfinite(angle) && std::abs(angle) < 1e6;
}

QString FieldOrder(const QStringList &block)
{
    const QString order = ValueOf(block, QStringLiteral("field_order")).trimmed();
    return order == QLatin1String("unknown") ? QString() : order;
}

Rational FrameRate(const QStringList &block)
{
    const Rational average = ParseRational(ValueOf(block, QStringLiteral("avg_frame_rate")));
    return average.IsKnown() ? average : ParseRational(ValueOf(block, QStringLiteral("r_frame_rate")));
}

StreamValueLookup BlockValues(const QStringList &block)
{
    return [&block](const QString &key) { return ValueOf(block, key); };
}

void ReadPicture(const QStringList &block, VideoEntry &entry)
{
    entry.width = Dimension(block, QStringLiteral("width"));
    entry.height = Dimension(block, QStringLiteral("height"));
    entry.frameRate = FrameRate(block);
    entry.sampleAspect = ParseRational(ValueOf(block, QStringLiteral("sample_aspect_ratio")));
    entry.rotation = DisplayRotation(block);
    entry.fieldOrder = FieldOrder(block);
    entry.colour = ReadColour(BlockValues(block));
    entry.stillPicture = IsAttachedPicture(block);
}

} // namespace

Rational ParseRational(const QString &text)
{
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

int DisplayRotation(const QStringList &streamBlock)
{
    double angle = 0;
    if (ReadAngle(streamBlock, QStringLiteral("rotation"), angle))
        return QuarterTurn(-angle);
    if (ReadAngle(streamBlock, QStringLiteral("TAG:rotate"), angle))
        return QuarterTurn(angle);
    return 0;
}

void ReadStreams(const QStringList &streamLines, VideoEntry &entry)
{
    const QList<QStringList> blocks = StreamBlocks(streamLines);
    if (const QStringList *picture = PictureStream(blocks))
        ReadPicture(*picture, entry);
    entry.audioCodecs.clear();
    entry.subtitleCodecs.clear();
    for (const QStringList &block : blocks) {
        if (IsKind(block, QLatin1String("audio")))
            entry.audioCodecs << ValueOf(block, QStringLiteral("codec_name")).trimmed();
        else if (IsKind(block, QLatin1String("subtitle")))
            entry.subtitleCodecs << ValueOf(block, QStringLiteral("codec_name")).trimmed();
    }
    entry.hasAudio = !entry.audioCodecs.isEmpty();
    entry.audioCodec = entry.hasAudio ? entry.audioCodecs.first() : QString();
}
