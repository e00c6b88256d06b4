#pragma once

#include <QString>

// Whether the seconds cut from the start and the end leave any of a source
// of the given length. Only cuts greater than 0 count, as in the command.
// A source of unknown length (0 seconds) leaves something unless an end cut
// is asked for, which needs the length.
bool TrimLeavesNothing(double sourceSeconds, int timeStart, int timeEnd);

// Why a trim leaves nothing, in the user's words; empty when it leaves something.
QString TrimProblemText(double sourceSeconds, int timeStart, int timeEnd);
