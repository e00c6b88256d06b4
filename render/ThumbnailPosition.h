#pragma once

#include <QRandomGenerator>

// Positions of the thumbnail slider, in whole seconds.

// A random second from 0 to AMaximum - 1, never the maximum itself; 0 when
// the maximum is 0 or 1.
int RandomThumbnailSecond(int AMaximum, QRandomGenerator &AGenerator);
