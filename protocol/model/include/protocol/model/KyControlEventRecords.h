// The records that control events carry to the client's control callback:
// the array event record (data kind 10) and the backdoor record of the
// one-way control backdoor command 5 (data kind 15, event 56).
#pragma once

#include <array>
#include <cstdint>

#include "platform/TString.h"

struct KyControlArrayEvent {
    int32_t event = 0;
    int32_t memberId = 0;
};

struct KyControlBackdoorEvent {
    // The command data's second, third and fourth words.
    std::array<int32_t, 3> values{};
    std::array<tString, 6> texts;
};

// The engage record of events 40 and 41 (data kind 14): the cell whose child
// is to be engaged or disengaged, and the application's answer, preset to 35.
struct KyControlEngageEvent {
    int32_t memberId = 0;
    int32_t status = 35;
};
