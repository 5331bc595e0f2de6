// Control browsers: the factory asks the node that holds the control for its
// type over a real proxy and stub, and makes the browser of that kind.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "protocol/api/KyControlKindBrowsersLegacy.h"
#include "protocol/api/KyControlKnobCellArrayBrowserLegacy.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/nodes/tests/NodeBrowserLink.h"

namespace {

// The node answers for the controls of this process under its node id.
class ControlBrowserTest : public NodeBrowserLink {
protected:
    ControlBrowserTest() { node.Redirector().SetNodeID(kNodeId); }
};

tRemoteHandleSpec HandleOf(KyControlLegacy& control, int32_t nodeId)
{
    const KyObjectHandle handle = control.Implementation().GetRemoteHandle();
    return tRemoteHandleSpec::Make(nodeId, handle.index, handle.serial);
}

TEST_F(ControlBrowserTest, TheBrowserFollowsTheControlsType)
{
    struct Case {
        tCTL type;
        const std::type_info& browser;
    };
    const Case cases[] = {
        {kCTL_DualJoystick, typeid(KyControlDualJoystickBrowserLegacy)},
        {kCTL_KnobCellArray, typeid(KyControlKnobCellArrayBrowserLegacy)},
        {kCTL_MultiMeter, typeid(KyControlMultiMeterBrowserLegacy)},
        {kCTL_Switch, typeid(KyControlSwitchBrowserLegacy)},
        {kCTL_Fader, typeid(KyControlBrowserLegacy)},
        {kCTL_Wheel, typeid(KyControlBrowserLegacy)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        KyControlLegacy control(c.type, u"Control");
        const tRemoteHandleSpec handle = HandleOf(control, kNodeId);
        std::unique_ptr<KyControlBrowserLegacy> browser;
        ASSERT_EQ(MakeControlBrowserForHandle(proxy, browser, handle), 0);
        ASSERT_NE(browser, nullptr);
        const KyControlBrowserLegacy& made = *browser;
        EXPECT_EQ(typeid(made), c.browser);
        EXPECT_EQ(browser->GetHandle(), handle);
        EXPECT_EQ(browser->GetProxy(), &proxy);
    }
}

TEST_F(ControlBrowserTest, NoBrowserForAnEmptyHandleOrAControlTheNodeDoesNotHave)
{
    std::unique_ptr<KyControlBrowserLegacy> browser;
    EXPECT_EQ(MakeControlBrowserForHandle(proxy, browser, tRemoteHandleSpec::Make(kNodeId, 0, 1)), 26);
    EXPECT_EQ(MakeControlBrowserForHandle(proxy, browser, tRemoteHandleSpec::Make(0, 4, 1)), 26);
    EXPECT_EQ(MakeControlBrowserForHandle(proxy, browser, tRemoteHandleSpec::Make(kNodeId, 0x7ffff, 1)), 35)
        << "the node's own status comes back";
    EXPECT_EQ(browser, nullptr);
}

TEST(ControlBrowserFactory, AProxyThatCannotCallGivesNoBrowser)
{
    KyDOF::Node::IDOF_KyNode unbound;
    std::unique_ptr<KyControlBrowserLegacy> browser;
    EXPECT_EQ(MakeControlBrowserForHandle(unbound, browser, tRemoteHandleSpec::Make(3, 4, 5)), 26);
    EXPECT_EQ(browser, nullptr);
}

TEST(ControlBrowserAssign, AControlWithoutAHandleOfItsOwnIsRefused)
{
    KyDOF::Node::IDOF_KyNode unbound;
    auto holder = std::make_unique<KyGenericBrowserImpl>();
    holder->proxy = &unbound;
    KyControlBrowserLegacy browser(std::move(holder), tRemoteHandleSpec::Make(3, 4, 5));
    KyControlLegacy control(kCTL_Fader, u"Fader");  // no parent, so no node
    EXPECT_EQ(browser.AssignTo(control), KyControlBrowserLegacy::kRefused);
}

}  // namespace
