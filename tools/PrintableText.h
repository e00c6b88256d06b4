#pragma once

#include <QString>

// A name, value or tool line as the program echoes it, on a terminal or in a
// message: control characters (C0, DEL, C1) are written as escapes - \t, \n,
// \r, \e, else \xHH or \u00HH - so a file name or a settings line can neither
// send terminal escape sequences nor break the one-line-per-file output.
// A byte of a file name that is not UTF-8 is written \xHH. Other text,
// backslashes included, is unchanged.
QString PrintableText(const QString &text);
