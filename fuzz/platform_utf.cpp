// Feeds arbitrary bytes to both UTF converters in both modes, with a target
// of a size taken from the input, and checks the cursors and round trips.
#include "platform/KyUtfConvert.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t room = data[0];
    const int flags = data[1] & 1;
    data += 2;
    size -= 2;

    // UTF-8 to UTF-16 and, when complete and strict, back again unchanged.
    std::vector<char16_t> wide(room + 1);
    const char* src = reinterpret_cast<const char*>(data);
    char16_t* dst = wide.data();
    const tKyUtfResult r8 = ConvertUTF8toUTF16(&src, src + size, &dst, wide.data() + room, flags);
    if (src < reinterpret_cast<const char*>(data) || src > reinterpret_cast<const char*>(data) + size ||
        dst < wide.data() || dst > wide.data() + room || r8 < kUTF_Complete || r8 > kUTF_IllFormed)
        std::abort();
    if (r8 == kUTF_Complete && flags == kUTF_Strict) {
        std::vector<char> narrow(size);
        const char16_t* wsrc = wide.data();
        char* ndst = narrow.data();
        const tKyUtfResult back = ConvertUTF16toUTF8(&wsrc, dst, &ndst, narrow.data() + size, flags);
        if (back != kUTF_Complete || static_cast<size_t>(ndst - narrow.data()) != size ||
            (size != 0 && std::memcmp(narrow.data(), data, size) != 0))
            std::abort();
    }

    // The same bytes as UTF-16 units.
    std::vector<char16_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    std::vector<char> narrow(room + 1);
    const char16_t* usrc = units.data();
    char* ndst = narrow.data();
    const tKyUtfResult r16 = ConvertUTF16toUTF8(&usrc, units.data() + units.size(), &ndst, narrow.data() + room, flags);
    if (usrc < units.data() || usrc > units.data() + units.size() || ndst < narrow.data() ||
        ndst > narrow.data() + room || r16 < kUTF_Complete || r16 > kUTF_IllFormed)
        std::abort();
    return 0;
}
