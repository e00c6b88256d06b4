#pragma once

#include <QRect>

// Where a picture of w × h (both above 0) is drawn in an area of cw × ch:
// scaled to fit keeping its proportions (enlarged or reduced) and centred,
// with the integer truncation the preview has always used.
QRect FitPictureRect(int cw, int ch, int w, int h);
