// The uinput keyboard's events, read back from a pipe in the device's place.
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

#include "WSUinputKeyboard.h"

namespace {

struct tEvent {
    uint16_t type;
    uint16_t code;
    int32_t value;
    bool operator==(const tEvent&) const = default;
};

std::vector<tEvent> ReadAll(int descriptor)
{
    std::vector<tEvent> events;
    input_event event{};
    while (read(descriptor, &event, sizeof event) == static_cast<ssize_t>(sizeof event))
        events.push_back({event.type, event.code, event.value});
    return events;
}

TEST(WSUinputKeyboard, KeysBecomeScanKeyAndReportEvents)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    {
        WSUinputKeyboard keyboard(ends[1]);
        keyboard.Send(WSKeyRequest::Make(0x1E, 0x00));  // A make
        keyboard.Send(WSKeyRequest::Make(0x1D, 0x81));  // Right Control break
        keyboard.Send(WSKeyRequest::Make(0x7F, 0x00));  // no key: nothing
        bool on = true;
        EXPECT_FALSE(keyboard.ToggleState(0x14, on));
    }
    const std::vector<tEvent> expected = {
        {EV_MSC, MSC_SCAN, 0x1E},   {EV_KEY, KEY_A, 1},         {EV_SYN, SYN_REPORT, 0},
        {EV_MSC, MSC_SCAN, 0xE01D}, {EV_KEY, KEY_RIGHTCTRL, 0}, {EV_SYN, SYN_REPORT, 0},
    };
    EXPECT_EQ(ReadAll(ends[0]), expected);
    close(ends[0]);
}

}  // namespace
