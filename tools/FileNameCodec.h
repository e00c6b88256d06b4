#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// File names are bytes, and any bytes but "/" and NUL make a name. Qt decodes
// them as UTF-8 and turns every byte that is not part of a UTF-8 character
// into U+FFFD, so such a name could neither be opened again nor handed to a
// tool. The program therefore crosses every border where a name comes in or
// goes out (the command line, a drop, a folder listing, a file opened or
// tested, a tool's arguments) through this one pair: a byte that is not
// UTF-8 becomes the lone surrogate U+DC00 + byte (U+DC80 … U+DCFF), which no
// decoded text can hold, and turns back into that very byte. Every name
// survives the round trip, and a valid UTF-8 name is the plain text it always
// was.

// The name as text: UTF-8 where the bytes are UTF-8, each other byte as its
// escape.
QString FileNameFromBytes(QByteArrayView bytes);

// The bytes of a name made by FileNameFromBytes (or of any text: a lone
// surrogate that is no escape becomes U+FFFD).
QByteArray FileNameBytes(QStringView name);

// The name as a window shows it: each byte that is not UTF-8 as U+FFFD, as
// file managers show it (a lone surrogate has no glyph).
QString FileNameForDisplay(QStringView name);

// Whether the character stands for a byte that is not UTF-8, and which.
bool IsEscapedByte(QChar c);
char EscapedByte(QChar c);

// The program's arguments (argv[1] on), losslessly.
QStringList ArgumentsFromArgv(int argc, const char *const *argv);

// The path of a file:// URL as written in a text/uri-list (percent-encoded
// bytes); empty for any other URL.
QString PathFromFileUrl(QByteArrayView url);
