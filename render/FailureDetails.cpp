/*
 * Filters ffmpeg's output line by line, then keeps only the tail.
 */
#include "render/FailureDetails.h"

#include <QRegularExpression>

namespace {

bool IsBannerLine(const QString &line)
{
    static const QRegularExpression banner(
        QStringLiteral("^(ff\\w+ version |\\s+built with |\\s+configuration: "
                       "|\\s+lib\\w+\\s+\\d+\\.\\s*\\d+\\.\\s*\\d+ / )"));
    return banner.match(line).hasMatch();
}

} // namespace

QStringList FailureDetails(const QStringList &output, int maxLines)
{
    QStringList details;
    for (const QString &line : output) {
        if (!IsBannerLine(line) && !line.trimmed().isEmpty())
            details << line;
    }
    // Cut after the filtering, so banner and blank lines use up none of maxLines: of 5 lines left
    // with maxLines 3, mid(2) keeps the last three.
    return details.mid(qMax<qsizetype>(0, details.size() - maxLines));
}
