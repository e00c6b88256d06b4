#pragma once

#include "base/WorkFolders.h"
#include "encoding/RenderSettings.h"

#include <QString>
#include <memory>

class QLockFile;

// The chosen overlay pictures are copied into TempDir under names that carry
// one tick of a millisecond clock, so a command keeps naming its own copies.

// Milliseconds of a monotonic clock, in decimal: read once per command.
QString TickText();

// "filter_<tick>.png", "frame_<tick>.png", "logo_<tick>.png".
QString TempPictureName(const QString &kind, const QString &tick);

// Where a command finds the chosen pictures; a path is empty when that
// picture is not chosen.
struct OverlayPicturePaths
{
    QString filter;
    QString frame;
    QString logo;
};

// The paths that CopyOverlayPictures writes for these settings and tick.
OverlayPicturePaths TempPicturePaths(const RenderSettings &settings, const QString &folder,
                                     const QString &tick);

// Copies the chosen filter, frame picture and logo from their libraries into
// TempDir, replacing an older copy of the same name. A copy that fails is
// left to ffmpeg to report, since the command names the file anyway. These
// copies stay: `kalvesta-cli command --keep-pictures` leaves them for the
// line it prints.
void CopyOverlayPictures(const RenderSettings &settings, const WorkFolders &folders, const QString &tick);

// One set of picture copies for a whole run or preview: made once in a folder
// of its own below TempDir, used by every command of the run and removed with
// this object. A lock beside the folder tells a live run from one whose
// program was killed; RemoveLeftOverlayCopies clears the latter.
class OverlayCopies
{
public:
    OverlayCopies(const RenderSettings &settings, const WorkFolders &folders);
    ~OverlayCopies();
    OverlayCopies(const OverlayCopies &) = delete;
    OverlayCopies &operator=(const OverlayCopies &) = delete;

    const OverlayPicturePaths &Paths() const { return m_paths; }
    // The run's folder; empty when nothing was chosen (then nothing is copied).
    const QString &Folder() const { return m_folder; }

private:
    OverlayPicturePaths m_paths;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};

// Removes the copy folders of runs whose program no longer lives.
void RemoveLeftOverlayCopies(const WorkFolders &folders);
