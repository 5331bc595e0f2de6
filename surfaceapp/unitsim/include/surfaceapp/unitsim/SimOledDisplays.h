// UnitSim::SimOledDisplays: what a simulated unit with small OLED displays
// shows on each: a 128 x 64 picture per (section, control) that its
// channel-display bodies address, decoded from 1-bit rows or from columns
// of 8 rows as the unit's display type says. Every size, place and length
// of a body is checked against the message and the display before use.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <utility>

#include "surfaceapp/unitsim/SimBitmaps.h"

namespace UnitSim {

class SimOledDisplays {
public:
    static constexpr uint32_t kWidth = 128;
    static constexpr uint32_t kHeight = 64;
    static constexpr uint16_t kLit = 0xFFFF;
    static constexpr uint16_t kDark = 0x0000;
    // Display type 0: one bit a pixel along the rows; 1: a byte a column
    // of 8 rows, the top row in bit 0.
    static constexpr int kRows = 0;
    static constexpr int kColumns = 1;

    // An "UPDT CHAN DISP" given whole (other messages are ignored); false
    // for a body the unit cannot follow (its reason in why).
    bool Take(std::span<const uint8_t> message, int packing, std::string& why);
    // "oled-S-C": the display of section S, control C; false for another
    // name or a display never written.
    bool Get(const std::string& which, SimPicture& picture);

private:
    std::mutex mutex_;
    std::map<std::pair<uint32_t, uint32_t>, SimPicture> displays_;
};

}  // namespace UnitSim
