#pragma once

#include <QLocale>
#include <QString>

// The texts of the result labels beside the sliders, with the locale's
// decimal separator. Display only: commands format their own numbers.
namespace SliderResultText {

QString Speed(int percent, const QLocale &locale = QLocale());       // 150 → "(1,50x)"
QString Zoom(int tenths, const QLocale &locale = QLocale());         // 25 → "(2,5x)"
QString Tenths(int position, const QLocale &locale = QLocale());     // -5 → "-0,5"
QString Hundredths(int position, const QLocale &locale = QLocale()); // 7 → "0,1"
QString Opacity(int percent);                                        // 50 → "(50%)"

} // namespace SliderResultText
