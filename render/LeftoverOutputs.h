#pragma once

#include <QString>
#include <QStringList>

// Hidden temporary outputs stay behind when the program writing them was
// killed. A run sweeps its output folder of those whose program is gone:
// the process named in the file's name no longer runs a Kalvesta program
// (it ended, or its number now belongs to another program), or the file has
// not been written to for a day. Files of a program still running are left
// alone. A file written on another machine (its name carries another host
// tag: the folder is shared, each machine rendering its share of a batch)
// goes only after a day, since its process cannot be looked up from here.
// The names of this version (".kv-<host>-<pid>-<random>.<ext>"), the short
// ones without a host and the longer ones of earlier versions
// (".kv-<pid>-<random>.<ext>", ".<name>.kalvesta-<pid>-<random>.<ext>")
// count; those without a host are taken as this machine's. The claims of
// output names (OutputClaim.h) of such programs go too.

// The writer's process id of a temporary output's file name; 0 when the name
// is not one of a temporary output.
qint64 TemporaryOutputOwner(const QString &fileName);

// The host tag (ThisHostTag) in a temporary output's file name; empty for the
// names without one and for other names.
QString TemporaryOutputHost(const QString &fileName);

// Whether the process runs a Kalvesta program (this one or a sibling: the
// window, the command line).
bool RunsKalvesta(qint64 pid);

// Removes the leftovers from folder; returns the names removed.
QStringList SweepLeftoverOutputs(const QString &folder);
