#pragma once

#include "render/RunEstimate.h"

#include <QTextStream>

// `kalvesta-cli render --dry-run` prints the run's estimate on standard
// output, tab-separated: a header line, one line per job (the output file
// as the run would name it, its planned length, its estimated size and that
// size in bytes), then "Toplam" with the whole length and size, and "Boş alan"
// with the room left in the output folder. Sizes are shown as the video list
// shows them; a size not known has no bytes.
void PrintRunEstimate(const RunEstimate &estimate, QTextStream &out);
