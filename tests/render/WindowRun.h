#pragma once

#include "encoding/RenderSettings.h"
#include "tests/support/TestWorkspace.h"
#include "videolist/VideoEntry.h"

#include <QList>
#include <QString>

// Renders the entries through the render window, as "Başlat" does, with the
// settings into the output folder, the window's event loop turning until the
// run is over. Returns how many jobs succeeded; -1 when the run did not end
// within timeoutMs.
int RenderInWindow(const TestWorkspace &tw, const QList<VideoEntry> &entries, const RenderSettings &settings,
                   const QString &outputFolder, int timeoutMs = 600000);
