// The transport section on the running library without an application: its
// fourteen controls, the key LEDs it sends to the connected control units,
// the display notices, and the array-change count that leads to a rebuild.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "client/KyControl.h"
#include "surfaceapp/sections/CKySurfaceQV2Transport.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::FakeSectionNode;
using SectionTest::StripEvent;
using SectionTest::UnitSend;
using SectionTest::WorkerRig;

// Drives a CKySurfaceQV2Transport through its own callbacks and reads the outcome from a
// FakeSectionNode, which records unit sends, node events and switch rebuilds. The fixture gives
// the node four units, of which two qualify, then creates the section on it and enables it.
// StateChange feeds in one primitive change and flushes the worker rig, so a test can compare the
// recorded lists right after it. Tests that call the section directly flush for themselves where
// the result depends on queued work.
constexpr uint32_t kControlUnit = 1;
constexpr uint32_t kMixUnit = 2;

class TransportSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SectionTest::InitializationStatus(), 0);
        // Units 0 and 3 are connected control units; unit 1 has no link,
        // unit 2 is no control unit.
        node_.SetUnits({{kControlUnit, true}, {kControlUnit, false}, {kMixUnit, true}, {kControlUnit, true}});
        transport_ = std::make_unique<CKySurfaceQV2Transport>(&node_);
        ASSERT_NE(transport_->Handle(), nullptr);
        // Needed for the LED tests: a disabled section mirrors nothing, as the frozen and disabled
        // test below shows.
        transport_->SetEnabled(true);
    }
    void TearDown() override
    {
        // The section holds a pointer to node_, so it goes first, and the flush follows while node
        // and rig still exist. This also runs after a failed assertion in SetUp, when transport_
        // may be null; reset accepts that.
        transport_.reset();
        rig_.Flush();
    }
    void StateChange(uint32_t controlId, uint32_t primitive, uint16_t state)
    {
        // Only the control, the primitive and the state vary between tests; the other arguments
        // stay 0 or null.
        transport_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, controlId, 0, primitive, nullptr, state, nullptr);
        rig_.Flush();
    }

    WorkerRig rig_;
    FakeSectionNode node_;
    std::unique_ptr<CKySurfaceQV2Transport> transport_;
};

TEST_F(TransportSectionTest, FourteenControlsCarryTheTransportRuleAndTheirFunctionCodes)
{
    struct Expected {
        int32_t code;
        int32_t type;
    };
    // Maps control id to layout code and control type. Ids 0 to 3 are the displays, with type 15,
    // and the rest are switches, with type 13. The codes don't follow the id order: id 8 carries
    // 3, while id 4 carries 2 and id 5 carries 1.
    const std::map<uint32_t, Expected> expected = {
        {0, {10, 15}}, {1, {11, 15}}, {2, {12, 15}}, {3, {13, 15}}, {4, {2, 13}},  {5, {1, 13}},  {6, {4, 13}},
        {7, {5, 13}},  {8, {3, 13}},  {9, {6, 13}},  {10, {7, 13}}, {11, {8, 13}}, {12, {9, 13}}, {13, {14, 13}}};
    std::vector<void*> wrappers;
    ASSERT_EQ(transport_->GetContainedControls(wrappers), 0);
    ASSERT_EQ(wrappers.size(), expected.size());
    std::map<uint32_t, bool> seen;
    for (void* wrapper : wrappers) {
        auto* control = static_cast<KyControl*>(wrapper);
        ASSERT_NE(control, nullptr);
        uint32_t id = 0;
        ASSERT_EQ(control->GetId(id), 0);
        // Stops at an unknown id, because expected.at(id) below would throw for it.
        ASSERT_EQ(expected.count(id), 1U) << id;
        int32_t rule = 0;
        int32_t code = 0;
        int32_t visible = 0;
        int32_t type = 0;
        EXPECT_EQ(control->GetAttributeUint32Int32(CKySurfaceQV2Transport::kAttrLayoutRule, rule), 0) << id;
        EXPECT_EQ(rule, 3) << id;
        EXPECT_EQ(control->GetAttributeUint32Int32(CKySurfaceQV2Transport::kAttrLayoutName, code), 0) << id;
        EXPECT_EQ(code, expected.at(id).code) << id;
        EXPECT_EQ(control->GetAttributeUint32Int32(CKySurfaceQV2Transport::kAttrControlVisible, visible), 0) << id;
        EXPECT_EQ(visible, 1) << id;
        EXPECT_EQ(control->GetControlType(type), 0) << id;
        EXPECT_EQ(type, expected.at(id).type) << id;
        seen[id] = true;
    }
    // Together with the equal sizes checked above, this rules out duplicates: fourteen wrappers
    // with fourteen distinct known ids means that each id occurs once.
    EXPECT_EQ(seen.size(), expected.size());
}

// An LED change of a switch: the transport key it lights on every connected
// control unit (-1: none).
struct LedCase {
    uint32_t controlId;
    uint16_t state;
    int32_t key;
};

class TransportLedTest : public TransportSectionTest, public ::testing::WithParamInterface<LedCase> {};

TEST_P(TransportLedTest, ReachesTheKeyOfEveryConnectedControlUnit)
{
    const LedCase& c = GetParam();
    StateChange(c.controlId, CKySurfaceQV2Transport::kKeyLedPrimitive, c.state);
    std::vector<UnitSend> expected;
    // A key of -1 leaves the expected list empty. Otherwise a non-zero state counts as lit:
    // LedCase{8, 2, 0} expects value 1 for key 0 on units 0 and 3, not the raw 2.
    if (c.key >= 0) {
        const int32_t value = c.state != 0 ? 1 : 0;
        expected = {{0, 6, uint32_t(c.key), 1, value}, {3, 6, uint32_t(c.key), 1, value}};
    }
    EXPECT_EQ(node_.UnitSends(), expected);
    EXPECT_TRUE(node_.NodeEvents().empty());
}

// Controls 4 to 7 light keys 1 to 4 and control 8 lights key 0; controls 9 to 13 are switches too
// but light none. Control 8 runs with states 1, 0 and 2 to cover on, off and a state above 1.
INSTANTIATE_TEST_SUITE_P(Switches, TransportLedTest,
                         ::testing::Values(LedCase{8, 1, 0}, LedCase{8, 0, 0}, LedCase{8, 2, 0}, LedCase{4, 1, 1},
                                           LedCase{5, 1, 2}, LedCase{6, 0, 3}, LedCase{7, 1, 4}, LedCase{9, 1, -1},
                                           LedCase{10, 1, -1}, LedCase{11, 1, -1}, LedCase{12, 1, -1},
                                           LedCase{13, 1, -1}));

TEST_F(TransportSectionTest, OnlyTheLedPrimitiveOfASwitchIsMirrored)
{
    // Each of the three calls misses one condition: here the primitive is not the LED's, next the
    // id 14 lies one past the last control, and last the event is not a state change.
    StateChange(8, 0, 1);
    StateChange(14, 1, 1);
    transport_->OnPrimitiveCallback(tEVT(1), 0, 8, 0, 1, nullptr, 1, nullptr);
    rig_.Flush();
    EXPECT_TRUE(node_.UnitSends().empty());
}

TEST_F(TransportSectionTest, NothingIsMirroredWhileFrozenDisabledOrTheNodeIsFrozen)
{
    // Each block is lifted before the next is set, so every one is tested alone: the section
    // frozen, the section disabled, the node frozen.
    transport_->OnSurfaceCallback(kEVT_Frozen, 0, nullptr);
    StateChange(8, 1, 1);
    StateChange(0, 0, 1);
    transport_->OnSurfaceCallback(kEVT_Thawed, 0, nullptr);
    transport_->SetEnabled(false);
    StateChange(8, 1, 1);
    transport_->SetEnabled(true);
    node_.SetFrozen(true);
    StateChange(8, 1, 1);
    StateChange(0, 0, 1);
    EXPECT_TRUE(node_.UnitSends().empty());
    EXPECT_TRUE(node_.NodeEvents().empty());
    node_.SetFrozen(false);
    StateChange(8, 1, 1);
    // Two sends are one change on units 0 and 3. A higher count would mean that changes made while
    // blocked had been kept and replayed.
    EXPECT_EQ(node_.UnitSends().size(), 2U) << "mirrored again once thawed";
}

TEST_F(TransportSectionTest, TheFirstTwoDisplaysRaiseTheirItemForAllGroups)
{
    StateChange(0, 0, 1);
    StateChange(0, 3, 1);  // whatever the primitive
    StateChange(1, 0, 1);
    StateChange(2, 0, 1);
    StateChange(3, 0, 1);
    // Five changes give three events: display 0 raises item 31 for both of its primitives, display
    // 1 raises item 32, and displays 2 and 3 raise nothing.
    const std::vector<StripEvent> expected = {{-1, 31, 0, 0}, {-1, 31, 0, 0}, {-1, 32, 0, 0}};
    EXPECT_EQ(node_.NodeEvents(), expected);
    EXPECT_TRUE(node_.UnitSends().empty());
}

TEST_F(TransportSectionTest, RefreshSendsTheFiveKeysInIdOrderToConnectedControlUnits)
{
    transport_->RefreshKeyLeds();
    std::vector<UnitSend> expected;
    for (const int unit : {0, 3}) {
        // These are the keys of controls 4, 5, 6, 7 and 8 in that order, which is why key 0 comes
        // last. The value is 0 because no LED has been set. There is no flush before the
        // comparison, so the sends must be recorded by the time RefreshKeyLeds returns.
        for (const uint32_t key : {1U, 2U, 3U, 4U, 0U})
            expected.push_back({unit, 6, key, 1, 0});
    }
    EXPECT_EQ(node_.UnitSends(), expected);

    node_.ClearUnitSends();
    // Each unit now fails one of the two conditions: the first is connected but no control unit,
    // the second is a control unit without a link.
    node_.SetUnits({{kMixUnit, true}, {kControlUnit, false}});
    transport_->RefreshKeyLeds();
    EXPECT_TRUE(node_.UnitSends().empty());
}

TEST_F(TransportSectionTest, DisplayTextOutsideTheFourDisplaysLeavesTheTextAlone)
{
    // 4 is the first index past the displays, and -1 checks the lower bound of the signed index.
    for (const int32_t index : {4, -1, 100}) {
        tString text = u"kept";
        transport_->GetDisplayText(index, text);
        EXPECT_EQ(text, u"kept") << index;
    }
    EXPECT_FALSE(transport_->IsTimeDisplayAssigned()) << "no application feeds it";
}

TEST_F(TransportSectionTest, AThawWithBitZeroConsumesTheArrayChanges)
{
    for (const tEVT event :
         {kEVT_CTRL_ControlArrayMemberAdded, kEVT_CTRL_ControlArrayMemberRemoved, kEVT_CTRL_ControlArrayMemberReplaced})
        transport_->OnControlCallback(event, 0, 4, 0, nullptr, nullptr);
    EXPECT_EQ(transport_->PendingArrayChanges(), 3U);
    // Flags 2 have bit 0 clear, so the count of three stays; flags 1 set it and the count drops to
    // 0.
    transport_->OnControlCallback(kEVT_Thawed, 2, 0, 0, nullptr, nullptr);
    EXPECT_EQ(transport_->PendingArrayChanges(), 3U) << "bit 0 clear";
    transport_->OnControlCallback(kEVT_Thawed, 1, 0, 0, nullptr, nullptr);
    EXPECT_EQ(transport_->PendingArrayChanges(), 0U);
    rig_.Flush();
    EXPECT_TRUE(node_.SwitchRebuilds().empty()) << "no processor attached: the re-attachment does nothing";
}

TEST_F(TransportSectionTest, AttachingNoProcessorFails)
{
    // True reports the failure here. The loop then checks that the failed attach left no control
    // record marked as assigned.
    EXPECT_TRUE(transport_->AttachToProcessor(nullptr));
    for (uint32_t id = 0; id < CKySurfaceQV2Transport::kControlCount; ++id)
        EXPECT_FALSE(transport_->Record(id).assigned) << id;
}

}  // namespace
