#pragma once

#include <QByteArray>

// The whole of an open file, mapped read-only from its descriptor (not from
// its name), so what is checked is exactly what the descriptor holds. A
// large download is checked without a copy of it in memory.
class MappedFile
{
public:
    explicit MappedFile(int AHandle);
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    // False when the file could not be mapped (an empty file maps to no bytes).
    bool IsMapped() const { return m_mapped; }
    // The bytes, valid while this object lives.
    QByteArray Bytes() const;

private:
    void *m_address = nullptr;
    qsizetype m_size = 0;
    bool m_mapped = false;
};
