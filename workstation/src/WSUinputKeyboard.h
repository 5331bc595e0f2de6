// WSUinputKeyboard: a KeyboardDevice that writes evdev key events to a
// uinput device of its own, for a computer where /dev/uinput is writable.
#pragma once

#include <memory>

#include "workstation/WSKeyboardDevice.h"

class WSUinputKeyboard : public KeyboardDevice {
public:
    // Over a descriptor that takes input_event records (the device set up,
    // or a test's pipe); the keyboard closes it.
    explicit WSUinputKeyboard(int descriptor) : descriptor_(descriptor) {}
    ~WSUinputKeyboard() override;
    WSUinputKeyboard(const WSUinputKeyboard&) = delete;
    WSUinputKeyboard& operator=(const WSUinputKeyboard&) = delete;

    // Creates the virtual keyboard "Wendrel keyboard"; null, with errno in
    // error, when /dev/uinput cannot be opened or set up.
    static std::unique_ptr<WSUinputKeyboard> Open(int& error);

    // The scan code as MSC_SCAN, the key as EV_KEY (1 make, 0 break), then
    // a report; a code without a key writes nothing.
    void Send(const WSKeyRequest& request) override;
    // The kernel keeps the lock states per device and tells them to nobody
    // here: not known.
    bool ToggleState(uint32_t, bool&) override { return false; }

private:
    void Write(uint16_t type, uint16_t code, int32_t value);

    int descriptor_;
};
