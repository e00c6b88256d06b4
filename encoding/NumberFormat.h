#pragma once

#include <QString>

// Numbers as ffmpeg reads them on its command line, whatever the C or Qt
// locale of the running program says.

// A whole number in decimal, "-" in front when negative, no separators.
QString WholeText(long long value);

// A fraction in general format: at most 15 significant digits, no trailing
// zeros, no point when whole, "." as the decimal separator (1.5, 2, 0.05, -0.3).
QString FractionText(long double value);

// The text read as a whole number; fallback when it is none.
int WholeNumberOr(const QString &text, int fallback);

// Truncation toward zero; values beyond the int range (or not finite) cannot
// come from real settings and are clamped instead of being undefined.
int TruncToInt(long double value);
