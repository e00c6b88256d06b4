#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

// Turns a tool's output, arriving in chunks of any size, into lines. Lines end
// only at real line ends (CR LF, CR or LF; a CR LF split across two chunks is
// still one line end), a multi-byte UTF-8 character split across chunks is
// decoded whole, and zero bytes are dropped one by one. Each chunk costs time
// in proportion to its own size.
class LineKeeper
{
public:
    // Decodes one chunk of raw output, keeps its lines and returns the chunk's
    // decoded text (what a progress callback is shown).
    QString appendBytes(QByteArrayView chunk);
    void appendText(QStringView text);

    // All lines so far; an unfinished last line counts as a line.
    QStringList lines() const;
    qsizetype lineCount() const;
    void clear();

private:
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QStringList m_complete;
    QString m_partial;
    bool m_afterCR = false;
};
