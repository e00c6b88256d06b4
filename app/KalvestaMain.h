#pragma once

#include <functional>

class TMainForm;

// The window program from start to end: the updater is handed off, the main
// window opens with the files named on the command line added as dropped
// files are, and SIGTERM, SIGHUP and SIGINT close it in order. A stand-in
// (a screenshot tour, a test) passes `script`, which runs once the window's
// event loop has started.
int RunKalvesta(int &argc, char **argv, const std::function<void(TMainForm &)> &script = {});
