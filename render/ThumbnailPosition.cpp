/*
 * Picks a random slider second, calling bounded() only with a positive limit.
 */
#include "render/ThumbnailPosition.h"

int RandomThumbnailSecond(int AMaximum, QRandomGenerator &AGenerator)
{
    return AMaximum > 0 ? int(AGenerator.bounded(AMaximum)) : 0;
}
