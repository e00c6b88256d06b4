/*
 * Prints the estimate as rows of four tab-separated fields, with one helper doing the joining for
 * the header, jobs, total and free space alike.
 */
#include "cli/CliRunEstimate.h"

#include "tools/PrintableText.h"
#include "videolist/MediaProbe.h"

namespace {

// A negative count means the size is unknown and leaves the field empty; 0 still prints as "0".
QString BytesText(qint64 bytes)
{
    return bytes >= 0 ? QString::number(bytes) : QString();
}

void PrintLine(QTextStream &out, const QStringList &fields)
{
    out << fields.join(u'\t') << "\n";
}

} // namespace

void PrintRunEstimate(const RunEstimate &estimate, QTextStream &out)
{
    using namespace EstimateCaption;
    PrintLine(out, {output, length, size, bytes});
    for (const JobEstimate &job : estimate.jobs)
        PrintLine(out, {PrintableText(job.outputPath), DurationText(job.seconds), EstimateSizeText(job.size),
                        BytesText(job.size.bytes)});
    PrintLine(out,
              {total, DurationText(estimate.totalSeconds),
               EstimateSizeText(estimate.totalBytes, estimate.approximate), BytesText(estimate.totalBytes)});
    // The empty second field holds the length's place, keeping the sizes in columns three and
    // four.
    PrintLine(out, {freeSpace, QString(), EstimateSizeText(estimate.freeBytes, false),
                    BytesText(estimate.freeBytes)});
    out.flush();
}
