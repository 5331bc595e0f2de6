#include "WSUinputKeyboard.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "workstation/WSScanCodes.h"

WSUinputKeyboard::~WSUinputKeyboard()
{
    if (descriptor_ < 0)
        return;
    ioctl(descriptor_, UI_DEV_DESTROY);
    close(descriptor_);
}

std::unique_ptr<WSUinputKeyboard> WSUinputKeyboard::Open(int& error)
{
    const int descriptor = open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = errno;
        return nullptr;
    }
    bool ok = ioctl(descriptor, UI_SET_EVBIT, EV_KEY) == 0 && ioctl(descriptor, UI_SET_EVBIT, EV_MSC) == 0 &&
              ioctl(descriptor, UI_SET_MSCBIT, MSC_SCAN) == 0;
    for (int key = KEY_ESC; ok && key <= KEY_F24; ++key)
        ok = ioctl(descriptor, UI_SET_KEYBIT, key) == 0;
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    std::strncpy(setup.name, "Wendrel keyboard", UINPUT_MAX_NAME_SIZE - 1);
    ok = ok && ioctl(descriptor, UI_DEV_SETUP, &setup) == 0 && ioctl(descriptor, UI_DEV_CREATE) == 0;
    if (!ok) {
        error = errno;
        close(descriptor);
        return nullptr;
    }
    return std::make_unique<WSUinputKeyboard>(descriptor);
}

void WSUinputKeyboard::Write(uint16_t type, uint16_t code, int32_t value)
{
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    // A full queue drops the event, as a failing driver request would.
    [[maybe_unused]] const ssize_t written = write(descriptor_, &event, sizeof event);
}

void WSUinputKeyboard::Send(const WSKeyRequest& request)
{
    const uint16_t key = Set1ToEvdevKey(request.ScanCode(), request.Extended());
    if (key == 0)
        return;
    Write(EV_MSC, MSC_SCAN, (request.Extended() ? 0xE000 : 0) | request.ScanCode());
    Write(EV_KEY, key, request.Break() ? 0 : 1);
    Write(EV_SYN, SYN_REPORT, 0);
}
