// UnitSim::SimBitmaps: what a simulated control unit holds for its touch
// screen: bitmap 0 as the application sets it up and changes it, in RGB565,
// and the screen, which shows what the application copies to it from
// bitmap 0. Every size, place and length of a message is checked against
// the bitmap and the message before use; what lies outside is cut off.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace UnitSim {

// The pixels of a bitmap or the screen, rows top-down, each pixel an
// RGB565 word; empty before the bitmap was set up.
struct SimPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint16_t> pixels;
};

class SimBitmaps {
public:
    // The screen's size (the control unit's 800 x 480; 0 x 0: no screen).
    SimBitmaps(uint32_t screenWidth, uint32_t screenHeight);

    // The destination index of a copy to the screen.
    static constexpr uint32_t kScreenIndex = 100000;
    // The largest bitmap a unit takes on each side.
    static constexpr uint32_t kLargestSide = 4096;
    // What a new bitmap and the screen hold before anything is sent
    // (magenta), so that a picture tells pixels never sent from black ones.
    static constexpr uint16_t kUnsent = 0xF81F;

    // RESET BITMAPS, INIT BITMAP, MOD BITMAP and BLIT BITMAP, given whole
    // (type byte first; the caller checked the length by the length rule);
    // other messages are ignored. False for a message the unit cannot
    // follow (its reason in why), which then changes nothing.
    bool Take(std::span<const uint8_t> message, std::string& why);

    // "bitmap" (bitmap 0) or "screen"; false for another name.
    bool Get(const std::string& which, SimPicture& picture);

private:
    bool Init(const uint8_t* message, std::string& why);
    bool Modify(std::span<const uint8_t> message, std::string& why);
    bool Blit(const uint8_t* message, std::string& why);

    std::mutex mutex_;  // both pictures
    SimPicture bitmap_;
    SimPicture screen_;
};

}  // namespace UnitSim
