#include "platform/KyUniqueId.h"

#include "platform/KyNetworkAdapter.h"
#include "platform/KyProcess.h"

#include <ctime>
#include <mutex>
#include <unordered_set>

namespace {

// The generator's own state, so that the process-wide rand() is left alone.
struct Lcg {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFF;
    }
};

}  // namespace

uint32_t KyUniqueIdFromSeed(uint32_t seed, uint32_t d)
{
    Lcg lcg{seed};
    const uint32_t first = lcg.Next();
    const uint32_t r = (first << 16) | lcg.Next();
    const uint32_t id = r + d;
    return id == 0 ? 1 : id;
}

uint32_t KyFirstMacWord()
{
    const KyMacAddress mac = KyGetFirstMacAddress();
    return uint32_t{mac[0]} | uint32_t{mac[1]} << 8 | uint32_t{mac[2]} << 16 | uint32_t{mac[3]} << 24;
}

uint32_t KyMakeUniqueId()
{
    const uint32_t t = static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
    const uint32_t d = KyFirstMacWord() + KyGetCurrentProcessId();

    // Two calls within one second would share a seed and so an id: every
    // call moves the seed on by the number of calls before it (the first
    // call uses t + d unchanged), and an id handed out before is skipped.
    static std::mutex issuedLock;
    static std::unordered_set<uint32_t> issued;
    static uint32_t calls = 0;
    std::lock_guard<std::mutex> held(issuedLock);
    for (uint32_t seed = t + d + calls++;; ++seed) {
        const uint32_t id = KyUniqueIdFromSeed(seed, d);
        if (issued.insert(id).second)
            return id;
    }
}
