/*
 * Finds the version that a build stores in an ELF note. ReadFileVersion maps the file,
 * VersionInBytes checks the header, NoteRegions lists the places that hold notes, and
 * VersionInRegion walks the notes there until one matches. Offsets and sizes come from the file
 * itself, so reads through ElfBytes return an empty optional past the end, and data() and the
 * dereferenced reads rely on a range check made before them.
 */
#include "updater/ElfVersionReader.h"

#include "tools/Text.h"
#include "updater/SystemErrorText.h"
#include "updater/VersionNoteLayout.h"

#include <QFile>
#include <QList>
#include <cstring>
#include <optional>

namespace Caption {
const QString kUnreadable = QStringLiteral("Sürüm bilgisi okunamadı: %1 (%2)");
const QString kNoVersion = QStringLiteral("Sürüm bilgisi okunamadı: %1 dosyasında sürüm bloğu yok.");
} // namespace Caption

namespace {

constexpr std::uint32_t kSectionTypeNote = 7;
constexpr std::uint32_t kSegmentTypeNote = 4;

// Bounds-checked reads of the file's bytes in the file's own byte order.
class ElfBytes
{
public:
    explicit ElfBytes(const QByteArray &bytes) : m_bytes(bytes) {}

    bool isElf() const
    {
        // 52 bytes is the length of a 32-bit ELF header, and testing it first makes bytes 4 and 5
        // readable. Byte 4 tells 32-bit (1) from 64-bit (2), byte 5 little-endian (1) from
        // big-endian (2). The literal is split because the E would otherwise be read as another
        // hexadecimal digit.
        return m_bytes.size() >= 52 &&
               m_bytes.startsWith("\x7f"
                                  "ELF") &&
               (wide() || m_bytes[4] == 1) && (m_bytes[5] == 1 || m_bytes[5] == 2);
    }
    bool wide() const { return m_bytes[4] == 2; }

    std::optional<std::uint64_t> unsignedAt(std::uint64_t offset, int size) const
    {
        // Written as a subtraction because offset + size could wrap around for a huge offset.
        if (offset > std::uint64_t(m_bytes.size()) ||
            std::uint64_t(m_bytes.size()) - offset < std::uint64_t(size))
            return std::nullopt;
        const bool bigEndian = m_bytes[5] == 2;
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) {
            // Takes the most significant byte first: for the little-endian bytes 34 12, index 1
            // gives 0x12, then index 0 makes it 0x1234.
            const auto byte = std::uint8_t(m_bytes[qsizetype(offset) + (bigEndian ? i : size - 1 - i)]);
            value = value << 8 | byte;
        }
        return value;
    }
    std::optional<std::uint64_t> wordAt(std::uint64_t offset) const { return unsignedAt(offset, 4); }
    std::optional<std::uint64_t> addressAt(std::uint64_t offset) const
    {
        return unsignedAt(offset, wide() ? 8 : 4);
    }
    bool covers(std::uint64_t offset, std::uint64_t size) const
    {
        return offset <= std::uint64_t(m_bytes.size()) && std::uint64_t(m_bytes.size()) - offset >= size;
    }
    // Not checked; the caller must know that the range lies in the file.
    const char *data(std::uint64_t offset) const { return m_bytes.constData() + offset; }

private:
    // A reference, so the byte array must outlive this object.
    const QByteArray &m_bytes;
};

// A stretch of the file that holds notes, with the alignment of their parts.
struct NoteRegion
{
    std::uint64_t offset;
    std::uint64_t size;
    std::uint64_t alignment;
};

// Where a header table lies (fields of the file header) and where the fields
// of its entries lie, as [32-bit file, 64-bit file] offsets.
struct TableLayout
{
    int tableOffset[2];
    int entrySize[2];
    int entryCount[2];
    int type[2];
    int offset[2];
    int size[2];
    int alignment[2];
    std::uint64_t noteType;
};

// The values follow the member order of TableLayout; reordering its members would silently assign
// them to other fields.
constexpr TableLayout kSectionTable{{0x20, 0x28}, {0x2E, 0x3A}, {0x30, 0x3C}, {0x04, 0x04},
                                    {0x10, 0x18}, {0x14, 0x20}, {0x20, 0x30}, kSectionTypeNote};
constexpr TableLayout kSegmentTable{{0x1C, 0x20}, {0x2A, 0x36}, {0x2C, 0x38}, {0x00, 0x00},
                                    {0x04, 0x08}, {0x10, 0x20}, {0x1C, 0x30}, kSegmentTypeNote};

QList<NoteRegion> NoteRegions(const ElfBytes &elf, const TableLayout &layout)
{
    QList<NoteRegion> regions;
    const int w = elf.wide() ? 1 : 0;
    // A field that cannot be read counts as 0, and a table offset of 0 means there is no table, so
    // the loop does not run.
    const std::uint64_t table = elf.addressAt(layout.tableOffset[w]).value_or(0);
    const std::uint64_t entrySize = elf.unsignedAt(layout.entrySize[w], 2).value_or(0);
    const std::uint64_t count = elf.unsignedAt(layout.entryCount[w], 2).value_or(0);
    for (std::uint64_t i = 0; table != 0 && i < count; ++i) {
        const std::uint64_t entry = table + i * entrySize;
        // An empty optional is unequal to the type, so entries past the end of the file are
        // skipped here.
        if (elf.wordAt(entry + layout.type[w]) != layout.noteType)
            continue;
        const auto offset = elf.addressAt(entry + layout.offset[w]);
        const auto size = elf.addressAt(entry + layout.size[w]);
        const auto alignment = elf.addressAt(entry + layout.alignment[w]);
        if (offset && size && alignment)
            regions.append({*offset, *size, *alignment});
    }
    return regions;
}

std::uint64_t Padded(std::uint64_t size, std::uint64_t alignment)
{
    // Rounds up to a multiple: 17 with alignment 4 gives 20. The alignment must not be zero, which
    // the caller ensures by passing 4 or 8.
    return (size + alignment - 1) / alignment * alignment;
}

std::optional<FileVersion> VersionInRegion(const ElfBytes &elf, const NoteRegion &region)
{
    // With the whole region inside the file, the sum for end cannot wrap, and the reads
    // dereferenced below cannot be empty.
    if (!elf.covers(region.offset, region.size))
        return std::nullopt;
    // Any alignment but 8, including 0 and 1, is treated as 4.
    const std::uint64_t alignment = region.alignment == 8 ? 8 : 4;
    std::uint64_t at = region.offset;
    const std::uint64_t end = region.offset + region.size;
    while (end - at >= 12) {
        const std::uint64_t nameSize = *elf.wordAt(at);
        const std::uint64_t descriptorSize = *elf.wordAt(at + 4);
        const std::uint64_t type = *elf.wordAt(at + 8);
        const std::uint64_t nameAt = at + 12;
        // With a 4-byte name, an 8-byte descriptor and alignment 4, the descriptor starts 16 bytes
        // after the note and the next note 24 bytes after it.
        const std::uint64_t descriptorAt = nameAt + Padded(nameSize, alignment);
        const std::uint64_t next = descriptorAt + Padded(descriptorSize, alignment);
        // Keeps at no greater than end, without which the unsigned end - at would wrap. A
        // malformed note ends the search in this region only; FindVersionNote goes on to the next.
        if (next > end || next <= at)
            return std::nullopt;
        if (type == kVersionNoteType && nameSize == sizeof(kVersionNoteName) && descriptorSize == 8 &&
            std::memcmp(elf.data(nameAt), kVersionNoteName, sizeof(kVersionNoteName)) == 0) {
            // Each word packs two 16-bit parts: 0x00020005 and 0x0001000C give 2, 5, 1, 12.
            const std::uint64_t high = *elf.wordAt(descriptorAt);
            const std::uint64_t low = *elf.wordAt(descriptorAt + 4);
            return FileVersion{int(high >> 16), int(high & 0xFFFF), int(low >> 16), int(low & 0xFFFF)};
        }
        at = next;
    }
    return std::nullopt;
}

std::optional<FileVersion> FindVersionNote(const ElfBytes &elf)
{
    QList<NoteRegion> regions = NoteRegions(elf, kSectionTable);
    // Segments are consulted only when no note section was listed, as in a file without section
    // headers, not when the listed ones lack a version.
    if (regions.isEmpty())
        regions = NoteRegions(elf, kSegmentTable);
    for (const NoteRegion &region : regions)
        if (auto version = VersionInRegion(elf, region))
            return version;
    return std::nullopt;
}

} // namespace

std::optional<FileVersion> VersionInBytes(const QByteArray &ABytes)
{
    const ElfBytes elf(ABytes);
    return elf.isElf() ? FindVersionNote(elf) : std::nullopt;
}

FileVersion ReadFileVersion(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw KalvestaError(Caption::kUnreadable.arg(AFileName, LastSystemErrorText()));
    // Mapped, not read: the file may be a large download.
    uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    // A view of the mapping, valid only while file exists; the version found is made of plain
    // numbers and does not depend on it.
    const QByteArray bytes =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size())
               : file.readAll();
    const std::optional<FileVersion> version = VersionInBytes(bytes);
    // A file that is not ELF ends here too, with the same message as one without the note.
    if (!version)
        throw KalvestaError(Caption::kNoVersion.arg(AFileName));
    return *version;
}

int GetFileBuildNumber(const QString &AFileName)
{
    // Throws as ReadFileVersion does; there is no fallback number.
    return ReadFileVersion(AFileName).build;
}
