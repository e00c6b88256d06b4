#include "encoding/TrimRule.h"

#include <algorithm>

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
    if (sourceSeconds <= 0)
        return QStringLiteral("Videonun süresi bilinmediği için sondan kesilemez.");
    return QStringLiteral("Baştan ve sondan kesilen süre videonun tamamını kaplıyor.");
}
