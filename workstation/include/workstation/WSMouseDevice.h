// MouseDevice: where the mouse injector sends each mouse record; XTest or a
// test's recording device stand behind it.
#pragma once

#include <cstdint>
#include <vector>

// One mouse record as the surface application chose it: the movement (or
// the absolute position, 0 to 65535 on each axis), the mouse flags and the
// mouse data widened from its low 16 bits.
struct WSMouseInput {
    int32_t dx = 0;
    int32_t dy = 0;
    uint32_t flags = 0;
    int32_t data = 0;
};

// The mouse flags a record may carry.
namespace WSMouseFlags {
inline constexpr uint32_t kMove = 0x0001;
inline constexpr uint32_t kLeftDown = 0x0002;
inline constexpr uint32_t kLeftUp = 0x0004;
inline constexpr uint32_t kRightDown = 0x0008;
inline constexpr uint32_t kRightUp = 0x0010;
inline constexpr uint32_t kMiddleDown = 0x0020;
inline constexpr uint32_t kMiddleUp = 0x0040;
inline constexpr uint32_t kXDown = 0x0080;
inline constexpr uint32_t kXUp = 0x0100;
inline constexpr uint32_t kWheel = 0x0800;
inline constexpr uint32_t kHorizontalWheel = 0x1000;
inline constexpr uint32_t kAbsolute = 0x8000;
}  // namespace WSMouseFlags

// One thing a device does for a record, in the order it must happen.
struct WSMouseStep {
    enum tKind { kMoveTo, kMoveBy, kButton };
    tKind kind = kMoveBy;
    int32_t x = 0;  // kMoveTo: 0 to 65535; kMoveBy: pixels
    int32_t y = 0;
    unsigned button = 0;  // kButton: X button number 1 to 9
    bool press = false;

    bool operator==(const WSMouseStep&) const = default;
};

// The steps of a record: the movement first, then the buttons in flag
// order (left, right, middle, X), then the wheels. A wheel notch is 120
// units of data (at least one notch for any non-zero data): forward is
// button 4, back 5, left 6, right 7; X buttons 1 and 2 of the data are 8 and 9.
std::vector<WSMouseStep> WSMouseSteps(const WSMouseInput& input);

class MouseDevice {
public:
    virtual ~MouseDevice() = default;
    virtual void Send(const WSMouseInput& input) = 0;
};
