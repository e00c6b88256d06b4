#pragma once

#include "base/WorkFolders.h"
#include "encoding/ClipJoin.h"
#include "encoding/LoudnessPass.h"
#include "encoding/OverlayPictures.h"
#include "encoding/RenderSettings.h"
#include "videolist/VideoEntry.h"

#include <QString>
#include <QStringList>

// One ffmpeg command for one list entry and the current settings.
struct RenderCommand
{
    QStringList arguments;       // ffmpeg arguments after the program name: never "-y", never the output file
    QStringList playerArguments; // preview only: ffplay's arguments ("-", "-window_title", "Kalvesta:
                                 // Önizleme", "-autoexit", "-framedrop")
    QStringList notes;           // what the job's details tell of streams left out
    LoudnessPass loudness;       // the measuring run "Ses Düzeyi Eşitle" needs first; its values
                                 // complete the arguments (LevelledSoundArguments)
    bool isEmpty() const { return arguments.isEmpty(); }
};

// Builds the command of one entry: inputs, preset, filter graph, mapping,
// trim, bitrate and, for a preview, the AVI stream on standard output that
// the player reads. Copies the chosen overlay pictures into TempDir under the
// names the command uses; those copies stay. No entry gives an empty command
// and copies nothing. It runs no tool, so it joins no intro or outro (which
// are probed first: ComposeRenderCommand).
RenderCommand BuildRenderCommand(const VideoEntry *entry, bool preview, const RenderSettings &settings,
                                 const WorkFolders &folders);

// The same command with the pictures found at the given paths; touches no
// file. A run makes its picture copies once and composes every job with them,
// and probes its intro and outro once (clips): they are joined before and
// after the source's picture.
RenderCommand ComposeRenderCommand(const VideoEntry &source, bool preview, const RenderSettings &settings,
                                   const OverlayPicturePaths &pictures, const JoinClips &clips = {});

// The player a preview pipes into: always "ffplay" from the tool folder.
QString PreviewPlayerPath(const WorkFolders &folders);

// The window title by which the preview player is found again.
inline constexpr char16_t kPreviewWindowTitle[] = u"Kalvesta: Önizleme";
