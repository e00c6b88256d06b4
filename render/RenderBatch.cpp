/*
 * Turns source files and one set of settings into render jobs with output names, ffmpeg arguments
 * and expected lengths. The constructor taking paths only plans the names; the one taking entries
 * delegates to it and then completes each job through JobFor. Picture copies and join clips are
 * prepared once per batch and go into each command composed here. ShareCores settles the thread
 * count and composes the commands again, since the earlier ones were built without it.
 */
#include "render/RenderBatch.h"

#include "base/Workspace.h"
#include "encoding/SoundOnly.h"
#include "encoding/SourceTraits.h"
#include "encoding/TrimRule.h"

#include <QDir>
#include <QHash>

namespace {

QStringList SourcePaths(const QList<VideoEntry> &entries)
{
    QStringList paths;
    for (const VideoEntry &entry : entries)
        paths << entry.Caption;
    return paths;
}

} // namespace

RenderBatch::RenderBatch(const Workspace &workspace, const QList<VideoEntry> &entries,
                         const RenderSettings &settings, const QString &outputFolder)
    : RenderBatch(workspace, SourcePaths(entries), settings, outputFolder)
{
    // The delegated constructor has appended one job per entry in the same order, so the indexes
    // match.
    for (qsizetype i = 0; i < entries.size(); ++i)
        m_jobs[i] = JobFor(static_cast<int>(i), entries[i]);
}

// m_picturePaths is read from m_pictures, so the class must declare m_pictures first: members are
// initialized in declaration order.
RenderBatch::RenderBatch(const Workspace &workspace, const QStringList &sourcePaths,
                         const RenderSettings &settings, const QString &outputFolder)
    : m_settings(settings), m_pictures(std::make_shared<const OverlayCopies>(settings, workspace.folders)),
      m_picturePaths(m_pictures->Paths()), m_clips(ProbeJoinClips(workspace, settings))
{
    // "out/" and "out" name the same folder; the shorter text reads better in
    // the log and the report.
    const QString folder = outputFolder.isEmpty() ? outputFolder : QDir::cleanPath(outputFolder);
    const QString extension = OutputExtension(settings);
    m_target =
        RenderTarget{folder, extension, settings.edTimeStart, settings.edTimeEnd, settings.tbVideoSpeed};
    OutputNames names;
    // Every source is protected before the first claim; in a single loop an early job could be
    // given the name of a source further down the list.
    for (const QString &source : sourcePaths)
        names.Protect(source);
    for (const QString &source : sourcePaths)
        m_jobs.append(RenderJob{source, {}, names.Claim(folder, source, extension)});
}

// Positions are those of the whole batch, and the names were settled there, so a job keeps its
// output name whichever share it lands in.
RenderBatch RenderBatch::Share(const BatchShard &shard) const
{
    RenderBatch share = *this;
    share.m_jobs.clear();
    for (qsizetype i = 0; i < m_jobs.size(); ++i)
        if (shard.Holds(static_cast<int>(i)))
            share.m_jobs.append(m_jobs[i]);
    return share;
}

QStringList RenderBatch::ArgumentsFor(const VideoEntry &entry) const
{
    return ComposeRenderCommand(entry, false, m_settings, m_picturePaths, m_clips).arguments;
}

RenderJob RenderBatch::JobFor(int index, const VideoEntry &entry) const
{
    RenderJob job = m_jobs.at(index);
    const RenderCommand command = ComposeRenderCommand(entry, false, m_settings, m_picturePaths, m_clips);
    job.arguments = command.arguments;
    job.notes = command.notes;
    job.loudness = command.loudness;
    job.sourceSeconds = entry.seconds;
    // A result of 0 means the length is unknown; adding the clips to it would pass their length
    // off as the whole output's.
    job.expectedSeconds =
        ExpectedOutputSeconds(entry.seconds, m_target.timeStart, m_target.timeEnd, m_target.videoSpeed);
    // The intro and outro play whole before and after it.
    if (job.expectedSeconds > 0)
        job.expectedSeconds += m_clips.Seconds();
    job.frameSeconds = OutputFrameSeconds(entry.frameRate);
    // One source frame as it lasts in the output: 0.04 s becomes 0.08 s at 50 % speed and 0.02 s
    // at 200 %. A speed of 0 gives 0 instead of a division by zero.
    job.sourceFrameSeconds = m_target.videoSpeed > 0 ? job.frameSeconds * 100 / m_target.videoSpeed : 0;
    return job;
}

JobPlan RenderBatch::ShareCores(int requested, const QList<VideoEntry> &entries)
{
    QHash<QString, VideoEntry> bySource;
    for (const VideoEntry &entry : entries)
        bySource.insert(entry.Caption, entry);
    QList<VideoEntry> kept;
    // A job without an entry still counts in the plan, through a bare entry holding just its path.
    for (const RenderJob &job : std::as_const(m_jobs))
        kept << bySource.value(job.sourcePath, VideoEntry{job.sourcePath});
    const JobPlan plan = PlanRunJobs(requested, kept, m_settings);
    // Has to be set before the loop, because the commands are composed from m_settings.
    m_settings.threadsPerJob = plan.threadsPerJob;
    for (RenderJob &job : m_jobs) {
        const auto entry = bySource.constFind(job.sourcePath);
        if (entry == bySource.constEnd())
            continue;
        const RenderCommand command =
            ComposeRenderCommand(*entry, false, m_settings, m_picturePaths, m_clips);
        job.arguments = command.arguments;
        job.loudness = command.loudness;
    }
    return plan;
}

// The command refers to the picture copies by path, so they are returned with it for the caller to
// hold while the preview runs.
PreviewBatch MakePreviewBatch(const Workspace &workspace, const VideoEntry &entry,
                              const RenderSettings &settings)
{
    PreviewBatch batch;
    batch.pictures = std::make_shared<const OverlayCopies>(settings, workspace.folders);
    batch.command = ComposeRenderCommand(entry, true, settings, batch.pictures->Paths(),
                                         ProbeJoinClips(workspace, settings));
    return batch;
}
