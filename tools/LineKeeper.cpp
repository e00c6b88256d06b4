#include "LineKeeper.h"

QString LineKeeper::appendBytes(QByteArrayView chunk)
{
    QByteArray withoutZeros;
    withoutZeros.reserve(chunk.size());
    for (char byte : chunk)
        if (byte != '\0')
            withoutZeros.append(byte);
    const QString text = m_decoder.decode(withoutZeros);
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
    if (!m_partial.isEmpty())
        all.append(m_partial);
    return all;
}

qsizetype LineKeeper::lineCount() const
{
    return m_complete.size() + (m_partial.isEmpty() ? 0 : 1);
}

void LineKeeper::clear()
{
    m_decoder.resetState();
    m_complete.clear();
    m_partial.clear();
    m_afterCR = false;
}
