// The surround panner's messages out and its key values in.
#include <gtest/gtest.h>

#include <functional>

#include "Panner.h"
#include "RecordingTop.h"

namespace {

// Checks the panner in both directions. Going out, each row runs calls on a fresh Panner with
// index 3 and compares the messages a RecordingTop wrote down; coming in, raw messages go to Input
// and the Keys receiver collects what is passed on. Both partners have to be set before the calls
// that need them.
struct PannerCase {
    const char* what;
    std::function<void(Panner&)> send;
    std::vector<std::string> sent;
};

class PannerSends : public testing::TestWithParam<PannerCase> {};

TEST_P(PannerSends, Messages)
{
    RecordingTop top;
    Panner panner(3);
    panner.SetSender(&top);
    GetParam().send(panner);
    EXPECT_EQ(top.sent, GetParam().sent) << GetParam().what;
}

// A position is sent per coordinate and just when it changes, so three calls give three messages,
// not six. Steps become one message each, 01 up and 7F down. Keys use controller 00 for a press
// and 01 for a release, with the key number as value.
INSTANTIATE_TEST_SUITE_P(
    Output, PannerSends,
    testing::Values(
        PannerCase{"positions",
                   [](Panner& p) {
                       p.SetPosition(64, 63);
                       p.SetPosition(64, 63);
                       p.SetPosition(64, 0);
                   },
                   {"P3 BE 02 40", "P3 BE 03 3F", "P3 BE 03 00"}},
        PannerCase{"steps down", [](Panner& p) { p.SendSteps(18, -3); }, {"P3 BE 12 7F", "P3 BE 12 7F", "P3 BE 12 7F"}},
        PannerCase{"steps up", [](Panner& p) { p.SendSteps(18, 2); }, {"P3 BE 12 01", "P3 BE 12 01"}},
        PannerCase{"no steps", [](Panner& p) { p.SendSteps(18, 0); }, {}},
        PannerCase{"keys",
                   [](Panner& p) {
                       p.SendSwitch(4, true);
                       p.SendSwitch(4, false);
                       p.SendSwitch9(true);
                       p.SendSwitch9(false);
                   },
                   {"P3 BE 00 04", "P3 BE 01 04", "P3 BE 00 09", "P3 BE 01 09"}}));

class Keys : public PannerReceiver {
public:
    void OnPannerControl(int32_t value, int32_t state) override { got.emplace_back(value, state); }
    std::vector<std::pair<int32_t, int32_t>> got;
};

TEST(PannerInput, OnlyControlZeroOnChannelOne)
{
    Panner panner(3);
    panner.Input(3, 0, 0xB0, 0x00, 0x05);  // no receiver yet: nothing
    Keys keys;
    panner.SetReceiver(&keys);
    panner.Input(3, 0, 0xB0, 0x00, 0x05);
    panner.Input(3, 1, 0xB1, 0x00, 0x05);
    panner.Input(3, 0, 0xB0, 0x01, 0x05);
    panner.Input(3, 0, 0x90, 0x00, 0x00);
    panner.Input(3, 0, 0xB0, 0x00, 0x0C);
    // The rejected messages vary the channel, controller or status of an accepted one.
    EXPECT_EQ(keys.got, (std::vector<std::pair<int32_t, int32_t>>{{5, 1}, {12, 1}}));
}

}  // namespace
