#pragma once

#include <QString>
#include <QStringList>

// Hidden temporary outputs stay behind when the program writing them was
// killed. A run sweeps its output folder of those whose program is gone:
// the process named in the file's name no longer runs a Kalvesta program
// (it ended, or its number now belongs to another program), or the file has
// not been written to for a day. Files of a program still running are left
// alone. Both the short names (".kv-<pid>-<random>.<ext>") and the longer
// ones of earlier versions (".<name>.kalvesta-<pid>-<random>.<ext>") count.

// The writer's process id of a temporary output's file name; 0 when the name
// is not one of a temporary output.
qint64 TemporaryOutputOwner(const QString &fileName);

// Whether the process runs a Kalvesta program (this one or a sibling: the
// window, the command line).
bool RunsKalvesta(qint64 pid);

// Removes the leftovers from folder; returns the names removed.
QStringList SweepLeftoverOutputs(const QString &folder);
