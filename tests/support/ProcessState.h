#pragma once

#include <QtGlobal>

// True while the process runs; a zombie whose parent is gone counts as ended.
bool ProcessAlive(qint64 pid);
