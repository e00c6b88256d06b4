#pragma once

#include "videolist/VideoEntry.h"

#include <QString>

// What the list tells about an entry beyond its columns, as its tooltip: the
// kind of HDR a source has and that the render makes SDR of it. Empty when
// there is nothing to tell.
QString EntryNote(const VideoEntry &entry);
