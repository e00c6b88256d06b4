#pragma once

#include <QString>

// Whether the seconds cut from the start and the end leave any of a source
// whose content lasts sourceSeconds. Only cuts greater than 0 count, as in
// the command. A source of unknown length (0 seconds) leaves something
// unless an end cut is asked for, which needs the length.
bool TrimLeavesNothing(double sourceSeconds, int timeStart, int timeEnd);

// Why a trim leaves nothing, in the user's words; empty when it leaves
// something. A start cut that alone reaches past the content says so.
QString TrimProblemText(double sourceSeconds, int timeStart, int timeEnd);

// The length the output of a source whose content lasts sourceSeconds is to
// have: the content less the cuts, divided by the speed factor (percent /
// 100); 0 when the length is unknown or nothing is left. Worked out once per
// job; the progress, the run's overview and the verdict all use it.
double ExpectedOutputSeconds(double sourceSeconds, int timeStart, int timeEnd, int videoSpeed);
