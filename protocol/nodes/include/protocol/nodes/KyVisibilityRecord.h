// KyVisibilityRecord: what the client hears of one multi-meter control whose
// visibility changed (payload kind 18 of kEVT_NODE_VisibilityChanged is a
// std::vector of them).
#pragma once

#include <array>
#include <cstdint>

struct KyVisibilityRecord {
    void* control = nullptr;  // the client wrapper of the multi-meter control
    int32_t one = 1;
    int32_t visibility = -1;  // the meter slot; -1: not visible
    int32_t format = 0;
    std::array<int32_t, 10> legs{};
    int32_t clientValue = 0;
    int64_t clientValue64 = 0;
};
