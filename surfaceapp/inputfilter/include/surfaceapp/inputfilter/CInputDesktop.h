// CInputDesktop: what the input filter asks of the local desktop: to take
// the keyboard and pointer away from it while a workstation borrows them,
// to give it the keys and buttons a workstation cannot take, and the
// states of its modifier and lock keys. The window system's layer
// implements it.
#pragma once

#include <cstdint>

namespace InputFilter {

struct tLockStates {
    bool caps = false;
    bool num = false;
    bool scroll = false;
    bool operator==(const tLockStates&) const = default;
};

struct tModifierStates {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool win = false;
};

class CInputDesktop {
public:
    virtual ~CInputDesktop() = default;
    // Takes (true) or gives back (false) the keyboard and pointer. Any
    // thread; it may happen later, on the desktop's own thread. A grab that
    // fails tells the filter (CInputFilter::OnDesktopLost).
    virtual void SetGrabbed(bool grabbed) = 0;
    // A key (by the desktop's own key number) or a pointer button that goes
    // to the desktop although input is taken. Desktop thread.
    virtual void PassKey(uint32_t keycode, bool press) = 0;
    virtual void PassButton(uint32_t button, bool press) = 0;
    // Any thread.
    virtual tLockStates LockStates() = 0;
    virtual tModifierStates ModifierStates() = 0;
};

}  // namespace InputFilter
