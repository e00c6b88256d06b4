#pragma once

#include "encoding/RenderSettings.h"
#include "render/RenderJob.h"
#include "render/SizeEstimate.h"
#include "videolist/VideoEntry.h"

#include <QList>
#include <QString>

// What a run will write, before it starts: each job's output under the name
// the run would claim, its planned length and estimated size, the total and
// the room left in the output folder. "Başlat" shows it in the checks before
// a run and `kalvesta-cli render --dry-run` prints it.

struct JobEstimate
{
    QString sourcePath;
    QString outputPath;
    double seconds = 0; // the planned length (RenderJob::expectedSeconds), 0 when unknown
    SizeEstimate size;
};

struct RunEstimate
{
    QList<JobEstimate> jobs;
    double totalSeconds = 0;
    qint64 totalBytes = 0;    // of the jobs whose size is known
    bool approximate = false; // some size is approximate or unknown
    qint64 freeBytes = -1;    // in the output folder; -1 when it cannot be asked

    // The outputs will not fit: the run asks before it starts.
    bool ExceedsFreeSpace() const { return freeBytes >= 0 && totalBytes > freeBytes; }
};

// The run's jobs (after the checks, in their order) with the entries of
// their sources (found by the source's path). Each output is named as the
// run's claims would name it (ClaimPreview: nothing is written).
RunEstimate EstimateRun(const QList<RenderJob> &jobs, const QList<VideoEntry> &entries,
                        const RenderSettings &settings, qint64 freeBytes);

// "1,5 MB", "yaklaşık 1,5 MB", or "bilinmiyor" for a size not known.
QString EstimateSizeText(qint64 bytes, bool approximate);
QString EstimateSizeText(const SizeEstimate &size);

// "Tahmini toplam boyut (X) çıktı klasöründeki boş alandan (Y) büyük."; the
// window asks after it, the command line refuses after it.
QString ExceedsFreeSpaceText(const RunEstimate &estimate);

// The texts the estimate shows beside its numbers.
namespace EstimateCaption {
extern const QString output;    // "Çıktı"
extern const QString length;    // "Süre"
extern const QString size;      // "Tahmini Boyut"
extern const QString total;     // "Toplam"
extern const QString freeSpace; // "Boş alan"
extern const QString bytes;     // "bayt", the exact size's column in `render --dry-run`
} // namespace EstimateCaption
