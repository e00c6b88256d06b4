#pragma once

#include <QString>
#include <QStringList>

// Words of a command line as a POSIX shell reads them back exactly, printed
// so that a terminal shows them safely. A word of plain characters stays as
// it is; any other is put in single quotes (a quote inside as '\''), so
// "$(…)", "`…`", "$X", ";" and blanks in a file name are only text. A word
// with control characters is written as "$(printf -- '…')" with the characters
// as printf escapes (\n, \t, \r, else \ooo for each byte, ESC as \033), so
// neither escape sequences nor line breaks reach the terminal and the shell
// still gets the very bytes. Only line breaks at the very end of such a word
// (which "$(…)" would drop) stay as they are, inside quotes.
QString ShellWord(const QString &word);

// The words joined by blanks, each as ShellWord gives it.
QString ShellLine(const QStringList &words);
