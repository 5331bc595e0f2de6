// The monitor state in which every gain of the mix engine's matrix is set,
// for the benchmarks of the monitor section.
#pragma once

#include <cstring>
#include <vector>

#include "monitor/driver/src/VAIExports.h"

namespace Bench {

// Every gain of the matrix set: a format of six channels, every source
// channel a section feeding every destination, talkback on.
inline bool FullMatrix()
{
    int32_t identifier = 0;
    bool ok = VAISetFormat(0, 6) == kVAIOk && VAICreateSect(0, "all", 0, 6, 6, &identifier) == kVAIOk;
    for (int start = 6; start < 32; start += 2)
        ok = ok && VAICreateSect(0, "pair", start, 2, 2, &identifier) == kVAIOk;
    std::vector<int32_t> all;
    for (int start = 0; start < 32; start += start < 6 ? 6 : 2)
        all.push_back(start);
    // Every cell of the fold-down table in use.
    for (const int32_t sourceBase : {0, 1, 3})
        for (const int32_t destinationBase : {0, 1, 3})
            for (int32_t source = 0; source < 6; ++source)
                for (int32_t destination = 0; destination < 6; ++destination) {
                    const float coefficient = 0.5F;
                    int32_t bits = 0;
                    std::memcpy(&bits, &coefficient, sizeof bits);
                    if (sourceBase + source < 9 && destinationBase + destination < 9)
                        ok = ok && VAISetNewFolddown(sourceBase, destinationBase, source, destination, bits) == kVAIOk;
                }
    VAITalkbackRecord talkback{};
    talkback.level = 0.5F;
    talkback.sends[0] = talkback.sends[1] = talkback.sends[2] = 1;
    for (int destination = 0; destination < 3; ++destination)
        ok = ok && VAISetSources(destination, all) == kVAIOk;
    return ok && VAICreateTalkback(&talkback) == kVAIOk && VAISetTalkback(1) == kVAIOk;
}

}  // namespace Bench
