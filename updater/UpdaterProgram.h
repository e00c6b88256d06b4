#pragma once

#include <QStringList>

// The whole updater run for its command-line arguments (the program's path,
// the manifest's address): silent when another updater works on the same
// program or nothing newer is offered, otherwise the window until it closes;
// when no lock can be made at all, says so. Returns the exit status: 0, or 1
// when an error was reported.
int RunUpdaterProgram(const QStringList &AArguments);
