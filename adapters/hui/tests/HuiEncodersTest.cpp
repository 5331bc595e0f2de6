// What the HUI encoders send, byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordingTop.h"
#include "adapters/hui/HUIReruraz.h"

namespace {

// Pairs one send call with the exact messages it must produce, as hex text. The test body gives
// each row a fresh HUIReruraz with index 1 and a RecordingTop attached before the call, so nothing
// carries over between rows and each expected line starts with P1.
struct EncodeCase {
    const char* what;
    std::function<void(HUI&)> send;
    std::vector<std::string> sent;
};

class HuiEncode : public testing::TestWithParam<EncodeCase> {};

TEST_P(HuiEncode, Sends)
{
    RecordingTop top;
    HUIReruraz hui(1);
    hui.AttachTop(&top);
    GetParam().send(hui);
    EXPECT_EQ(top.sent, GetParam().sent) << GetParam().what;
}

// A fader position is split in two: 511 >> 2 is 7F on controller 02, and its low two bits, 3 << 5,
// are 60 on controller 22. In a switch's port byte 0x40 means pressed, so a click on 5 sends 45
// then 05, and one on 0x45 the reverse. Data bytes keep seven bits: 0xC5 goes out as 45.
INSTANTIATE_TEST_SUITE_P(
    Encoders, HuiEncode,
    testing::Values(
        EncodeCase{"click",
                   [](HUI& h) { h.SendSwitchClick(13, 5); },
                   {"P1 B0 0F 0D", "P1 B0 2F 45", "P1 B0 0F 0D", "P1 B0 2F 05"}},
        EncodeCase{"release then press",
                   [](HUI& h) { h.SendSwitchClick(13, 0x45); },
                   {"P1 B0 0F 0D", "P1 B0 2F 05", "P1 B0 0F 0D", "P1 B0 2F 45"}},
        EncodeCase{"fader", [](HUI& h) { h.SendFader(2, 511); }, {"P1 B0 02 7F", "P1 B0 22 60"}},
        EncodeCase{"fader zero", [](HUI& h) { h.SendFader(7, 0); }, {"P1 B0 07 00", "P1 B0 27 00"}},
        EncodeCase{"vpot", [](HUI& h) { h.SendVpot(3, 0xC5); }, {"P1 B0 43 45"}},
        EncodeCase{"switch pressed", [](HUI& h) { h.SendSwitch(20, 3, true); }, {"P1 B0 0F 14", "P1 B0 2F 43"}},
        EncodeCase{"switch released", [](HUI& h) { h.SendSwitch(20, 3, false); }, {"P1 B0 0F 14", "P1 B0 2F 03"}},
        EncodeCase{"control change", [](HUI& h) { h.SendControlChange(0x8D, 0xFF); }, {"P1 B0 0D 7F"}},
        EncodeCase{"page up", [](HUI& h) { h.SendPageStep(1); }, {"P1 B0 4C 52"}},
        EncodeCase{"page down", [](HUI& h) { h.SendPageStep(0); }, {"P1 B0 4C 12"}}));

TEST(HuiEncode, NothingBeforeATop)
{
    HUIReruraz hui(0);
    hui.SendFader(1, 100);  // must not crash; there is nowhere to send
    RecordingTop top;
    hui.AttachTop(&top);
    // The single expected line shows that the earlier fader message was dropped, not queued until
    // a top came.
    hui.SendPageStep(1);
    EXPECT_EQ(top.sent, std::vector<std::string>{"P0 B0 4C 52"});
}

}  // namespace
