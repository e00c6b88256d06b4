#include "render/RunCheck.h"

#include "encoding/SoundChoice.h"
#include "encoding/TrimRule.h"
#include "encoding/VideoCodec.h"
#include "render/FileIdentity.h"
#include "tools/FileStatus.h"
#include "tools/Text.h"
#include "videolist/SourceFile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace {
namespace Caption {
const QString unreadable = QStringLiteral("Dosya okunamadı; video olarak açılamıyor.");
const QString cropWidth = QStringLiteral("Kırpılan genişlik (%1 piksel) videonun genişliğinden (%2 piksel) "
                                         "geriye %3 pikselden az bırakıyor; görüntü kalmıyor.");
const QString cropHeight =
    QStringLiteral("Kırpılan yükseklik (%1 piksel) videonun yüksekliğinden (%2 piksel) "
                   "geriye %3 pikselden az bırakıyor; görüntü kalmıyor.");
const QString nothingToWrite = QStringLiteral(
    "Görüntüsü silinen çıktıda ses de yok (sesi silindi ya da videoda ses yok); yazılacak bir şey "
    "kalmıyor.");
const QString existingSkipped = QStringLiteral("Çıktı dosyası zaten var: %1");
const QString renamed = QStringLiteral("Çıktı dosyası zaten vardı; yeni adı verildi.");
const QString notReplaceable =
    QStringLiteral("Çıktı dosyası zaten var ve salt okunur; üzerine yazılmadı, yeni adı verildi.");
} // namespace Caption

// A picture narrower or lower than this is none: the encoders' 4:2:0 halves
// each side, and ffmpeg stops on a side of 1 or 0.
constexpr int smallestSide = 2;

// The crop filter cuts the amounts (only those above 0) from the picture as
// the decoder hands it over, turned upright, so the display size decides.
QString CropProblemText(const VideoEntry &entry, const RenderSettings &settings)
{
    QStringList reasons;
    const int width = entry.DisplayWidth();
    const int height = entry.DisplayHeight();
    if (width > 0 && settings.edCropLeft > 0 && width - settings.edCropLeft < smallestSide)
        reasons << Caption::cropWidth.arg(settings.edCropLeft).arg(width).arg(smallestSide);
    if (height > 0 && settings.edCropTop > 0 && height - settings.edCropTop < smallestSide)
        reasons << Caption::cropHeight.arg(settings.edCropTop).arg(height).arg(smallestSide);
    return reasons.join(u' ');
}

// What stands against the source itself. For a file the probe could not
// read the file system tells why where it can (a folder, a FIFO, no
// permission to read …); a readable file without a picture gives no video.
QString SourceProblemText(const VideoEntry &entry)
{
    if (entry.readable)
        return NoPictureProblem(entry);
    const PathKind kind = KindOf(entry.Caption);
    return IsMissingSource(kind) ? QString() : SourceFileProblem(entry.Caption, kind);
}

QString NewOutputPath(const RenderJob &job, const QString &extension, const QSet<QString> &taken)
{
    const QString folder = QFileInfo(job.outputPath).path() + u'/';
    const QString baseName = OutputBaseName(job.sourcePath);
    for (int number = 2;; ++number) {
        const QString path =
            folder + FittingFileName(baseName, QStringLiteral(" (%1).").arg(number) + extension);
        if (!PathExists(path) && !taken.contains(FileIdentity(path)))
            return path;
    }
}
} // namespace

QString SettingsProblemText(const RenderSettings &settings)
{
    // A sound-only output ("Görüntüyü Sil") writes no video to refuse; its
    // sound is refused by its own kind (m4a, mka …).
    QStringList reasons{settings.cbEraseVideo ? QString() : VideoCodecProblem(settings),
                        SoundProblemText(settings)};
    reasons.removeAll(QString());
    return reasons.join(u' ');
}

void RequireRenderableSettings(const RenderSettings &settings)
{
    if (const QString problem = SettingsProblemText(settings); !problem.isEmpty())
        throw KalvestaError(problem);
}

QString EntryProblemText(const VideoEntry &entry, const RenderSettings &settings)
{
    // Nothing else can be said of a file that could not be read.
    if (!entry.readable)
        return Caption::unreadable;
    QStringList reasons{SettingsProblemText(settings)};
    reasons << TrimProblemText(entry.seconds, settings.edTimeStart, settings.edTimeEnd);
    reasons << CropProblemText(entry, settings);
    // An intro or outro gives the output sound of its own; "Yok" leaves none.
    const bool clipsChosen = settings.cbIntro > 0 || settings.cbOutro > 0;
    const bool noSound = ChosenSound(settings) == SoundChoice::None ||
                         (!clipsChosen && (settings.cbEraseAudio || !entry.HasAudio()));
    if (settings.cbEraseVideo && noSound)
        reasons << Caption::nothingToWrite;
    reasons.removeAll(QString());
    return reasons.join(u' ');
}

RunFindings CheckRun(const QList<VideoEntry> &entries, const RenderSettings &settings,
                     const QList<RenderJob> &jobs, const JoinClips &clips)
{
    RunFindings findings;
    const QString clipProblem = JoinClipsProblem(clips);
    for (int index = 0; index < jobs.size() && index < entries.size(); ++index) {
        QString problem = clipProblem;
        if (problem.isEmpty())
            problem = SourceProblemText(entries[index]);
        if (problem.isEmpty())
            problem = EntryProblemText(entries[index], settings);
        if (!problem.isEmpty()) {
            findings.problems.append({index, problem});
            continue;
        }
        // Read-only is what the file's mode says, whoever asks: the superuser
        // may write anything, but a file its owner made read-only is still not
        // to be replaced.
        const QString &output = jobs[index].outputPath;
        if (PathExists(output))
            findings.existing.append({index, output, IsWritableFile(output)});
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
