// The control command of the exports, between a processor control and its
// assigned surface control in one process: commands 4 and 5 reach the peer
// as one-way control commands (5 carrying the word at byte 8 of the
// caller's record, which the surface hears as event 56), any other command
// sends nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/KyControlCalls.h"
#include "protocol/api/KyControlMaker.h"
#include "protocol/api/tests/ControlMessageFixtures.h"

namespace {

class KyControlCallsTest : public QLSTest {
protected:
    KyControlCallsTest()
    {
        processorControl_ = &sides_.ProcessorControl(kCTL_Slider);
        surfaceControl_ = &sides_.SurfaceControl(kCTL_Slider);
        sides_.Pair(*processorControl_, *surfaceControl_);
        sides_.node.seen.clear();
        sides_.events.clear();
    }

    ControlMessageSides sides_;
    KyControlLegacy* processorControl_ = nullptr;
    KyControlLegacy* surfaceControl_ = nullptr;
};

TEST_F(KyControlCallsTest, CommandFiveCarriesTheWordAtByteEightToThePeer)
{
    const std::array<int32_t, 4> record{1, 2, 13, 4};
    EXPECT_EQ(KyControlCommandCall(*processorControl_, 5, 11, 12, record.data()), 0);
    EXPECT_EQ(sides_.node.Count("OneWayBackdoor"), 1);
    const auto raised = sides_.Events("surf control");
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].event, kEVT_OneWayBackdoorCommand5);
    ASSERT_TRUE(raised[0].backdoor.has_value());
    EXPECT_EQ(raised[0].backdoor->values, (std::array<int32_t, 3>{11, 12, 13}));
}

TEST_F(KyControlCallsTest, CommandFourIsSentAndOtherCommandsAreNot)
{
    struct Case {
        uint32_t command;
        int sends;
    };
    const Case cases[] = {{4, 1}, {3, 0}, {6, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        sides_.node.seen.clear();
        EXPECT_EQ(KyControlCommandCall(*processorControl_, c.command, 1, 2, nullptr), 0);
        EXPECT_EQ(sides_.node.Count("OneWayBackdoor"), c.sends);
    }
    EXPECT_TRUE(sides_.Events("surf control").empty()) << "only command 5 raises an event";
}

// Freeze, refresh and thaw name the control's type in their lines, and
// freeze whether it is an array.
TEST_F(KyControlCallsTest, FreezeRefreshAndThawLogTheControlsType)
{
    KyControlLegacy& fader = sides_.ProcessorControl(kCTL_Fader);
    std::unique_ptr<KyControlLegacy> array = KyMakeControl(kCTL_SwitchArray, u"switches");
    EXPECT_EQ(KyControlFreezeCall(fader), 0);
    EXPECT_EQ(KyControlFreezeCall(*array), 0);
    EXPECT_EQ(KyControlRefreshCall(fader), 0);
    EXPECT_EQ(KyControlThawCall(*array), 0);
    EXPECT_TRUE(QLSCapture::Logged("KyControlLegacy::Freeze(void) this = "));
    EXPECT_TRUE(QLSCapture::Logged("ctlType:2 isArray:no"));
    EXPECT_TRUE(QLSCapture::Logged("ctlType:14 isArray:yes"));
    EXPECT_TRUE(QLSCapture::Logged("KyControlLegacy::Refresh(void)"));
    EXPECT_TRUE(QLSCapture::Logged("KyControlLegacy::Thaw(void)"));
}

}  // namespace
