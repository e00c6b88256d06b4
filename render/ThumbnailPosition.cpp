#include "ThumbnailPosition.h"

int RandomThumbnailSecond(int AMaximum, QRandomGenerator &AGenerator)
{
    return AMaximum > 0 ? int(AGenerator.bounded(AMaximum)) : 0;
}

QString SecondsToClockText(int ASeconds)
{
    const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return twoDigits(ASeconds / 3600) + u':' + twoDigits(ASeconds / 60 % 60) + u':' +
           twoDigits(ASeconds % 60);
}
