/*
 * Splits a text into words in one pass, where each double quote switches between grouping and
 * separating.
 */
#include "tests/encoding/OptionTextSplit.h"

static QStringList SplitWords(QStringView text)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') {
            // A quote starts a word even with nothing in it, so "" gives an empty word.
            quoted = !quoted;
            inWord = true;
        } else if (c == u' ' && !quoted) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QStringList SplitOptionText(const QString &text)
{
    return SplitWords(text);
}
