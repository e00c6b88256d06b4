#pragma once

#include "encoding/ClipJoin.h"
#include "encoding/RenderSettings.h"
#include "render/RenderJob.h"
#include "videolist/VideoEntry.h"

#include <QList>
#include <QString>

// What is looked at before a run writes anything, by the window's "Başlat"
// and by `kalvesta-cli render` alike: entries that cannot give an output
// (a video codec or a sound the container cannot hold, HDR kept with H.264,
// unreadable, no picture, a trim or a crop that leaves nothing) and outputs
// whose name is already taken by a file from outside this run.

// An entry that would only end in "Hata": which job and why, in Turkish.
struct EntryProblem
{
    int job = 0;
    QString reason;
};

// A job whose output file exists already. A file that cannot be replaced
// (read-only, or no file at all) is never overwritten.
struct ExistingOutput
{
    int job = 0;
    QString path;
    bool replaceable = true;
};

struct RunFindings
{
    QList<EntryProblem> problems;
    QList<ExistingOutput> existing; // only of jobs without a problem
    bool IsEmpty() const { return problems.isEmpty() && existing.isEmpty(); }
};

// Why no entry can give an output with these settings, whatever its source
// (a video codec or a sound its container cannot hold, HDR kept with H.264,
// a sound-only output's codec its kind cannot hold); empty when they can.
// Every refusal of the settings is made here.
QString SettingsProblemText(const RenderSettings &settings);

// The same as an error: throws KalvestaError with the reason, so a command
// stops before any tool runs.
void RequireRenderableSettings(const RenderSettings &settings);

// Why this entry cannot give an output with these settings (the settings'
// own problem first); empty when it can.
QString EntryProblemText(const VideoEntry &entry, const RenderSettings &settings);

// Looks at every job with its entry (the same index in both lists). Of an
// unreadable entry the file system is asked why (a folder, a FIFO, no
// permission to read …, SourceFileProblem); a readable one without a
// picture gives "Bu dosyada görüntü yok." An intro or outro that cannot be
// read (clips, probed once for the run) leaves out every job, with its reason.
RunFindings CheckRun(const QList<VideoEntry> &entries, const RenderSettings &settings,
                     const QList<RenderJob> &jobs, const JoinClips &clips = {});

// What to do with outputs whose name is taken.
enum class ExistingChoice { Overwrite, Rename, Skip };

// A job that will not run, and why.
struct SkippedJob
{
    int job = 0;
    QString sourcePath;
    QString reason;
};

// A job that writes under another name than it was given, and why.
struct RenamedJob
{
    int job = 0;
    QString sourcePath;
    QString outputPath; // the new name
    QString reason;
};

// The run as it will go: the jobs left, in their order, each with the index
// it had before (for its entry), and what was left out or renamed.
struct RunPlan
{
    QList<RenderJob> jobs;
    QList<int> jobIndexes;
    QList<SkippedJob> skipped;
    QList<RenamedJob> renamed;
};

// Entries with problems are always left out (running them can only fail);
// the choice decides about existing outputs. An output that cannot be
// replaced gets a new name under Overwrite. A new name adds " (2)", " (3)" …
// before the extension up to the first that is neither a file yet nor a
// source or an output of an earlier job of this run; names are handed out
// in job order, so the first job gets the first free one. A job may replace
// a file at its name (RenderJob::replaceExisting) only when Overwrite chose
// to: a name found free here that is taken by the time the run claims it
// (another run, another shard) moves the job to the next free name.
RunPlan PlanRun(const QList<RenderJob> &jobs, const RunFindings &findings, ExistingChoice choice,
                const QString &extension);
