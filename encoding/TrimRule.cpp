/*
 * Judges start and end cuts against a source's length in seconds. TrimProblemText words the
 * refusal TrimLeavesNothing decides on, and ExpectedOutputSeconds applies the same floor of 0 to
 * negative cuts.
 */
#include "encoding/TrimRule.h"

#include <QLocale>
#include <algorithm>

namespace {
namespace Caption {
const QString unknownLength = QStringLiteral("Videonun süresi bilinmediği için sondan kesilemez.");
const QString startBeyond =
    QStringLiteral("Baştan kesilen süre (%1 saniye) videonun süresi (%2 saniye) kadar "
                   "ya da daha uzun; geriye görüntü kalmıyor.");
const QString wholeLength = QStringLiteral("Baştan ve sondan kesilen süre videonun tamamını kaplıyor.");
} // namespace Caption
} // namespace

bool TrimLeavesNothing(double sourceSeconds, int timeStart, int timeEnd)
{
    const double start = std::max(timeStart, 0);
    const double end = std::max(timeEnd, 0);
    if (sourceSeconds <= 0)
        return end > 0;
    return start + end >= sourceSeconds;
}

QString TrimProblemText(double sourceSeconds, int timeStart, int timeEnd)
{
    if (!TrimLeavesNothing(sourceSeconds, timeStart, timeEnd))
        return {};
    // Reached with an unknown length only when an end cut is asked for.
    if (sourceSeconds <= 0)
        return Caption::unknownLength;
    // With 10 seconds, cuts of 4 and 6 leave nothing, yet 4 alone does not reach the end, so the
    // last sentence is used.
    if (timeStart >= sourceSeconds)
        return Caption::startBeyond.arg(timeStart).arg(QLocale().toString(sourceSeconds, 'f', 1));
    return Caption::wholeLength;
}

double ExpectedOutputSeconds(double sourceSeconds, int timeStart, int timeEnd, int videoSpeed)
{
    if (sourceSeconds <= 0 || videoSpeed <= 0)
        return 0;
    const double left = sourceSeconds - std::max(timeStart, 0) - std::max(timeEnd, 0);
    // 60 seconds with cuts of 5 and 5 at speed 200 give 50 * 100 / 200 = 25.
    return std::max(0.0, left) * 100 / videoSpeed;
}
