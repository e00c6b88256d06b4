#include "cli/ShellQuote.h"

#include "tools/FileNameCodec.h"

#include <algorithm>

namespace {

bool IsPlain(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           QStringView(u"_@%+=:,./-").contains(c);
}

// Characters that go into the printf format as octal bytes: control
// characters, and the bytes of a file name that are not UTF-8 (no terminal
// could show them, and only printf can write them back).
bool IsControl(QChar c)
{
    return c.category() == QChar::Other_Control || IsEscapedByte(c);
}

QString SingleQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

// The text as a printf format that prints it: "%" and "\" doubled, control
// characters as escapes.
QString PrintfFormat(const QString &text)
{
    QString format;
    for (const QChar c : text) {
        if (c == u'%' || c == u'\\') {
            format += c;
            format += c;
        } else if (c == u'\n') {
            format += QStringLiteral("\\n");
        } else if (c == u'\t') {
            format += QStringLiteral("\\t");
        } else if (c == u'\r') {
            format += QStringLiteral("\\r");
        } else if (IsControl(c)) {
            for (const char byte : FileNameBytes(QStringView(&c, 1)))
                format +=
                    QStringLiteral("\\%1").arg(static_cast<unsigned char>(byte), 3, 8, QLatin1Char('0'));
        } else {
            format += c;
        }
    }
    return format;
}

} // namespace

QString ShellWord(const QString &word)
{
    if (!word.isEmpty() && std::all_of(word.begin(), word.end(), IsPlain))
        return word;
    if (std::none_of(word.begin(), word.end(), IsControl))
        return SingleQuoted(word);
    // "$(…)" drops the line breaks it ends with; those few stay quoted as they are.
    qsizetype end = word.size();
    while (end > 0 && word.at(end - 1) == u'\n')
        --end;
    const QString trailing = word.mid(end);
    return u'"' + QStringLiteral("$(printf -- ") + SingleQuoted(PrintfFormat(word.left(end))) +
           QStringLiteral(")\"") + (trailing.isEmpty() ? QString() : SingleQuoted(trailing));
}

QString ShellLine(const QStringList &words)
{
    QStringList quoted;
    for (const QString &word : words)
        quoted << ShellWord(word);
    return quoted.join(u' ');
}
