#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

// Keeps only the end of a tool's console output, however long the tool runs:
// enough to tell the user why it stopped. Memory stays within twice the kept
// size plus one chunk.
class OutputTail
{
public:
    static constexpr qsizetype defaultKeptBytes = 8192;

    explicit OutputTail(qsizetype keptBytes = defaultKeptBytes);

    void append(QByteArrayView chunk);
    // The last count lines that hold more than blanks, oldest first. Progress
    // lines rewritten in place (ended by a lone CR) count as lines; a line cut
    // at the front by the size limit is left out.
    QStringList lastLines(int count) const;
    void clear();

private:
    QByteArray m_bytes;
    qsizetype m_keptBytes;
    bool m_cut = false;
};
