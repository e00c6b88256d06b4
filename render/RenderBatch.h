#pragma once

#include "base/WorkFolders.h"
#include "encoding/CommandBuilder.h"
#include "encoding/OverlayPictures.h"
#include "encoding/RenderSettings.h"
#include "render/BatchShard.h"
#include "render/JobPlan.h"
#include "render/RenderJob.h"
#include "videolist/VideoEntry.h"

#include <QList>
#include <QString>
#include <memory>

struct Workspace;

// One run, made ready before anything is written: for every entry, in order,
// its command and its output path. The chosen intro and outro are probed
// once for the whole run (the commands join them, the expected lengths
// count them). The chosen pictures are copied once for the whole run and removed when the last copy of the
// batch (or of its Pictures()) is gone. Output paths never name a source of the run, nor another job's output
// (both compared as files, not as texts). The render window, kalvesta-cli and the tests all build their runs
// here.
class RenderBatch
{
public:
    RenderBatch() = default;
    RenderBatch(const Workspace &workspace, const QList<VideoEntry> &entries, const RenderSettings &settings,
                const QString &outputFolder);
    // A run whose files are still being probed: every job has its source and
    // its output path from the start (the names depend on the paths alone),
    // and no arguments until ArgumentsFor gives them once the entry is known.
    RenderBatch(const Workspace &workspace, const QStringList &sourcePaths, const RenderSettings &settings,
                const QString &outputFolder);

    // The ffmpeg arguments of a job of this run for its source's entry.
    QStringList ArgumentsFor(const VideoEntry &entry) const;
    // The job at index completed for its source's entry: its arguments and
    // the source's length.
    RenderJob JobFor(int index, const VideoEntry &entry) const;

    // The jobs of one share of this run, in order, with the output paths
    // this whole run gave them: N shares write exactly the files one run
    // writes. The share keeps the run's picture copies alive with it.
    RenderBatch Share(const BatchShard &shard) const;

    const QList<RenderJob> &Jobs() const { return m_jobs; }
    // The run after its checks: the jobs kept, in order, some with another
    // output path (render/RunCheck.h decides which).
    void ReplaceJobs(const QList<RenderJob> &jobs) { m_jobs = jobs; }
    // How many of the jobs kept run at once (requested: a count or
    // kAutomaticJobs), planned for those jobs alone, so the checks leaving
    // entries out never leave cores idle; each kept job's command gets its
    // share of the cores. entries: the entries of the sources, a job's source
    // naming its entry.
    JobPlan ShareCores(int requested, const QList<VideoEntry> &entries);
    const RenderTarget &Target() const { return m_target; }
    int Count() const { return static_cast<int>(m_jobs.size()); }
    bool IsEmpty() const { return m_jobs.isEmpty(); }

    // The run's intro and outro, probed once for all its jobs.
    const JoinClips &Clips() const { return m_clips; }

    // The run's picture copies; whoever holds this keeps them.
    std::shared_ptr<const OverlayCopies> Pictures() const { return m_pictures; }
    // This batch lets go of the copies (they go once nobody else holds them).
    void ReleasePictures() { m_pictures.reset(); }

private:
    QList<RenderJob> m_jobs;
    RenderTarget m_target;
    RenderSettings m_settings;
    std::shared_ptr<const OverlayCopies> m_pictures;
    OverlayPicturePaths m_picturePaths; // still known after ReleasePictures
    JoinClips m_clips;
};

// A preview's command with its own picture copies, which the player keeps
// until the preview ends; the intro and outro are probed for it.
struct PreviewBatch
{
    RenderCommand command;
    std::shared_ptr<const OverlayCopies> pictures;
};
PreviewBatch MakePreviewBatch(const Workspace &workspace, const VideoEntry &entry,
                              const RenderSettings &settings);
