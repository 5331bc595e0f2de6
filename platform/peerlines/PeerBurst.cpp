#include "platform/peerlines/PeerBurst.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace RazevPeer {
namespace {

constexpr int64_t kLargestBurst = 100000;
constexpr int64_t kLongestGapMicroseconds = 1000000;
constexpr int64_t kPositions = UINT16_MAX + 1;

}  // namespace

bool ParseBurst(const PeerWords& words, size_t from, PeerBurst& burst, JsonLine& result)
{
    if (words.size() < from + 3) {
        result.Add("error", "usage: FIRST COUNT GAPUS");
        return false;
    }
    return ParseNumberIn(words[from], 0, kPositions - 1, "first", burst.first, result) &&
           ParseNumberIn(words[from + 1], 1, std::min(kLargestBurst, kPositions - burst.first), "count", burst.count,
                         result) &&
           ParseNumberIn(words[from + 2], 0, kLongestGapMicroseconds, "gap", burst.gapMicroseconds, result);
}

void RunBurst(const PeerBurst& burst, const std::function<int32_t(uint16_t)>& move, JsonLine& result)
{
    std::string sent = "[";
    int32_t failure = 0;
    int64_t next = MonotonicMicroseconds();
    for (int64_t i = 0; i < burst.count; ++i) {
        const int64_t now = MonotonicMicroseconds();
        if (now < next)
            std::this_thread::sleep_for(std::chrono::microseconds(next - now));
        const int64_t at = MonotonicMicroseconds();
        const int32_t status = move(static_cast<uint16_t>(burst.first + i));
        if (status != 0 && failure == 0)
            failure = status;
        if (i > 0)
            sent += ',';
        sent += std::to_string(at);
        next = at + burst.gapMicroseconds;
    }
    result.Add("status", failure).AddJson("sent", sent + "]");
}

}  // namespace RazevPeer
