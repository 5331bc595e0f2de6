// The file version that each program carries as a compiled-in constant: an
// ELF note that any process can read from the executable of another.
//
// A program states its version once, in one of its own source files:
//     KY_PROGRAM_VERSION(2, 1, 0, 17);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

struct KyVersionNote {
    uint32_t nameSize;          // 9: "Dodoreze" and its terminator
    uint32_t descSize;          // 8: the two version words
    uint32_t type;              // kKyVersionNoteType
    char name[12];              // padded to four bytes
    uint32_t mostSignificant;   // major << 16 | minor
    uint32_t leastSignificant;  // build << 16 | revision
};

inline constexpr uint32_t kKyVersionNoteType = 0x4B590001;
inline constexpr char kKyVersionNoteName[] = "Dodoreze";

#define KY_PROGRAM_VERSION(major, minor, build, revision)                    \
    [[gnu::used, gnu::section(".note.dodoreze.version"),                     \
      gnu::aligned(4)]] static const KyVersionNote kKyProgramVersionNote = { \
        9,                                                                   \
        8,                                                                   \
        kKyVersionNoteType,                                                  \
        "Dodoreze",                                                          \
        (uint32_t{major} << 16) | uint32_t{minor},                           \
        (uint32_t{build} << 16) | uint32_t{revision}}

// Reads size bytes at offset of an ELF file into out; false when it cannot.
using KyFileReader = std::function<bool(uint64_t offset, void* out, size_t size)>;

// Looks through the note sections of a 64-bit little-endian ELF file for the
// version note. Every offset and size read from the file is checked first.
bool KyFindVersionNote(const KyFileReader& read, uint32_t& mostSignificant, uint32_t& leastSignificant);

// The same for the file at path.
bool KyReadVersionNote(const char* path, uint32_t& mostSignificant, uint32_t& leastSignificant);
