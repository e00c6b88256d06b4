#include "tools/FileNameCodec.h"

#include <QUrl>

namespace {

constexpr char16_t escapeBase = 0xDC00;

bool IsContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The lead byte's character length and the range of its second byte
// (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF).
struct LeadRule
{
    qsizetype length = 0; // 0: the byte starts no character
    uchar low = 0x80;
    uchar high = 0xBF;
};

LeadRule RuleOf(uchar lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2};
    if (lead == 0xE0)
        return {3, 0xA0};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3};
    if (lead == 0xF0)
        return {4, 0x90};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4};
    return {};
}

// The length of the well-formed UTF-8 character at bytes[at], 0 when there is none.
qsizetype CharacterLength(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return at + i < bytes.size() ? uchar(bytes[at + i]) : uchar(0); };
    if (byte(0) < 0x80)
        return 1;
    const LeadRule rule = RuleOf(byte(0));
    if (rule.length == 0 || byte(1) < rule.low || byte(1) > rule.high)
        return 0;
    for (qsizetype i = 2; i < rule.length; ++i)
        if (!IsContinuation(byte(i)))
            return 0;
    return rule.length;
}

} // namespace

QString FileNameFromBytes(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = CharacterLength(bytes, at);
        if (length == 0) {
            name += QChar(char16_t(escapeBase + uchar(bytes[at])));
            ++at;
        } else if (length == 1) {
            name += QLatin1Char(bytes[at]);
            ++at;
        } else {
            name += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        }
    }
    return name;
}

QByteArray FileNameBytes(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype plainStart = 0;
    const auto takePlain = [&](qsizetype end, QByteArrayView then) {
        bytes += name.sliced(plainStart, end - plainStart).toUtf8();
        bytes += then;
        plainStart = end + 1;
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (IsEscapedByte(c)) {
            const char byte = EscapedByte(c);
            takePlain(i, QByteArrayView(&byte, 1));
        } else if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            // Qt would write "?"; the replacement character tells what it was.
            takePlain(i, "\xEF\xBF\xBD");
        }
    }
    takePlain(name.size(), {});
    return bytes;
}

QString FileNameForDisplay(QStringView name)
{
    QString shown = name.toString();
    for (QChar &c : shown)
        if (IsEscapedByte(c))
            c = QChar::ReplacementCharacter;
    return shown;
}

bool IsEscapedByte(QChar c)
{
    return c.unicode() >= escapeBase + 0x80 && c.unicode() <= escapeBase + 0xFF;
}

char EscapedByte(QChar c)
{
    return char(c.unicode() - escapeBase);
}

QStringList ArgumentsFromArgv(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << FileNameFromBytes(argv[i]);
    return arguments;
}

QString PathFromFileUrl(QByteArrayView url)
{
    // QUrl would decode the path lossily: it is only asked for the parts,
    // still percent-encoded, and the bytes are decoded here.
    const QUrl parsed = QUrl::fromEncoded(url.toByteArray());
    if (!parsed.isValid() || !parsed.isLocalFile())
        return {};
    QByteArray path = QByteArray::fromPercentEncoding(parsed.path(QUrl::FullyEncoded).toLatin1());
    // As QUrl::toLocalFile has it: a host other than this one makes a UNC-like path.
    const QString host = parsed.host();
    if (!host.isEmpty() && host != QLatin1String("localhost"))
        path.prepend("//" + host.toUtf8());
    return FileNameFromBytes(path);
}
