/*
 * Joins a headline, an optional reason sentence and the program's last lines into the message for
 * a failed preview.
 */
#include "render/PreviewFailureText.h"

#include "render/FailureReasons.h"

namespace {
namespace Caption {
const QString failed = QStringLiteral("Önizleme hata ile bitti (%1):");
const QString notStarted = QStringLiteral("Önizleme başlatılamadı (%1):");
} // namespace Caption
} // namespace

QString PreviewFailureText(const PreviewFailure &failure, const QString &sourcePath)
{
    QStringList lines{(failure.started ? Caption::failed : Caption::notStarted).arg(failure.program)};
    // A program that never started has no output or signal to look up; its lastLines already say
    // why it did not start.
    if (failure.started) {
        FailureFacts facts;
        facts.output = failure.output;
        facts.sourcePath = sourcePath;
        facts.signal = failure.signal;
        const QString reason = FailureReasonText(facts);
        if (!reason.isEmpty())
            lines << reason;
    }
    return (lines + failure.lastLines).join(u'\n');
}

QStringList PreviewFailureTexts()
{
    return {Caption::failed, Caption::notStarted};
}
