/*
 * Copies text one UTF-16 unit at a time, replacing escaped file name bytes and control characters
 * with visible escapes. Surrogate pairs are not in the control category, so they pass through
 * whole.
 */
#include "tools/PrintableText.h"

#include "tools/FileNameCodec.h"

QString PrintableText(const QString &text)
{
    QString printable;
    printable.reserve(text.size());
    for (const QChar c : text) {
        // A byte of a file name that is no UTF-8 is shown as that byte.
        if (IsEscapedByte(c)) {
            printable += QStringLiteral("\\x%1").arg(uchar(EscapedByte(c)), 2, 16, QLatin1Char('0'));
            continue;
        }
        if (c.category() != QChar::Other_Control) {
            printable += c;
            continue;
        }
        switch (c.unicode()) {
        case u'\t':
            printable += QStringLiteral("\\t");
            break;
        case u'\n':
            printable += QStringLiteral("\\n");
            break;
        case u'\r':
            printable += QStringLiteral("\\r");
            break;
        case 0x1B:
            printable += QStringLiteral("\\e");
            break;
        default:
            printable += c.unicode() < 0x80
                             ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                             : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
    }
    return printable;
}
