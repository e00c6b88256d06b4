#pragma once

#include "encoding/RenderSettings.h"
#include "render/RenderBatch.h"
#include "render/RenderJob.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestWorkspace.h"
#include "videolist/VideoEntry.h"

#include <QList>
#include <QString>

// Helpers shared by the render tests: generated source clips, jobs built the
// way "Başlat" builds them, and a look at the machine's processes.
namespace RenderTestKit {

// Generates a clip at path (folders are made) and probes it as the list does.
VideoEntry MakeEntry(const TestWorkspace &tw, const QString &path, double seconds, bool withAudio = true,
                     const QString &size = "160x120");

// A clip whose audio is encoded with the given ffmpeg encoder (pcm_s16le,
// libopus …), probed as the list does.
VideoEntry MakeEntryWithAudio(const TestWorkspace &tw, const QString &path, double seconds,
                              const QString &audioEncoder);

// A clip whose index stands at the front, promising its whole length, but
// whose data is cut after the first half, as a broken download leaves it.
bool MakeHalfClip(const QString &path, double seconds);

// The run "Başlat" makes for the entries with these settings.
RenderBatch BatchFor(const TestWorkspace &tw, const QList<VideoEntry> &entries,
                     const RenderSettings &settings, const QString &outputFolder);

// Settings for quick test renders: the smallest output size.
RenderSettings SmallSettings();

// Puts a logo picture into the logo library and chooses it in the settings.
void ChooseLogo(const TestWorkspace &tw, RenderSettings &settings);

// Whether any live process has text in its command line.
bool AnyProcessMentions(const QString &text);

// The codec types, sizes and codec names of a file's streams.
QString ProbeSummary(const QString &path);

// The file's duration in seconds as ffprobe reports it; -1 when unreadable.
double ProbeSeconds(const QString &path);

// The file's bytes; empty when it cannot be read.
QByteArray FileBytes(const QString &path);

// The names in a folder, hidden ones included.
QStringList FolderNames(const QString &folder);

} // namespace RenderTestKit
