#pragma once

#include <QString>

// A job writes its output under a hidden name beside the final one and puts
// it in place only when it has finished, so a stopped or failed job (or a
// killed program) never leaves a damaged file under the final name, and an
// older result of that name stays until a new one is complete.

// ".kv-<host>-<pid>-<random>.<extension>" in the final file's folder:
// hidden, short whatever the final name's length (so it fits wherever the
// final name fits), still ending in the container's extension, from which
// ffmpeg picks the format, and naming the machine and the program that write
// it, so a later run can tell a leftover of a killed program from a file
// still being written, even when the folder is shared by several machines
// (each rendering its share of a batch). No file of that name exists yet.
QString TemporaryOutputPath(const QString &finalPath);

// The <host> of this machine's temporary outputs: six hex digits of a digest
// of its host name, short enough to keep the names short. Process numbers
// are only this machine's: another machine's (or container's) files are
// told apart by this.
QString ThisHostTag();

// Renames the finished file over the final name (replacing an older one).
bool PutOutputInPlace(const QString &temporaryPath, const QString &finalPath);

// Renames the file to the final name only while no file has that name: an
// output kept with a warning never replaces an earlier one.
bool PutOutputBeside(const QString &temporaryPath, const QString &finalPath);
