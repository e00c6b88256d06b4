/*
 * Adds up what a planned run will write and words the result. EstimateRun goes through the jobs in
 * order, pairs each with its source's entry, estimates its size and previews the output name it
 * would claim. The text functions turn those numbers into phrases that also cover approximate and
 * unknown sizes.
 */
#include "render/RunEstimate.h"

#include "encoding/SoundOnly.h"
#include "render/OutputClaim.h"
#include "videolist/MediaProbe.h"

#include <QHash>

namespace {
namespace Caption {
const QString approximately = QStringLiteral("yaklaşık %1");
const QString unknown = QStringLiteral("bilinmiyor");
const QString exceeds =
    QStringLiteral("Tahmini toplam boyut (%1) çıktı klasöründeki boş alandan (%2) büyük.");
} // namespace Caption
} // namespace

namespace EstimateCaption {
const QString output = QStringLiteral("Çıktı");
const QString length = QStringLiteral("Süre");
const QString size = QStringLiteral("Tahmini Boyut");
const QString total = QStringLiteral("Toplam");
const QString freeSpace = QStringLiteral("Boş alan");
const QString bytes = QStringLiteral("bayt");
} // namespace EstimateCaption

RunEstimate EstimateRun(const QList<RenderJob> &jobs, const QList<VideoEntry> &entries,
                        const RenderSettings &settings, qint64 freeBytes)
{
    // Looked up by path because jobs may have been left out, so their indexes need not match the
    // entries. Of entries with the same path the last one counts.
    QHash<QString, VideoEntry> bySource;
    for (const VideoEntry &entry : entries)
        bySource.insert(entry.Caption, entry);
    RunEstimate estimate;
    estimate.freeBytes = freeBytes;
    // One preview serves all jobs, so a later job's name can take account of those handed out
    // before it.
    ClaimPreview claims;
    for (const RenderJob &job : jobs) {
        // A job without a matching entry is estimated from an entry that holds only its path.
        const VideoEntry source = bySource.value(job.sourcePath, VideoEntry{job.sourcePath});
        JobEstimate row{job.sourcePath, job.outputPath, job.expectedSeconds,
                        EstimateJobSize(settings, source, job)};
        if (!job.outputPath.isEmpty())
            row.outputPath = claims.Take(job.outputPath, job.replaceExisting, OutputBaseName(job.sourcePath),
                                         OutputExtension(settings));
        estimate.totalSeconds += row.seconds;
        // An unknown size adds nothing but makes the total approximate: 100 bytes, unknown and 50
        // bytes give 150, marked approximate.
        if (row.size.IsKnown())
            estimate.totalBytes += row.size.bytes;
        estimate.approximate = estimate.approximate || row.size.approximate || !row.size.IsKnown();
        estimate.jobs << row;
    }
    return estimate;
}

QString EstimateSizeText(qint64 bytes, bool approximate)
{
    // Only a negative count means unknown; 0 is shown as a size.
    if (bytes < 0)
        return Caption::unknown;
    const QString text = StorageSizeText(bytes);
    return approximate ? Caption::approximately.arg(text) : text;
}

QString EstimateSizeText(const SizeEstimate &size)
{
    return EstimateSizeText(size.bytes, size.approximate);
}

QString ExceedsFreeSpaceText(const RunEstimate &estimate)
{
    // Both texts go in with one arg call, so a percent sign in the first cannot be taken for a
    // placeholder of the second.
    return Caption::exceeds.arg(EstimateSizeText(estimate.totalBytes, estimate.approximate),
                                StorageSizeText(estimate.freeBytes));
}
