// CycleSwitchState: turns a press or release of a unit's key into the next
// state of the application's switch primitive it drives, by the switch's
// mode, and sends that state.
#pragma once

#include <cstdint>

class KyPrimitiveControl;

// Flags of CycleSwitchState.
inline constexpr uint32_t kCyclePressed = 1;      // pressed (else released)
inline constexpr uint32_t kCycleByCommand = 2;    // send with the primitive command, not a request
inline constexpr uint32_t kCycleCommandFive = 4;  // with kCycleByCommand: command code 5, not 2
inline constexpr uint32_t kCycleSecondOne = 8;    // with both above: the command's second value 1

// Switch modes (tSWITCH) as the cycling treats them.
inline constexpr int32_t kSwitchModeLatchOn = 0;
inline constexpr int32_t kSwitchModeStep = 1;
inline constexpr int32_t kSwitchModeStepToo = 2;
inline constexpr int32_t kSwitchModeMomentary = 3;

// The state sent, 0 when nothing was sent (a primitive the application has
// not published, one that is no switch, a mode that does nothing now).
uint16_t CycleSwitchState(KyPrimitiveControl* primitive, uint32_t flags);
