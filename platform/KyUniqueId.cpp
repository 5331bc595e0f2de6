#include "platform/KyUniqueId.h"

#include "platform/KyProcess.h"

#include <ctime>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <mutex>
#include <net/if.h>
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

} // namespace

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
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    uint32_t word = 0;
    int bestIndex = 0;
    for (const struct ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const struct sockaddr_ll*>(a->ifa_addr);
        if (link->sll_halen < 4)
            continue;
        const uint32_t mac = uint32_t{link->sll_addr[0]} | uint32_t{link->sll_addr[1]} << 8 |
                             uint32_t{link->sll_addr[2]} << 16 | uint32_t{link->sll_addr[3]} << 24;
        bool allZero = mac == 0;
        for (int i = 4; i < link->sll_halen && allZero; ++i)
            allZero = link->sll_addr[i] == 0;
        if (allZero)
            continue;
        if (bestIndex == 0 || link->sll_ifindex < bestIndex) {
            bestIndex = link->sll_ifindex;
            word = mac;
        }
    }
    freeifaddrs(list);
    return word;
}

uint32_t KyMakeUniqueId()
{
    const uint32_t t = static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
    const uint32_t d = KyFirstMacWord() + KyGetCurrentProcessId();

    // Two calls within one second would share a seed and so an id: remember
    // what was handed out and move the seed on until the id is new.
    static std::mutex issuedLock;
    static std::unordered_set<uint32_t> issued;
    std::lock_guard<std::mutex> held(issuedLock);
    for (uint32_t seed = t + d;; ++seed) {
        const uint32_t id = KyUniqueIdFromSeed(seed, d);
        if (issued.insert(id).second)
            return id;
    }
}
