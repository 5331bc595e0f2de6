// HuiPanSteps: the v-pot movement that brings a pan value toward its
// target, from the 128 rows of kPanStepTable.
#pragma once

#include <array>
#include <cstdint>

struct HuiPanStep {
    int32_t threshold;
    uint8_t code;
};

extern const std::array<HuiPanStep, 128> kPanStepTable;

// The code of the first row whose threshold is at least difference, of the
// last row when none is.
uint8_t HuiPanStepCode(int32_t difference);
