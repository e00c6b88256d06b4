#pragma once

#include "ProcessState.h"
#include "RenderJob.h"
#include "RenderSettings.h"
#include "TestWorkspace.h"
#include "VideoEntry.h"

#include <QList>
#include <QString>

// Helpers shared by the render tests: generated source clips, jobs built the
// way "Başlat" builds them, and a look at the machine's processes.
namespace RenderTestKit {

// Generates a clip at path (folders are made) and probes it as the list does.
VideoEntry MakeEntry(const TestWorkspace &tw, const QString &path, double seconds, bool withAudio = true,
                     const QString &size = "160x120");

// The job "Başlat" makes for the entry with these settings.
RenderJob JobFor(const TestWorkspace &tw, const VideoEntry &entry, const RenderSettings &settings = {});

// Settings for quick test renders: the smallest output size.
RenderSettings SmallSettings();

// Puts a logo picture into the logo library and chooses it in the settings.
void ChooseLogo(const TestWorkspace &tw, RenderSettings &settings);


// Whether any live process has text in its command line.
bool AnyProcessMentions(const QString &text);

// Whether a file is a readable video of about the given length.
QString ProbeSummary(const QString &path);

} // namespace RenderTestKit
