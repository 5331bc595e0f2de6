// HuiKnobShared: the knob state all strips' knob sets share: the assign
// view, the send index, the flip flag and the DSP Insert click's pacing.
#pragma once

#include <cstdint>

struct HuiKnobShared {
    static constexpr int32_t kNoView = 9;
    int32_t assignView = kNoView;
    int32_t sendIndex = 0;
    bool flip = false;
    bool dspInsertFirst = true;
    int64_t dspInsertClickedUs = 0;
};
