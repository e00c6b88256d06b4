#pragma once

#include "tools/StopSignals.h"

// The command line stops on SIGINT, SIGTERM and SIGHUP like the window does.
using CliStopSignal = StopSignals;
