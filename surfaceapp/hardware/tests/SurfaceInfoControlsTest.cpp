// What a unit gives its controls: a hardware address that names its link
// by connection number, cleared below first, and the input handlers.
#include <memory>

#include <gtest/gtest.h>

#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/hardware/SurfaceInfo.h"

namespace {

TEST(SurfaceInfoControls, HardwareAddressNamesTheLinkByNumberAndClearsTheSubtreeFirst)
{
    auto link = std::make_shared<DeravuHWConnection>(2, 0, std::weak_ptr<LinkedUnit>());
    ASSERT_NE(link->GetConnectionNumber(), 0u);
    CQVSurfaceControlFaderStrip strip("Strip", nullptr);
    CQVSurfaceControlLed* led = strip.GetSwitch(4)->GetLed();
    SurfaceInfo::SetHardwareAddress(led, link, 3, 4, 1, 5);
    // Addressing the strip wipes the address its LED was given just before, so parents have to be
    // addressed ahead of their children. The LED is set a second time below before its address can
    // be read.
    SurfaceInfo::SetHardwareAddress(&strip, link, 3, 0, 0, 0);
    tControlAddress address;
    EXPECT_FALSE(led->GetHardwareAddress(address)) << "cleared with the strip's subtree";
    SurfaceInfo::SetHardwareAddress(led, link, 3, 4, 1, 5);
    ASSERT_TRUE(led->GetHardwareAddress(address));
    EXPECT_EQ(address, (tControlAddress{static_cast<int32_t>(link->GetConnectionNumber()), 3, 4, 1, 5}));
    // A count of 1 means the test still holds the sole reference, so the reset that follows really
    // destroys the link while the LED keeps its address.
    EXPECT_EQ(link.use_count(), 1) << "the control keeps no reference to the link";
    link.reset();
    ASSERT_TRUE(led->GetHardwareAddress(address)) << "only the number stays: nothing dangles";

    // Without a link the address is still stored, with connection 0. A real link's number must
    // therefore differ from 0, which the test asserts at its start.
    SurfaceInfo::SetHardwareAddress(led, nullptr, 3, 4, 1, 5);
    ASSERT_TRUE(led->GetHardwareAddress(address));
    EXPECT_EQ(address.connection, 0);
    SurfaceInfo::SetHardwareAddress(nullptr, nullptr, 0, 0, 0, 0);
}

TEST(SurfaceInfoControls, InputHandlersBecomeHooksZeroAndOne)
{
    CQVSurfaceControlFader fader(nullptr);
    int touched = 0;
    SurfaceInfo::SetInputHandlers(
        &fader, [](int32_t, int32_t) { return true; },
        [&](int32_t value, int32_t) {
            touched = value;
            return true;
        });
    EXPECT_TRUE(fader.CallHook(0, 0));
    // The touch arrives at the second handler with value 1; the call before it went to the first
    // handler as hook 0.
    fader.OnTouch(true);
    EXPECT_EQ(touched, 1);
    // The form with one handler replaces hook 0, so the same call now gives false.
    SurfaceInfo::SetInputHandler(&fader, [](int32_t, int32_t) { return false; });
    EXPECT_FALSE(fader.CallHook(0, 0));
    SurfaceInfo::SetInputHandler(nullptr, [](int32_t, int32_t) { return false; });
}

}  // namespace
