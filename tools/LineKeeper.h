#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Turns a tool's output, arriving in chunks of any size, into lines. Lines end
// only at real line ends (CR LF, CR or LF; a CR LF split across two chunks is
// still one line end), a multi-byte UTF-8 character split across chunks is
// decoded whole, and zero bytes are dropped one by one. The lines never depend
// on where the chunks were cut. Each chunk costs time in proportion to its own
// size.
class LineKeeper
{
public:
    // Decodes one chunk of raw output, keeps its lines and returns the chunk's
    // decoded text (what a progress callback is shown). The start of a UTF-8
    // character at the chunk's end waits for the next chunk to complete it.
    QString appendBytes(QByteArrayView chunk);
    void appendText(QStringView text);

    // All lines so far; an unfinished last line counts as a line, and a
    // character still waiting for its end counts as an undecodable one.
    QStringList lines() const;
    qsizetype lineCount() const;
    void clear();

private:
    // Qt's own decoder, keeping a lone lead byte, would take the next byte
    // into the same character even when that is a line end.
    QByteArray m_heldBytes;
    QStringList m_complete;
    QString m_partial;
    bool m_afterCR = false;
};
