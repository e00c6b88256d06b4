/*
 * Checks a share's text by its form, then by its range.
 */
#include "render/BatchShard.h"

#include <QRegularExpression>

std::optional<BatchShard> ParseBatchShard(const QString &text)
{
    // Nine digits always fit an int, so toInt cannot overflow.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,9})/([0-9]{1,9})")));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const BatchShard shard{match.captured(1).toInt(), match.captured(2).toInt()};
    // "1/0" fails here too, so Holds never divides by a parsed zero.
    if (shard.number < 1 || shard.number > shard.count)
        return std::nullopt;
    return shard;
}
