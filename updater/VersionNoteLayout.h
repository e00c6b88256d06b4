#pragma once

#include <cstdint>

// The file version a.b.c.d travels inside the executable as an ELF note, so it
// can be read from the file without running it. The descriptor holds the
// version as two 32-bit words in the target's byte order: (a << 16 | b) and
// (c << 16 | d); the build number d is the low half of the second word.
inline constexpr char kVersionNoteSection[] = ".note.kalvesta.version";
inline constexpr char kVersionNoteName[] = "Kalvesta";
inline constexpr std::uint32_t kVersionNoteType = 1;

struct VersionNote
{
    std::uint32_t nameSize;
    std::uint32_t descriptorSize;
    std::uint32_t type;
    char name[12]; // "Kalvesta" with its terminator, padded to 4 bytes
    std::uint32_t versionHigh;
    std::uint32_t versionLow;
};

constexpr VersionNote MakeVersionNote(int major, int minor, int release, int build)
{
    return VersionNote{sizeof(kVersionNoteName),
                       2 * sizeof(std::uint32_t),
                       kVersionNoteType,
                       {'K', 'a', 'l', 'v', 'e', 's', 't', 'a', '\0', '\0', '\0', '\0'},
                       (std::uint32_t(major) & 0xFFFF) << 16 | (std::uint32_t(minor) & 0xFFFF),
                       (std::uint32_t(release) & 0xFFFF) << 16 | (std::uint32_t(build) & 0xFFFF)};
}

// Places the note of the given version in the executable being linked.
#define KALVESTA_VERSION_NOTE(major, minor, release, build)                                                  \
    [[gnu::section(".note.kalvesta.version"), gnu::used]] alignas(4) const VersionNote kalvestaVersionNote = \
        MakeVersionNote(major, minor, release, build)
