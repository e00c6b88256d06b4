#pragma once

#include <QString>

// A name or tool line as the command line prints it: control characters
// (C0, DEL, C1) are written as escapes - \t, \n, \r, \e, else \xHH or \u00HH -
// so a file name can neither send terminal escape sequences nor break the
// one-line-per-file output; a byte of a file name that is not UTF-8 is
// written \xHH. Other text, backslashes included, is unchanged.
QString PrintableText(const QString &text);
