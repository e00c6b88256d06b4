#pragma once

#include <QStringList>

// The end of a failed ffmpeg run's output as a user reads it: the program's
// banner (version, build configuration, library versions) is left out, so
// what remains is what ffmpeg said about this job; at most maxLines lines.
QStringList FailureDetails(const QStringList &output, int maxLines);
