/*
 * Maps a regular file from its descriptor on construction and unmaps it on destruction; Bytes()
 * gives a view into the mapping, not a copy.
 */
#include "updater/MappedFile.h"

#include <sys/mman.h>
#include <sys/stat.h>

MappedFile::MappedFile(int AHandle)
{
    struct stat status
    {
    };
    if (::fstat(AHandle, &status) != 0 || !S_ISREG(status.st_mode))
        return;
    m_size = qsizetype(status.st_size);
    // mmap rejects a length of zero, so an empty file counts as mapped without an address.
    if (m_size == 0) {
        m_mapped = true;
        return;
    }
    void *address = ::mmap(nullptr, size_t(m_size), PROT_READ, MAP_PRIVATE, AHandle, 0);
    if (address == MAP_FAILED)
        return;
    m_address = address;
    m_mapped = true;
}

MappedFile::~MappedFile()
{
    if (m_address)
        ::munmap(m_address, size_t(m_size));
}

QByteArray MappedFile::Bytes() const
{
    if (!m_address)
        return {};
    return QByteArray::fromRawData(static_cast<const char *>(m_address), m_size);
}
