// HuiSwitchStep: one HUI switch step of a soft-key command: held until the
// key's release (with or without a 30 ms wait after the press) or tapped.
#pragma once

#include <array>
#include <cstdint>

enum tHuiStepKind : int32_t {
    kHuiStepNone = 0,
    kHuiStepHold = 1,
    kHuiStepHoldWait = 2,
    kHuiStepTap = 3,
};

struct HuiSwitchStep {
    int32_t kind = kHuiStepNone;
    uint8_t zone = 0;
    uint8_t port = 0;

    bool operator==(const HuiSwitchStep&) const = default;
};

constexpr size_t kHuiCommandSteps = 5;
using HuiSwitchSteps = std::array<HuiSwitchStep, kHuiCommandSteps>;
