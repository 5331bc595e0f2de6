// HuiKnobAddresses: the HUI zones, ports and v-pots the knob sets press and
// read, named once for all their files.
#pragma once

#include <cstdint>

namespace HuiKnobAddress {

inline constexpr uint8_t kDspZone = 28;  // DSP-edit section
inline constexpr uint8_t kDspInsert = 0;
inline constexpr uint8_t kDspAssign = 1;
inline constexpr uint8_t kDspSelectA = 2;
inline constexpr uint8_t kAssignZone = 11;  // select-assign section
inline constexpr uint8_t kOutput = 0;
inline constexpr uint8_t kInput = 1;
inline constexpr uint8_t kPan = 2;
inline constexpr uint8_t kAssignButtonZone = 12;
inline constexpr uint8_t kAssignButton = 0;
inline constexpr uint8_t kFlipZone = 27;
inline constexpr uint8_t kFlip = 7;
inline constexpr uint8_t kWindowZone = 9;
inline constexpr uint8_t kWindowAlternate = 5;
inline constexpr uint8_t kVpotSelect = 5;  // of a strip zone
inline constexpr uint8_t kStripInsert = 6;
inline constexpr uint8_t kScrollVpot = 12;
// Send A to E: the assign-zone ports of the send index 0 to 4.
inline constexpr uint8_t kSendPorts[5] = {7, 6, 5, 4, 3};

}  // namespace HuiKnobAddress
