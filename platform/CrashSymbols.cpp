/*
 * Maps a run-time address to its module and a file address to a function name, reading ELF data
 * from memory and from disk. FindCrashModule searches the process map and uses ReadLoadedImage to
 * get the bias, the difference between run-time addresses and those in the file. FindElfFunction
 * compares its address with symbol values directly, so the bias must already be subtracted. It
 * reads the file in small pieces into stack buffers.
 */
#include "platform/CrashSymbols.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstring>
#include <initializer_list>

#include "platform/CrashSafeIo.h"

namespace KyCrash {
namespace {

// Closes a file descriptor when it goes.
class CrashFd {
public:
    explicit CrashFd(int fd) : m_fd(fd) {}
    ~CrashFd()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would close the same descriptor twice, and by then the number could belong to another
    // file.
    CrashFd(const CrashFd&) = delete;
    CrashFd& operator=(const CrashFd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Succeeds only when all bytes were read; reaching the end of the file early is a failure.
bool ReadAt(int fd, void* out, size_t size, uint64_t offset)
{
    auto* at = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t n = pread(fd, at, size, static_cast<off_t>(offset));
        if (n <= 0)
            return false;
        at += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

bool IsFunction(const Elf64_Sym& symbol)
{
    const unsigned type = ELF64_ST_TYPE(symbol.st_info);
    // Undefined symbols are imports with no code in this file, and a symbol of size 0 cannot
    // contain an address.
    return (type == STT_FUNC || type == STT_GNU_IFUNC) && symbol.st_shndx != SHN_UNDEF && symbol.st_size > 0;
}

// Scans one symbol table for a function around fileAddress; its name offset
// and start go to nameAt and start.
bool ScanSymbols(int fd, const Elf64_Shdr& table, uint64_t fileAddress, uint32_t& nameAt, uint64_t& start)
{
    Elf64_Sym chunk[128];
    const uint64_t total = table.sh_size / sizeof(Elf64_Sym);
    for (uint64_t first = 0; first < total;) {
        const uint64_t left = total - first;
        const size_t n = left < 128 ? static_cast<size_t>(left) : 128;
        if (!ReadAt(fd, chunk, n * sizeof(Elf64_Sym), table.sh_offset + first * sizeof(Elf64_Sym)))
            return false;
        for (size_t i = 0; i < n; ++i) {
            const Elf64_Sym& s = chunk[i];
            // The first comparison keeps the unsigned subtraction from wrapping. A function at
            // 0x1000 of size 0x20 matches 0x101f but not 0x1020.
            if (IsFunction(s) && s.st_value <= fileAddress && fileAddress - s.st_value < s.st_size) {
                nameAt = s.st_name;
                start = s.st_value;
                return true;
            }
        }
        first += n;
    }
    return false;
}

}  // namespace

bool ReadLoadedImage(uintptr_t base, LoadedImage& image)
{
    Elf64_Ehdr header;
    // The memory at base may be no ELF image at all, so it is read through SafeRead. The limit on
    // e_phnum keeps the next read within image.program.
    if (!SafeRead(&header, base, sizeof(header)) || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr) ||
        header.e_phnum > LoadedImage::kMostProgramHeaders || header.e_phoff > UINT32_MAX)
        return false;
    if (!SafeRead(image.program, base + header.e_phoff, header.e_phnum * sizeof(Elf64_Phdr)))
        return false;
    image.count = header.e_phnum;
    // The lowest loadable segment, page-aligned, is what sits at base.
    uint64_t lowest = UINT64_MAX;
    for (uint16_t i = 0; i < image.count; ++i) {
        if (image.program[i].p_type == PT_LOAD && image.program[i].p_vaddr < lowest)
            lowest = image.program[i].p_vaddr;
    }
    if (lowest == UINT64_MAX)
        return false;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, a lowest address of 0x400 rounds down to 0 and the bias equals base. A
    // program linked at 0x400000 and loaded there gets bias 0.
    image.bias = base - (static_cast<uintptr_t>(lowest) & ~(page - 1));
    return true;
}

bool FindCrashModule(uintptr_t address, CrashModule& module)
{
    // A module's first mapping is that of its file at offset 0; the mapping
    // that holds the address belongs to the same file.
    ProcMapsReader reader;
    MapEntry entry;
    MapEntry first;
    while (reader.Next(entry)) {
        // Comparing paths keeps the first of several offset-0 mappings of one file, so a later one
        // does not move the base.
        if (entry.offset == 0 && strcmp(entry.path, first.path) != 0)
            first = entry;
        if (address < entry.start || address >= entry.end)
            continue;
        CopyText(module.path, sizeof(module.path), entry.path);
        // Names such as [stack] and anonymous memory do not start with '/', so they never count as
        // a file's module.
        const bool sameFile = entry.path[0] == '/' && strcmp(entry.path, first.path) == 0;
        module.base = sameFile ? first.start : entry.start;
        LoadedImage image;
        // Without a readable image the bias falls back to the base, which makes file addresses
        // plain offsets from it.
        module.bias = sameFile && ReadLoadedImage(module.base, image) ? image.bias : module.base;
        return true;
    }
    return false;
}

bool FindElfFunction(const char* path, uint64_t fileAddress, char* name, size_t capacity, uint64_t& offset)
{
    // A zero capacity would make capacity - 1 wrap below, and only absolute paths can name a file
    // here.
    if (capacity == 0 || path == nullptr || path[0] != '/')
        return false;
    CrashFd file(open(path, O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        return false;
    Elf64_Ehdr header;
    if (!ReadAt(file.Get(), &header, sizeof(header), 0) || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
        return false;
    // The full table names static functions too; a stripped file has only
    // the dynamic one.
    for (const uint32_t wanted : {uint32_t(SHT_SYMTAB), uint32_t(SHT_DYNSYM)}) {
        for (uint16_t i = 0; i < header.e_shnum; ++i) {
            Elf64_Shdr table;
            if (!ReadAt(file.Get(), &table, sizeof(table), header.e_shoff + uint64_t(i) * sizeof(Elf64_Shdr)))
                return false;
            // In a symbol table's header sh_link is the index of its string table, so it has to be
            // a valid section number.
            if (table.sh_type != wanted || table.sh_entsize != sizeof(Elf64_Sym) || table.sh_link >= header.e_shnum)
                continue;
            uint32_t nameAt = 0;
            uint64_t start = 0;
            // No match here still leaves the remaining tables, ending with the dynamic one.
            if (!ScanSymbols(file.Get(), table, fileAddress, nameAt, start))
                continue;
            Elf64_Shdr strings;
            if (!ReadAt(file.Get(), &strings, sizeof(strings),
                        header.e_shoff + uint64_t(table.sh_link) * sizeof(Elf64_Shdr)) ||
                nameAt >= strings.sh_size)
                return false;
            const uint64_t room = strings.sh_size - nameAt;
            // The name's length is unknown, so this reads as much as fits or remains. With room 10
            // and capacity 64 it reads 10 bytes; the first zero byte ends the name, and name[n]
            // ends one that was cut.
            const size_t n = room < capacity - 1 ? static_cast<size_t>(room) : capacity - 1;
            if (!ReadAt(file.Get(), name, n, strings.sh_offset + nameAt))
                return false;
            name[n] = 0;
            offset = fileAddress - start;
            // A symbol without a name counts as not found, although name and offset have been
            // written by then.
            return name[0] != 0;
        }
    }
    return false;
}

}  // namespace KyCrash
