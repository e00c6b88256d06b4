#include "tools/LineKeeper.h"

#include <utility>

namespace {
// How many bytes at the end begin a UTF-8 character that more bytes could
// still complete; 0 when the bytes end where a character may end.
qsizetype incompleteTail(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}
} // namespace

QString LineKeeper::appendBytes(QByteArrayView chunk)
{
    QByteArray bytes = std::exchange(m_heldBytes, {});
    bytes.reserve(bytes.size() + chunk.size());
    for (char byte : chunk)
        if (byte != '\0')
            bytes.append(byte);
    const qsizetype held = incompleteTail(bytes);
    m_heldBytes = bytes.right(held);
    bytes.chop(held);
    const QString text = QString::fromUtf8(bytes);
    appendText(text);
    return text;
}

void LineKeeper::appendText(QStringView text)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        m_partial += text.mid(runStart, i - runStart);
        runStart = i + 1;
        if (c == u'\n' && m_afterCR && m_partial.isEmpty() && i == 0) {
            // LF completing a CR LF that was split across two chunks.
            m_afterCR = false;
            continue;
        }
        if (c == u'\n' && i > 0 && text.at(i - 1) == u'\r') {
            m_afterCR = false;
            continue;
        }
        m_complete.append(m_partial);
        m_partial.clear();
        m_afterCR = (c == u'\r');
    }
    if (runStart < text.size()) {
        m_partial += text.mid(runStart);
        m_afterCR = false;
    }
}

QStringList LineKeeper::lines() const
{
    QStringList all = m_complete;
    if (!m_partial.isEmpty() || !m_heldBytes.isEmpty())
        all.append(m_partial + QString::fromUtf8(m_heldBytes));
    return all;
}

qsizetype LineKeeper::lineCount() const
{
    return m_complete.size() + (m_partial.isEmpty() && m_heldBytes.isEmpty() ? 0 : 1);
}

void LineKeeper::clear()
{
    m_heldBytes.clear();
    m_complete.clear();
    m_partial.clear();
    m_afterCR = false;
}
