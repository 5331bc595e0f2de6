// The XTest keyboard.
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <cerrno>

#include "X11Connection.h"
#include "workstation/WSScanCodes.h"
#include "workstation/injectx11/X11InputDevices.h"

namespace {

// evdev key codes sit 8 below the X server's keycodes.
constexpr unsigned kKeycodeOffset = 8;

class XTestKeyboard : public KeyboardDevice {
public:
    explicit XTestKeyboard(std::unique_ptr<X11Connection> connection) : connection_(std::move(connection)) {}

    void Send(const WSKeyRequest& request) override
    {
        const uint16_t key = Set1ToEvdevKey(request.ScanCode(), request.Extended());
        if (key == 0)
            return;
        XTestFakeKeyEvent(X(), key + kKeycodeOffset, request.Break() ? False : True, CurrentTime);
        XFlush(X());
    }

    bool ToggleState(uint32_t virtualKey, bool& on) override
    {
        const char* name = virtualKey == kVirtualCapsLock     ? "Caps Lock"
                           : virtualKey == kVirtualNumLock    ? "Num Lock"
                           : virtualKey == kVirtualScrollLock ? "Scroll Lock"
                                                              : nullptr;
        if (name == nullptr)
            return false;
        Bool state = False;
        if (XkbGetNamedIndicator(X(), XInternAtom(X(), name, False), nullptr, &state, nullptr, nullptr) != True)
            return false;
        on = state == True;
        return true;
    }

private:
    Display* X() const { return connection_->X(); }

    std::unique_ptr<X11Connection> connection_;
};

}  // namespace

std::unique_ptr<KeyboardDevice> OpenXTestKeyboard(const std::string& display, int& error)
{
    auto connection = std::make_unique<X11Connection>(display);
    if (!connection->HasXTest()) {
        error = connection->X() == nullptr ? ENXIO : ENOTSUP;
        return nullptr;
    }
    return std::make_unique<XTestKeyboard>(std::move(connection));
}
