/*
 * Builds the 128-row step table at compile time and searches it for the code of a pan difference.
 * The thresholds never fall from row to row, so the first match is the closest one at or above the
 * difference.
 */
#include "HuiPanSteps.h"

#include <cstddef>

namespace {

// The thresholds of rows 64 to 127; rows 0 to 63 mirror them negated.
constexpr int32_t kUpperThresholds[64] = {0,  1,  2,  2,  3,  4,  5,  5,  6,  7,  8,  9,  9,  10, 11, 12,
                                          12, 13, 14, 15, 16, 16, 17, 18, 19, 20, 20, 21, 22, 23, 23, 24,
                                          25, 26, 27, 27, 28, 29, 30, 30, 31, 32, 33, 34, 34, 35, 36, 37,
                                          37, 38, 39, 40, 41, 41, 42, 43, 44, 45, 45, 46, 47, 48, 48, 49};

constexpr std::array<HuiPanStep, 128> BuildPanSteps()
{
    std::array<HuiPanStep, 128> rows{};
    for (int32_t r = 0; r < 64; ++r) {
        // Row 0 is {-49, 63}, row 63 {0, 0}, row 64 {0, 64} and row 127 {49, 127}.
        rows[std::size_t(r)] = {-kUpperThresholds[63 - r], uint8_t(63 - r)};
        rows[std::size_t(64 + r)] = {kUpperThresholds[r], uint8_t(64 + r)};
    }
    return rows;
}

}  // namespace

const std::array<HuiPanStep, 128> kPanStepTable = BuildPanSteps();

uint8_t HuiPanStepCode(int32_t difference)
{
    // A difference of 0 stops at row 63 with code 0, -1 gives code 1, 1 gives code 65, and 50
    // passes every row and gets 127.
    for (const HuiPanStep& row : kPanStepTable) {
        if (row.threshold >= difference)
            return row.code;
    }
    return kPanStepTable.back().code;
}
