/*
 * Divides a slider's whole-number position by its steps per unit and lets the locale write the
 * decimals.
 */
#include "encoding/ui/SliderResultText.h"

namespace SliderResultText {

QString Speed(int percent, const QLocale &locale)
{
    return u'(' + locale.toString(percent / 100.0, 'f', 2) + QStringLiteral("x)");
}

QString Zoom(int tenths, const QLocale &locale)
{
    return u'(' + locale.toString(tenths / 10.0, 'f', 1) + QStringLiteral("x)");
}

QString Tenths(int position, const QLocale &locale)
{
    return locale.toString(position / 10.0, 'f', 1);
}

// Rounds to one decimal, so neighbouring positions can share a text: 96 and 104 both show 1.0.
QString Hundredths(int position, const QLocale &locale)
{
    return locale.toString(position / 100.0, 'f', 1);
}

QString Opacity(int percent)
{
    return u'(' + QString::number(percent) + QStringLiteral("%)");
}

} // namespace SliderResultText
