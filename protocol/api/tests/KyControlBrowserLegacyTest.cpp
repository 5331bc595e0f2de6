// Control browsers: the factory asks the node that holds the control for its
// type over a real proxy and stub, and makes the browser of that kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlBrowserCalls.h"
#include "protocol/api/KyControlKindBrowsers.h"
#include "protocol/api/KyControlKnobCellArrayBrowserLegacy.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/core/KyStatus.h"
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
    EXPECT_EQ(browser.AssignTo(control), KyStatus::kTargetMissing);
    EXPECT_EQ(KyControlBrowserAssignToControlHandle(browser, KyApiHandle(&control)), KyStatus::kTargetMissing);
    EXPECT_EQ(KyControlBrowserAssignToControlHandle(browser, nullptr), KyStatus::kTargetMissing);
}

// A browser whose node cannot be asked.
std::unique_ptr<KyControlBrowserLegacy> Unreachable(KyDOF::Node::IDOF_KyNode& unbound)
{
    auto holder = std::make_unique<KyGenericBrowserImpl>();
    holder->proxy = &unbound;
    return std::make_unique<KyControlBrowserLegacy>(std::move(holder), tRemoteHandleSpec::Make(3, 4, 5));
}

TEST(ControlBrowserBaseInfo, GettersOfAnUnreachableControlGiveTheirDefaultsWith35)
{
    KyDOF::Node::IDOF_KyNode unbound;
    auto browser = Unreachable(unbound);
    int32_t type = 2;
    EXPECT_EQ(browser->GetControlType(type), 35);
    EXPECT_EQ(type, 18);
    uint32_t id = 1;
    EXPECT_EQ(browser->GetAssignedMemberControlID(id), 35);
    EXPECT_EQ(id, 0xFFFFFFFFu);
    bool flag = true;
    id = 1;
    EXPECT_EQ(browser->GetHasPeer(flag, id), 35);
    EXPECT_FALSE(flag);
    EXPECT_EQ(id, 0xFFFFFFFFu);
    flag = true;
    id = 1;
    EXPECT_EQ(browser->GetIsPeer(flag, id), 35);
    EXPECT_FALSE(flag);
    EXPECT_EQ(id, 0xFFFFFFFFu);
    flag = true;
    EXPECT_EQ(browser->GetHasChild(flag), 35);
    EXPECT_FALSE(flag);
    EXPECT_EQ(browser->RefreshFromRemote(), 35);

    // Information handed over by a listing answers without the node.
    browser->SetBaseInfo(7, 10001, kCTL_KnobCell, 3, 2, false, true, false, true);
    EXPECT_EQ(browser->GetControlType(type), 0);
    EXPECT_EQ(type, kCTL_KnobCell);
    EXPECT_EQ(browser->GetIsPeer(flag, id), 0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(id, 2u);
    EXPECT_EQ(browser->GetAssignedMemberControlID(id), 0);
    EXPECT_EQ(id, 10001u);
}

// A client record made by the client's allocator, handed over by value.
KyStringBuffer KeyRecord(const std::u16string& text)
{
    KyStringBuffer key{};
    EXPECT_TRUE(KyStringBufferInitWithAllocator(&key, (text.size() + 1) * sizeof(char16_t), text.c_str(), 0,
                                                std::malloc, std::realloc, std::free));
    return key;
}

TEST(ControlBrowserNotProvided, PeerChildAndPrimitiveAttributesAreNotAnsweredHere)
{
    KyDOF::Node::IDOF_KyNode unbound;
    auto browser = Unreachable(unbound);
    void* out = browser.get();
    uint32_t id = 9;
    EXPECT_EQ(KyControlBrowserGetPeerKnobCellOut(*browser, out, id), 5);
    EXPECT_EQ(out, nullptr);
    out = browser.get();
    EXPECT_EQ(KyControlBrowserGetChildKnobCellArrayOut(*browser, out), 5);
    EXPECT_EQ(out, nullptr);

    int32_t value = 42;
    tString text = u"old";
    EXPECT_EQ(browser->GetAttributeForContainedPrimitive(0, 15, value), 20);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(browser->GetAttributeForContainedPrimitive(0, 4, text), 20);
    EXPECT_TRUE(text.empty());
    // The key's text is released by the callee (the leak checker sees it
    // otherwise); the answer stays 20.
    text = u"old";
    EXPECT_EQ(KyControlBrowserPrimitiveAttributeByKey(*browser, 0, KeyRecord(u"Name"), text), 20);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(KyControlBrowserPrimitiveAttributeByKey(*browser, 0, KeyRecord(u"Name"), value), 20);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(browser->AssignTo(static_cast<const KyControlBrowserLegacy*>(browser.get())), 0);
}

}  // namespace
