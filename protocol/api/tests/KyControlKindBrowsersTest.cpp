// The switch, dual-joystick and multi-meter browsers ask the control of a
// node served on 127.0.0.1 at each call; the primitive-control browser
// answers from its snapshot alone.
#include <gtest/gtest.h>

#include <memory>

#include "protocol/api/KyControlKindBrowsers.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyControlMaker.h"
#include "protocol/api/KyControlMultiMeterLegacy.h"
#include "protocol/api/KyControlSwitchLegacy.h"
#include "protocol/api/KyPrimitiveControlBrowserLegacy.h"
#include "protocol/model/ImplKyControlDualJoystick.h"
#include "protocol/nodes/tests/NodeBrowserLink.h"

namespace {

class ControlKindBrowsersTest : public NodeBrowserLink {
protected:
    ControlKindBrowsersTest() { node.Redirector().SetNodeID(kNodeId); }

    tRemoteHandleSpec HandleOf(KyControlLegacy& control) const
    {
        const KyObjectHandle handle = control.Implementation().GetRemoteHandle();
        return tRemoteHandleSpec::Make(kNodeId, handle.index, handle.serial);
    }
    // The browser the factory makes for control, of the class Browser.
    template <class Browser>
    std::unique_ptr<Browser> BrowserOf(KyControlLegacy& control)
    {
        std::unique_ptr<KyControlBrowserLegacy> made;
        EXPECT_EQ(MakeControlBrowserForHandle(proxy, made, HandleOf(control)), 0);
        auto* browser = dynamic_cast<Browser*>(made.get());
        if (browser == nullptr)
            return nullptr;
        made.release();
        return std::unique_ptr<Browser>(browser);
    }
    // A browser of Browser's class over handle, whatever the control there.
    template <class Browser>
    static std::unique_ptr<Browser> BrowserOver(KyDOF::Node::IDOF_KyNode& over, const tRemoteHandleSpec& handle)
    {
        auto holder = std::make_unique<KyGenericBrowserImpl>();
        holder->proxy = &over;
        return std::make_unique<Browser>(std::move(holder), handle);
    }
};

TEST_F(ControlKindBrowsersTest, EachKindAsksItsRemoteControlAtEveryCall)
{
    auto control = KyMakeControl(kCTL_Switch, u"Switch");
    auto& remoteSwitch = static_cast<KyControlSwitchLegacy&>(*control);
    ASSERT_EQ(remoteSwitch.SetSwitchMode(2), 0);
    auto switchBrowser = BrowserOf<KyControlSwitchBrowserLegacy>(remoteSwitch);
    ASSERT_NE(switchBrowser, nullptr);
    EXPECT_EQ(switchBrowser->GetBrowserKind(), 0x140);
    int32_t mode = -1;
    ASSERT_EQ(switchBrowser->GetSwitchMode(mode), 0);
    EXPECT_EQ(mode, 2);
    ASSERT_EQ(remoteSwitch.SetSwitchMode(3), 0);
    ASSERT_EQ(switchBrowser->GetSwitchMode(mode), 0);
    EXPECT_EQ(mode, 3) << "nothing is cached";

    auto joystick = KyMakeControl(kCTL_DualJoystick, u"Joystick");
    auto joystickBrowser = BrowserOf<KyControlDualJoystickBrowserLegacy>(*joystick);
    ASSERT_NE(joystickBrowser, nullptr);
    EXPECT_EQ(joystickBrowser->GetBrowserKind(), 0x110);
    bool used = true;
    ASSERT_EQ(joystickBrowser->GetJoystick1Used(used), 0);
    EXPECT_FALSE(used);
    ASSERT_EQ(dynamic_cast<ImplKyControlDualJoystick&>(joystick->Implementation()).SetJoystick1Used(true), 0);
    ASSERT_EQ(joystickBrowser->GetJoystick1Used(used), 0);
    EXPECT_TRUE(used);

    auto meter = KyMakeControl(kCTL_MultiMeter, u"Meter");
    ASSERT_EQ(static_cast<KyControlMultiMeterLegacy&>(*meter).SetMasterMeterType(5), 0);
    auto meterBrowser = BrowserOf<KyControlMultiMeterBrowserLegacy>(*meter);
    ASSERT_NE(meterBrowser, nullptr);
    EXPECT_EQ(meterBrowser->GetBrowserKind(), 0x130);
    int32_t type = 0;
    ASSERT_EQ(meterBrowser->GetMasterMeterType(type), 0);
    EXPECT_EQ(type, 5);
}

TEST_F(ControlKindBrowsersTest, AControlOfAnotherKindRefusesAndOnlyTheMeterTypeTakesTheReply)
{
    // Each browser over a fader: the node answers with a status, and the
    // reply's value 0.
    auto fader = KyMakeControl(kCTL_Fader, u"Fader");
    const tRemoteHandleSpec handle = HandleOf(*fader);

    int32_t mode = 7;
    const int32_t switchStatus = BrowserOver<KyControlSwitchBrowserLegacy>(proxy, handle)->GetSwitchMode(mode);
    EXPECT_NE(switchStatus, 0);
    EXPECT_NE(switchStatus, -1);
    EXPECT_EQ(mode, 0);

    bool used = true;
    EXPECT_NE(BrowserOver<KyControlDualJoystickBrowserLegacy>(proxy, handle)->GetJoystick1Used(used), 0);
    EXPECT_FALSE(used);

    int32_t type = 7;
    EXPECT_EQ(BrowserOver<KyControlMultiMeterBrowserLegacy>(proxy, handle)->GetMasterMeterType(type), switchStatus);
    EXPECT_EQ(type, 0) << "a reply arrived: its value replaces the default 2";
}

TEST(ControlKindBrowsersOffline, NothingSentLeavesTheDefaultsAndTheProxysStatus)
{
    KyDOF::Node::IDOF_KyNode unbound;
    const tRemoteHandleSpec handle = tRemoteHandleSpec::Make(3, 4, 5);
    auto holder = [&unbound] {
        auto made = std::make_unique<KyGenericBrowserImpl>();
        made->proxy = &unbound;
        return made;
    };

    int32_t mode = 7;
    EXPECT_EQ(KyControlSwitchBrowserLegacy(holder(), handle).GetSwitchMode(mode), -1);
    EXPECT_EQ(mode, 0);
    bool used = true;
    EXPECT_EQ(KyControlDualJoystickBrowserLegacy(holder(), handle).GetJoystick1Used(used), -1);
    EXPECT_FALSE(used);
    int32_t type = 7;
    EXPECT_EQ(KyControlMultiMeterBrowserLegacy(holder(), handle).GetMasterMeterType(type), -1);
    EXPECT_EQ(type, 2);
}

TEST(PrimitiveControlBrowser, TheSnapshotAnswersAloneAndKnowsNoType)
{
    KyPrimitiveControlBrowserLegacy browser;
    EXPECT_EQ(browser.GetBrowserKind(), 0x300);
    browser.Store().SetAttribute2(14, 8, false);

    int32_t type = 12;
    EXPECT_EQ(browser.GetPrimitiveControlType(type), 41);
    EXPECT_EQ(type, 12);
    int32_t value = 0;
    EXPECT_EQ(browser.GetAttribute(14u, value, true, false), 0) << "forceRemote still reads the snapshot";
    EXPECT_EQ(value, 8);
}

}  // namespace
