// What a workstation receives for the local pointer: button numbers of the
// X protocol turned into mouse-event flags and data, the wheel amount for
// the workstation client's interface revision, and the pointer acceleration
// that revision 1 clients leave to the sender.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace InputFilter {

inline constexpr uint32_t kMouseMove = 0x0001;
inline constexpr uint32_t kMouseLeftDown = 0x0002;
inline constexpr uint32_t kMouseLeftUp = 0x0004;
inline constexpr uint32_t kMouseRightDown = 0x0008;
inline constexpr uint32_t kMouseRightUp = 0x0010;
inline constexpr uint32_t kMouseMiddleDown = 0x0020;
inline constexpr uint32_t kMouseMiddleUp = 0x0040;
inline constexpr uint32_t kMouseXDown = 0x0080;
inline constexpr uint32_t kMouseXUp = 0x0100;
inline constexpr uint32_t kMouseWheel = 0x0800;
inline constexpr uint32_t kMouseAbsolute = 0x8000;
inline constexpr int32_t kWheelNotch = 120;
// The scroll-lines value that means "one page".
inline constexpr uint32_t kWheelOnePage = 0xFFFFFFFF;
// Used when the settings name no scroll lines or mouse speed.
inline constexpr uint32_t kDefaultWheelLines = 7;
inline constexpr int32_t kDefaultMouseSpeed = 10;

struct tMouseEvent {
    int32_t dx = 0;
    int32_t dy = 0;
    uint32_t flags = 0;
    int32_t data = 0;
    bool operator==(const tMouseEvent&) const = default;
};

// Button 1 left, 2 middle, 3 right, 4 and 5 the wheel up and down (a press
// is a notch, the release nothing), 8 and 9 back and forward. Other buttons
// have no event.
std::optional<tMouseEvent> MouseEventOfButton(uint32_t button, bool press);

// The wheel data for a wheel delta (multiples of 120): revision 1 clients
// take lines (delta / 120 whole notches times the scroll lines, or 10 a
// page); other revisions take the delta.
int32_t WheelData(int32_t delta, uint32_t revision, uint32_t lines);

// The pointer curve for one mouse speed (1 to 20; below 1 moves nothing)
// and the sub-pixel rest carried from one movement to the next.
class CPointerAcceleration {
public:
    explicit CPointerAcceleration(int32_t speed = kDefaultMouseSpeed);
    // Rebuilds the curve; false when the speed was already this one.
    bool SetSpeed(int32_t speed);
    int32_t Speed() const { return speed_; }
    // The accelerated movement; the fractions stay for the next one.
    std::array<int32_t, 2> Apply(int32_t dx, int32_t dy);

private:
    int32_t speed_ = 0;
    std::array<float, 128> table_{};
    double restX_ = 0.0;
    double restY_ = 0.0;
};

}  // namespace InputFilter
