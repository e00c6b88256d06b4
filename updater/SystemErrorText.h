#pragma once

#include <QString>

// What a failed system call's errno means, in a few Turkish words (lower
// case, no full stop) to follow a colon: "kalvesta.new yazılamadı: diskte yer
// kalmadı". An errno without a Turkish wording keeps the system's own text
// with its number, so no failure is ever reported as an unknown error.
QString SystemErrorText(int AError);

// The same for the errno of the call that just failed.
QString LastSystemErrorText();
