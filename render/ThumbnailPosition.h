#pragma once

#include <QRandomGenerator>
#include <QString>

// Positions of the thumbnail slider, in whole seconds.

// A random second from 0 to AMaximum - 1, never the maximum itself; 0 when
// the maximum is 0 or 1.
int RandomThumbnailSecond(int AMaximum, QRandomGenerator &AGenerator);

// Seconds as "hh:nn:ss"; from 24 hours on the hours keep counting ("25:00:00").
QString SecondsToClockText(int ASeconds);
