// Naming code addresses inside a crash handler: the module that holds an
// address (from /proc/self/maps and the module's loaded ELF headers) and the
// function around it (from the module file's symbol table, read with plain
// file reads). Nothing allocates or takes a lock.
#pragma once

#include <elf.h>
#include <cstddef>
#include <cstdint>

namespace KyCrash {

// The program headers of an ELF image as loaded in this process.
struct LoadedImage {
    static constexpr uint16_t kMostProgramHeaders = 64;
    Elf64_Phdr program[kMostProgramHeaders];
    uint16_t count = 0;
    // What was added to the file's addresses when it was loaded.
    uintptr_t bias = 0;
};

// Reads the headers of the image whose first mapping starts at base; false
// when no 64-bit ELF image with a loadable segment is there.
bool ReadLoadedImage(uintptr_t base, LoadedImage& image);

struct CrashModule {
    char path[512] = {};  // the mapped file, or a name like "[vdso]"
    uintptr_t base = 0;   // where its first mapping starts
    // What was added to the file's addresses when it was loaded: an address
    // minus bias is the one that tools such as addr2line take for the file.
    uintptr_t bias = 0;
};

// The module mapped at address; false when no mapping holds it.
bool FindCrashModule(uintptr_t address, CrashModule& module);

// The function of the ELF file at path whose range holds fileAddress, from
// its full symbol table or else its dynamic one: its (undecorated) name into
// name and the distance from its start. False when none does.
bool FindElfFunction(const char* path, uint64_t fileAddress, char* name, size_t capacity, uint64_t& offset);

}  // namespace KyCrash
