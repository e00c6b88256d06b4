#pragma once

#include <QString>
#include <QStringList>

// Reads an option text the way a command interpreter would: blanks separate
// words, double quotes group a word and are dropped. Enough for texts whose
// arguments hold no double quotes.
QStringList SplitOptionText(const QString &text);
