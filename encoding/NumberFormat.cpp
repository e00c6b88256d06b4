/*
 * Converts numbers to and from text independently of the locale, and narrows fractions to int
 * within its range.
 */
#include "encoding/NumberFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

QString WholeText(long long value)
{
    return QString::number(value);
}

QString FractionText(long double value)
{
    // std::to_chars never consults a locale, unlike printf or QString::number
    // under a changed default locale.
    std::array<char, 64> buffer{};
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 gives 0.3. The buffer is not used as a
    // terminated string; result.ptr marks the end.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 15);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

int WholeNumberOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

int TruncToInt(long double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    const long double truncated = std::trunc(value);
    if (truncated >= static_cast<long double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (truncated <= static_cast<long double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(truncated);
}
