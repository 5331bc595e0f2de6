// KyMeterRecord: the current values of one multi-meter control and its slot
// in the meter staging buffers. Its fields are guarded by the batched meter
// lock (KyMeterBatch::GetLock).
//
// Value indexes: 0-7 leg value 0 of legs 0-7, 8-15 leg value 1 of legs 0-7
// (floats); 16-23 leg value 3 of legs 0-7 and 25 meter value 1 (flags);
// 24 a command that clears flags 16-23 and 25.
#pragma once

#include <array>
#include <cstdint>

struct KyMeterRecord {
    static constexpr uint32_t kFloatCount = 16;
    static constexpr uint32_t kFirstLegFlag = 16;
    static constexpr uint32_t kClearFlags = 24;
    static constexpr uint32_t kMeterFlag = 25;
    static constexpr uint32_t kLastIndex = 25;
    static constexpr uint32_t kDefaultFormat = 0x8002008;  // one leg with value 3, meter value 1

    uint32_t changed = 0;  // bit i: value i has been set; never cleared
    int32_t handle = -1;   // slot handle, -1 when the meter has no slot
    uint32_t format = kDefaultFormat;
    std::array<float, kFloatCount> values{};
    uint32_t flags = 0;   // bit i: flag value i
    bool queued = false;  // in its batch's pending list
};
