/*
 * Fits the longer side first, then the other if that overflows: 400 × 200 in 100 × 40 gives 100 ×
 * 50, then 80 × 40 at (10, 0).
 */
#include "assets/ImageFit.h"

QRect FitPictureRect(int cw, int ch, int w, int h)
{
    const double ratio = double(w) / double(h);
    int width = 0;
    int height = 0;
    if (w > h) {
        width = cw;
        height = int(cw / ratio);
        if (height > ch) {
            height = ch;
            width = int(ch * ratio);
        }
    } else {
        height = ch;
        width = int(ch * ratio);
        if (width > cw) {
            width = cw;
            height = int(cw / ratio);
        }
    }
    return QRect((cw - width) / 2, (ch - height) / 2, width, height);
}
