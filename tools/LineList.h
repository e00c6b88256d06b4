#pragma once

#include <QString>
#include <QStringList>

// Tool output and the program's name=value files are kept as lists of lines.

// Splits text into lines at CR LF, a lone CR or a lone LF. Text after the last
// line end forms a last line; a line end at the very end adds no empty line.
QStringList SplitLines(QStringView text);

// The text after the first "=" of the first line whose text before its first
// "=" equals key regardless of letter case; empty when no line matches.
QString ValueOf(const QStringList &lines, const QString &key);

// Reads a text file as lines: a UTF-8 or UTF-16 byte-order mark selects that
// encoding, anything else is read as UTF-8. Throws KalvestaError when the file
// exists but cannot be read, is larger than 1 MiB or has a line longer than
// 4 KiB in UTF-8: such files are no settings this program wrote, and reading
// them whole would only cost memory.
QStringList ReadLinesFile(const QString &path);

// Writes the lines, each followed by CR LF, in UTF-8 without a byte-order
// mark, replacing any earlier file. Throws KalvestaError on failure.
void WriteLinesFile(const QString &path, const QStringList &lines);
