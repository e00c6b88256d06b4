/*
 * Joins arguments into one readable line, quoting each one that is empty or holds a character
 * outside a small plain set.
 */
#include "tests/encoding/OptionText.h"

namespace {

bool ReadsBare(const QString &argument)
{
    if (argument.isEmpty())
        return false;
    for (const QChar c : argument) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           QStringView(u"_.:+=,-").contains(c);
        if (!plain)
            return false;
    }
    return true;
}

} // namespace

QString OptionText(const QStringList &arguments)
{
    QString text;
    // Quotes inside an argument are not escaped, so such a text cannot be split back.
    for (const QString &argument : arguments)
        text += ReadsBare(argument) ? u' ' + argument : QStringLiteral(" \"") + argument + u'"';
    return text;
}
