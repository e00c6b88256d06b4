#include "render/RenderProgress.h"

#include "tools/Text.h"
#include "videolist/MediaProbe.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
const QString durationKey = QStringLiteral("Duration: ");
const QString timeKey = QStringLiteral("time=");
const QString bitrateKey = QStringLiteral("bitrate");

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}
} // namespace

std::optional<double> ExactTimeSeconds(QStringView text)
{
    text = text.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative)
        text = text.mid(1);
    const QList<QStringView> parts = text.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    bool hoursOk = false;
    bool minutesOk = false;
    bool secondsOk = false;
    const double hours = parts[0].toUInt(&hoursOk);
    const double minutes = parts[1].toUInt(&minutesOk);
    const double seconds = parts[2].toDouble(&secondsOk);
    if (!hoursOk || !minutesOk || !secondsOk || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    const double value = hours * 3600 + minutes * 60 + seconds;
    return negative ? -value : value;
}

int ExpectedSeconds(int durationSeconds, int timeStart, int timeEnd, int videoSpeed)
{
    // (S - start - end) / (speed / 100) worked out on whole numbers, so that a
    // half is recognised exactly and goes to the even neighbour.
    const long long numerator = (static_cast<long long>(durationSeconds) - timeStart - timeEnd) * 100;
    const long long denominator = videoSpeed;
    if (denominator == 0)
        return 0;
    const lldiv_t division = std::lldiv(numerator, denominator);
    long long quotient = division.quot;
    const long long twiceRemainder = 2 * std::llabs(division.rem);
    const long long absDenominator = std::llabs(denominator);
    const int direction = ((numerator < 0) != (denominator < 0)) ? -1 : 1;
    if (twiceRemainder > absDenominator || (twiceRemainder == absDenominator && quotient % 2 != 0))
        quotient += direction;
    return static_cast<int>(quotient);
}

RenderProgress::RenderProgress(int timeStart, int timeEnd, int videoSpeed, double plannedSeconds)
    : m_timeStart(timeStart), m_timeEnd(timeEnd), m_videoSpeed(videoSpeed), m_planned(plannedSeconds)
{
    // A length known beforehand is the one: ffmpeg's "Duration: " counts a
    // start offset in for some containers and is not looked at.
    if (m_planned > 0) {
        m_durationRead = true;
        m_expected = std::max(1, static_cast<int>(std::lround(m_planned)));
    }
}

bool RenderProgress::Append(QStringView chunk)
{
    bool changed = false;
    qsizetype pos = 0;
    while (pos < chunk.size()) {
        qsizetype end = pos;
        while (end < chunk.size() && !isLineEnd(chunk.at(end)))
            ++end;
        m_line += chunk.mid(pos, end - pos);
        changed |= ReadLine();
        if (end < chunk.size())
            StartLine();
        pos = end + 1;
    }
    return changed;
}

void RenderProgress::StartLine()
{
    m_line.clear();
    m_reportFrom = 0;
    m_scanned = 0;
    m_keyAt = -1;
    m_lineSpent = false;
}

qsizetype RenderProgress::FindFresh(const QString &key, qsizetype from) const
{
    // A key may straddle the text seen before and the text just added.
    return m_line.indexOf(key, std::max(from, m_scanned - key.size() + 1));
}

bool RenderProgress::ReadLine()
{
    // A report after the duration on the same line counts too, so that the
    // result never depends on where the chunks were cut.
    if (!m_durationRead)
        ReadDuration();
    return m_durationRead && ReadReports();
}

void RenderProgress::ReadDuration()
{
    if (m_lineSpent)
        return;
    if (m_keyAt < 0) {
        m_keyAt = FindFresh(durationKey, 0);
        if (m_keyAt < 0) {
            m_scanned = m_line.size();
            return;
        }
        m_scanned = m_keyAt + durationKey.size();
    }
    const qsizetype comma = FindFresh(QStringLiteral(","), m_keyAt + durationKey.size());
    m_scanned = m_line.size();
    if (comma < 0)
        return;
    const qsizetype textStart = m_keyAt + durationKey.size();
    const QString text = m_line.mid(textStart, comma - textStart);
    if (TrimBlanks(text).isEmpty()) {
        // The first report of the line has no value; later ones of the same
        // line are passed over as well.
        m_lineSpent = true;
        return;
    }
    m_durationRead = true;
    m_expected = ExpectedSeconds(DurationToSeconds(text), m_timeStart, m_timeEnd, m_videoSpeed);
    m_sourceSeconds = ExactTimeSeconds(text);
    m_reportFrom = comma;
    m_scanned = comma;
    m_keyAt = -1;
}

bool RenderProgress::ReadReports()
{
    bool changed = false;
    for (;;) {
        if (m_keyAt < 0) {
            m_keyAt = FindFresh(timeKey, m_reportFrom);
            if (m_keyAt < 0) {
                m_scanned = m_line.size();
                return changed;
            }
            m_scanned = m_keyAt + timeKey.size();
        }
        const qsizetype textStart = m_keyAt + timeKey.size();
        const qsizetype bitrate = FindFresh(bitrateKey, textStart);
        if (bitrate < 0) {
            m_scanned = m_line.size();
            return changed; // the report is not whole yet
        }
        m_reportFrom = bitrate + bitrateKey.size();
        m_scanned = m_reportFrom;
        m_keyAt = -1;
        const QString text = m_line.mid(textStart, bitrate - textStart);
        if (TrimBlanks(text).isEmpty())
            continue;
        const std::optional<double> time = ExactTimeSeconds(text);
        if (time)
            m_lastTime = time;
        if (m_planned > 0) {
            m_percent = static_cast<int>(std::floor(time.value_or(0) * 100 / m_planned + 1e-9));
            m_hasPercent = true;
            changed = true;
            continue;
        }
        if (m_expected == 0)
            continue;
        // T / E x 100 cut toward zero, on whole numbers so that 29 of 100
        // seconds reads 29 and not 28.
        m_percent = static_cast<int>(static_cast<long long>(DurationToSeconds(text)) * 100 / m_expected);
        m_hasPercent = true;
        changed = true;
    }
}

std::optional<double> RenderProgress::ExactExpected() const
{
    if (m_planned > 0)
        return m_planned;
    if (!m_sourceSeconds || m_videoSpeed <= 0)
        return std::nullopt;
    const double trimmed = *m_sourceSeconds - std::max(m_timeStart, 0) - std::max(m_timeEnd, 0);
    return trimmed * 100 / m_videoSpeed;
}

QString RenderProgress::PercentText() const
{
    return m_hasPercent ? QString::number(m_percent) + u'%' : QString();
}
