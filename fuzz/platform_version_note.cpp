// Reads the version note out of arbitrary bytes taken as an ELF file.
#include "platform/KyVersionNote.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto read = [data, size](uint64_t offset, void* out, size_t n) {
        if (offset > size || n > size - offset)
            return false;
        if (n != 0)
            std::memcpy(out, data + offset, n);
        return true;
    };
    uint32_t ms = 0, ls = 0;
    KyFindVersionNote(read, ms, ls);
    return 0;
}
