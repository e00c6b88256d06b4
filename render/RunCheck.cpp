#include "render/RunCheck.h"

#include "encoding/TrimRule.h"
#include "render/FileIdentity.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace {
namespace Caption {
const QString unreadable = QStringLiteral("Dosya okunamadı; video olarak açılamıyor.");
const QString cropWidth = QStringLiteral("Kırpılan genişlik (%1 piksel) videonun genişliği (%2 piksel) kadar "
                                         "ya da daha fazla; görüntü kalmıyor.");
const QString cropHeight = QStringLiteral("Kırpılan yükseklik (%1 piksel) videonun yüksekliği (%2 piksel) "
                                          "kadar ya da daha fazla; görüntü kalmıyor.");
const QString existingSkipped = QStringLiteral("Çıktı dosyası zaten var: %1");
const QString renamed = QStringLiteral("Çıktı dosyası zaten vardı; yeni adı verildi.");
const QString notReplaceable =
    QStringLiteral("Çıktı dosyası zaten var ve salt okunur; üzerine yazılmadı, yeni adı verildi.");
} // namespace Caption

// The crop filter cuts the amounts (only those above 0) from the picture as
// the decoder hands it over, turned upright, so the display size decides.
QString CropProblemText(const VideoEntry &entry, const RenderSettings &settings)
{
    QStringList reasons;
    const int width = entry.DisplayWidth();
    const int height = entry.DisplayHeight();
    if (width > 0 && settings.edCropLeft > 0 && settings.edCropLeft >= width)
        reasons << Caption::cropWidth.arg(settings.edCropLeft).arg(width);
    if (height > 0 && settings.edCropTop > 0 && settings.edCropTop >= height)
        reasons << Caption::cropHeight.arg(settings.edCropTop).arg(height);
    return reasons.join(u' ');
}

// Read-only is what the file's mode says, whoever asks: the superuser may
// write anything, but a file its owner made read-only is still not to be
// replaced.
bool IsReplaceable(const QFileInfo &output)
{
    return output.isFile() && output.isWritable() && output.permission(QFileDevice::WriteOwner);
}

QString NewOutputPath(const RenderJob &job, const QString &extension, const QSet<QString> &taken)
{
    const QString folder = QFileInfo(job.outputPath).path() + u'/';
    const QString baseName = OutputBaseName(job.sourcePath);
    for (int number = 2;; ++number) {
        const QString path =
            folder + FittingFileName(baseName, QStringLiteral(" (%1).").arg(number) + extension);
        if (!QFileInfo::exists(path) && !taken.contains(FileIdentity(path)))
            return path;
    }
}
} // namespace

QString EntryProblemText(const VideoEntry &entry, const RenderSettings &settings)
{
    // Nothing else can be said of a file that could not be read.
    if (!entry.readable)
        return Caption::unreadable;
    QStringList reasons;
    reasons << TrimProblemText(entry.seconds, settings.edTimeStart, settings.edTimeEnd);
    reasons << CropProblemText(entry, settings);
    reasons.removeAll(QString());
    return reasons.join(u' ');
}

RunFindings CheckRun(const QList<VideoEntry> &entries, const RenderSettings &settings,
                     const QList<RenderJob> &jobs)
{
    RunFindings findings;
    for (int index = 0; index < jobs.size() && index < entries.size(); ++index) {
        const QString problem = EntryProblemText(entries[index], settings);
        if (!problem.isEmpty()) {
            findings.problems.append({index, problem});
            continue;
        }
        const QFileInfo output(jobs[index].outputPath);
        if (output.exists())
            findings.existing.append({index, jobs[index].outputPath, IsReplaceable(output)});
    }
    return findings;
}

RunPlan PlanRun(const QList<RenderJob> &jobs, const RunFindings &findings, ExistingChoice choice,
                const QString &extension)
{
    RunPlan plan;
    QSet<int> leftOut;
    for (const EntryProblem &problem : findings.problems) {
        leftOut.insert(problem.job);
        plan.skipped.append({problem.job, jobs[problem.job].sourcePath, problem.reason});
    }
    QHash<int, const ExistingOutput *> existingOf;
    for (const ExistingOutput &existing : findings.existing) {
        if (choice == ExistingChoice::Skip) {
            leftOut.insert(existing.job);
            plan.skipped.append(
                {existing.job, jobs[existing.job].sourcePath, Caption::existingSkipped.arg(existing.path)});
        } else {
            existingOf.insert(existing.job, &existing);
        }
    }
    // The names are handed out in job order: a job that needs a new name
    // gets the first free one, and a later job whose name that took moves on
    // to the next, so the numbers follow the jobs.
    QSet<QString> taken;
    for (const RenderJob &job : jobs)
        taken << FileIdentity(job.sourcePath);
    for (int index = 0; index < jobs.size(); ++index) {
        if (leftOut.contains(index))
            continue;
        RenderJob job = jobs[index];
        const ExistingOutput *existing = existingOf.value(index);
        const bool overwrite = existing && choice == ExistingChoice::Overwrite && existing->replaceable;
        job.replaceExisting = overwrite;
        if ((existing && !overwrite) || taken.contains(FileIdentity(job.outputPath))) {
            job.outputPath = NewOutputPath(job, extension, taken);
            job.replaceExisting = false;
            if (existing)
                plan.renamed.append({index, job.sourcePath, job.outputPath,
                                     existing->replaceable ? Caption::renamed : Caption::notReplaceable});
        }
        taken << FileIdentity(job.outputPath);
        plan.jobs.append(job);
        plan.jobIndexes.append(index);
    }
    std::sort(plan.skipped.begin(), plan.skipped.end(),
              [](const SkippedJob &a, const SkippedJob &b) { return a.job < b.job; });
    return plan;
}
