#include "encoding/OverlayPosition.h"

#include "encoding/NumberFormat.h"

#include <array>

QString OverlayPositionText(int index, int offsetX, int offsetY)
{
    // The text between the two offsets; a negative offset simply follows the
    // "+", which ffmpeg's expression reader takes as it is.
    static const std::array<const char *, 10> anchors = {
        ":",
        "+10:10+",
        "+trunc((main_w-overlay_w)/2):10+",
        "+main_w-overlay_w-10:10+",
        "+10:trunc((main_h-overlay_h)/2)+",
        "+trunc((main_w-overlay_w)/2):trunc((main_h-overlay_h)/2)+",
        "+main_w-overlay_w-10:trunc((main_h-overlay_h)/2)+",
        "+10:main_h-overlay_h-10+",
        "+trunc((main_w-overlay_w)/2):main_h-overlay_h-10+",
        "+main_w-overlay_w-10:main_h-overlay_h-10+",
    };
    if (index < 0 || index >= static_cast<int>(anchors.size()))
        return {};
    return WholeText(offsetX) + QLatin1String(anchors[index]) + WholeText(offsetY);
}
