#include "platform/KyVersionNote.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>
#include <cstring>
#include <vector>

namespace {

constexpr uint64_t kMostNoteBytes = 1 << 20;  // note sections are small
constexpr uint32_t kMostSections = 4096;

uint64_t Align4(uint64_t n)
{
    return (n + 3) & ~uint64_t{3};
}

bool FindInNotes(const std::vector<uint8_t>& notes, uint32_t& ms, uint32_t& ls)
{
    uint64_t at = 0;
    while (notes.size() - at >= 12) {
        uint32_t head[3];
        std::memcpy(head, notes.data() + at, sizeof head);
        const uint64_t nameBytes = Align4(head[0]);
        const uint64_t descBytes = Align4(head[1]);
        const uint64_t left = notes.size() - at - 12;
        if (nameBytes > left || descBytes > left - nameBytes)
            return false;
        const uint8_t* name = notes.data() + at + 12;
        if (head[0] == sizeof kKyVersionNoteName && head[1] == 8 && head[2] == kKyVersionNoteType &&
            std::memcmp(name, kKyVersionNoteName, sizeof kKyVersionNoteName) == 0) {
            std::memcpy(&ms, name + nameBytes, 4);
            std::memcpy(&ls, name + nameBytes + 4, 4);
            return true;
        }
        at += 12 + nameBytes + descBytes;
    }
    return false;
}

}  // namespace

bool KyFindVersionNote(const KyFileReader& read, uint32_t& mostSignificant, uint32_t& leastSignificant)
{
    Elf64_Ehdr header;
    if (!read(0, &header, sizeof header))
        return false;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shnum > kMostSections)
        return false;

    for (uint32_t i = 0; i < header.e_shnum; ++i) {
        const uint64_t offset = header.e_shoff + uint64_t{i} * sizeof(Elf64_Shdr);
        if (offset < header.e_shoff)
            return false;
        Elf64_Shdr section;
        if (!read(offset, &section, sizeof section))
            return false;
        if (section.sh_type != SHT_NOTE || section.sh_size > kMostNoteBytes)
            continue;
        std::vector<uint8_t> notes(static_cast<size_t>(section.sh_size));
        if (!read(section.sh_offset, notes.data(), notes.size()))
            continue;
        if (FindInNotes(notes, mostSignificant, leastSignificant))
            return true;
    }
    return false;
}

bool KyReadVersionNote(const char* path, uint32_t& mostSignificant, uint32_t& leastSignificant)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    auto read = [fd](uint64_t offset, void* out, size_t size) {
        auto* to = static_cast<uint8_t*>(out);
        while (size > 0) {
            if (offset > static_cast<uint64_t>(INT64_MAX))
                return false;
            const ssize_t n = ::pread(fd, to, size, static_cast<off_t>(offset));
            if (n <= 0)
                return false;
            to += n;
            offset += static_cast<uint64_t>(n);
            size -= static_cast<size_t>(n);
        }
        return true;
    };
    const bool found = KyFindVersionNote(read, mostSignificant, leastSignificant);
    ::close(fd);
    return found;
}
