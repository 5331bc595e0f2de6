// UnitSim hostile bytes: what a faulty or hostile unit sends (a length past
// the largest reply, a message cut short, noise, a flood of controls), built
// from the message table.
#pragma once

#include <cstdint>
#include <vector>

namespace UnitSim {

// The header of a persistent-store reply whose total length is one past the
// largest a unit can send (8 + 65,535 bytes); no content follows.
std::vector<uint8_t> OverlongReplyHeader();
// The first bytes of a CONTROL message, one short of the whole.
std::vector<uint8_t> TruncatedControl();
// count bytes of noise, the same for the same seed.
std::vector<uint8_t> NoiseBytes(uint32_t count, uint32_t seed);
// count valid CONTROL messages moving the fader of strip section `section`
// through its range and back.
std::vector<uint8_t> ControlFlood(uint32_t count, uint8_t section);

// What a flood of input messages carries.
enum class FloodKind : uint8_t {
    TimedControl,  // TIMED CONTROL: the fader through its range, time-stamped
    Wheel,         // WHEEL: one step at a time
    Trackball,     // TRACKBALL: one step right and up at a time
};
// count valid messages of that kind on section `section`, control 0.
std::vector<uint8_t> InputFlood(FloodKind kind, uint32_t count, uint8_t section);

}  // namespace UnitSim
