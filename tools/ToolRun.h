#pragma once

#include <QStringList>

// What one tool run produced and how it ended.
struct ToolRun
{
    QStringList lines;    // the whole output (standard output and error as one stream)
    bool started = false; // false: the tool could not be started or the working folder is missing
    bool stopped = false; // the run was stopped on request (its owner's Stop(), a progress callback)
    bool crashed = false; // ended by a signal it was not sent by us
    int crashSignal = 0;  // the number of that signal (SIGSEGV, ...), 0 when it was not ended by one
    int exitCode = -1;

    bool succeeded() const { return started && !stopped && !crashed && exitCode == 0; }
};
