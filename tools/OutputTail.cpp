/*
 * Collects output bytes and drops the oldest once the buffer exceeds twice the kept size. With
 * 8192 kept, 16385 bytes shrink back to 8192, and m_cut then makes lastLines skip the first,
 * possibly broken line until clear resets it.
 */
#include "tools/OutputTail.h"

#include <QRegularExpression>

OutputTail::OutputTail(qsizetype keptBytes) : m_keptBytes(qMax<qsizetype>(1, keptBytes)) {}

void OutputTail::append(QByteArrayView chunk)
{
    m_bytes.append(chunk);
    // Cut only now and then, so appending stays cheap per byte.
    if (m_bytes.size() > 2 * m_keptBytes) {
        m_bytes = m_bytes.right(m_keptBytes);
        m_cut = true;
    }
}

QStringList OutputTail::lastLines(int count) const
{
    QByteArrayView bytes(m_bytes);
    if (m_cut) {
        // The first line lost its beginning to the cut.
        qsizetype lineEnd = 0;
        while (lineEnd < bytes.size() && bytes[lineEnd] != '\n' && bytes[lineEnd] != '\r')
            ++lineEnd;
        bytes = bytes.sliced(lineEnd);
    }
    static const QRegularExpression lineEnds(QStringLiteral("[\\r\\n]"));
    const QStringList all = QString::fromUtf8(bytes).split(lineEnds, Qt::SkipEmptyParts);
    QStringList kept;
    // Walks backwards so that blank lines don't use up the count; prepending restores the original
    // order.
    for (auto line = all.crbegin(); line != all.crend() && kept.size() < count; ++line) {
        const QString text = line->trimmed();
        if (!text.isEmpty())
            kept.prepend(text);
    }
    return kept;
}

void OutputTail::clear()
{
    m_bytes.clear();
    m_cut = false;
}
