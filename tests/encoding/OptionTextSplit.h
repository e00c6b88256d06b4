#pragma once

#include <QString>
#include <QStringList>

// Reads an option text the way a command interpreter would: blanks separate
// words, double quotes group a word and are dropped. Only the part before
// " | " (the ffmpeg side of a preview) is read. Enough for texts whose paths
// hold no double quotes.
QStringList SplitOptionText(const QString &text);

// The player side of a preview's option text, after " | ", split the same way.
QStringList SplitPlayerText(const QString &text);
