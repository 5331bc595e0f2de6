// The monitor section on the running library without an application: its
// nine controls, the view items the application's changes raise, and the
// re-attachment a thaw of changed arrays posts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "client/KyControl.h"
#include "surfaceapp/sections/CKySurfaceQV2Monitor.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::FakeSectionNode;
using SectionTest::StripEvent;
using SectionTest::WorkerRig;

// Runs the monitor section against a fake node and checks what its controls carry and which events
// reach the node. Primitive state changes become view items, while array changes are counted until
// a thaw posts one request to read everything again. Both arrive through the worker, so the tests
// flush before reading the node's events, which accumulate over a test. Being frozen or disabled
// stops the items, and a node that is no longer live receives nothing.
class MonitorSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SectionTest::InitializationStatus(), 0);
        monitor_ = std::make_unique<CKySurfaceQV2Monitor>(&node_);
        ASSERT_NE(monitor_->Handle(), nullptr);
        monitor_->SetEnabled(true);
    }
    void TearDown() override
    {
        // Destroying the section before the flush lets leftover work run while the node is still
        // there to be reached.
        monitor_.reset();
        rig_.Flush();
    }
    // Delivers one change and waits for the worker, so the caller can read the resulting event at
    // once.
    void StateChange(uint32_t controlId, uint32_t controlIndex, uint32_t primitive, uint16_t state)
    {
        monitor_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, controlId, controlIndex, primitive, nullptr, state,
                                      nullptr);
        rig_.Flush();
    }

    WorkerRig rig_;
    FakeSectionNode node_;
    std::unique_ptr<CKySurfaceQV2Monitor> monitor_;
};

TEST_F(MonitorSectionTest, NineControlsCarryTheMonitorRuleTheirCodesAndAreVisible)
{
    struct Expected {
        int32_t code;
        int32_t type;
    };
    // Keyed by control id, with the layout name code first and the control type second.
    const std::map<uint32_t, Expected> expected = {{0, {4, 13}}, {1, {5, 13}}, {2, {18, 13}},
                                                   {3, {0, 13}}, {4, {3, 14}}, {5, {14, 14}},
                                                   {6, {1, 6}},  {7, {10, 6}}, {8, {2, 15}}};
    std::vector<void*> wrappers;
    ASSERT_EQ(monitor_->GetContainedControls(wrappers), 0);
    // Nine wrappers, each with an expected id, and nine distinct ids seen at the end together
    // prove that every control is present exactly once.
    ASSERT_EQ(wrappers.size(), expected.size());
    std::map<uint32_t, bool> seen;
    for (void* wrapper : wrappers) {
        auto* control = static_cast<KyControl*>(wrapper);
        ASSERT_NE(control, nullptr);
        uint32_t id = 0;
        ASSERT_EQ(control->GetId(id), 0);
        ASSERT_EQ(expected.count(id), 1U) << id;
        int32_t rule = 0;
        // Starts at -1 because 0 is a real code, that of control 3. A start at 0 would hide an
        // attribute that was never read.
        int32_t code = -1;
        int32_t visible = 0;
        int32_t type = 0;
        EXPECT_EQ(control->GetAttributeUint32Int32(CKySurfaceQV2Monitor::kAttrLayoutRule, rule), 0) << id;
        EXPECT_EQ(rule, 6) << id;
        EXPECT_EQ(control->GetAttributeUint32Int32(CKySurfaceQV2Monitor::kAttrLayoutName, code), 0) << id;
        EXPECT_EQ(code, expected.at(id).code) << id;
        EXPECT_EQ(control->GetAttributeUint32Int32(CKySurfaceQV2Monitor::kAttrControlVisible, visible), 0) << id;
        EXPECT_EQ(visible, 1) << id;
        EXPECT_EQ(control->GetControlType(type), 0) << id;
        EXPECT_EQ(type, expected.at(id).type) << id;
        seen[id] = true;
    }
    EXPECT_EQ(seen.size(), expected.size());
}

// A state change of (control, primitive) and the view item it raises (0:
// none).
struct ItemCase {
    uint32_t controlId;
    uint32_t primitive;
    int32_t item;
};

// The parameter interface is added to the existing fixture because TestWithParam would bring in a
// second Test base class.
class MonitorItemTest : public MonitorSectionTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(MonitorItemTest, RaisesItsItemForAllGroups)
{
    const ItemCase& c = GetParam();
    StateChange(c.controlId, 0, c.primitive, 3);
    std::vector<StripEvent> expected;
    // An item of 0 leaves the expected list empty, so the node must have received no event at all.
    // Otherwise the item arrives with -1 for the group and the state, 3, as the last value.
    if (c.item != 0)
        expected.push_back({-1, c.item, -1, 3});
    EXPECT_EQ(node_.NodeEvents(), expected);
}

// The primitive matters as much as the control: control 6 raises 41 through primitive 0 and
// nothing through 1. Controls 3 and 7 raise the same item, 38, through primitives 1 and 3.
INSTANTIATE_TEST_SUITE_P(Controls, MonitorItemTest,
                         ::testing::Values(ItemCase{0, 1, 35}, ItemCase{1, 1, 36}, ItemCase{2, 1, 37},
                                           ItemCase{3, 1, 38}, ItemCase{6, 0, 41}, ItemCase{7, 3, 38},
                                           ItemCase{0, 0, 0}, ItemCase{6, 1, 0}, ItemCase{7, 0, 0}, ItemCase{8, 0, 0},
                                           ItemCase{4, 1, 0}, ItemCase{5, 1, 0}));

TEST_F(MonitorSectionTest, NoItemIsRaisedWhileFrozenOrDisabled)
{
    monitor_->OnSurfaceCallback(kEVT_Frozen, 0, nullptr);
    EXPECT_TRUE(monitor_->IsFrozen());
    // The three changes carry the states 1, 2 and 3, so the one that gets through can be told by
    // its value.
    StateChange(0, 0, 1, 1);
    monitor_->OnSurfaceCallback(kEVT_Thawed, 0, nullptr);
    EXPECT_FALSE(monitor_->IsFrozen());
    monitor_->SetEnabled(false);
    StateChange(0, 0, 1, 2);
    monitor_->SetEnabled(true);
    StateChange(0, 0, 1, 3);
    std::vector<StripEvent> items;
    // Only item 35 is compared, so other events raised along the way do not affect the result.
    for (const StripEvent& event : node_.NodeEvents()) {
        if (event.item == 35)
            items.push_back(event);
    }
    // Only the state 3 arrives: the changes made while frozen and while disabled are dropped, not
    // delivered later.
    EXPECT_EQ(items, (std::vector<StripEvent>{{-1, 35, -1, 3}}));
}

TEST_F(MonitorSectionTest, AThawAfterArrayChangesHasTheViewsReadEveryItemWhileTheNodeLives)
{
    // All three kinds of array change add to the same count.
    for (const tEVT event :
         {kEVT_CTRL_ControlArrayMemberAdded, kEVT_CTRL_ControlArrayMemberRemoved, kEVT_CTRL_ControlArrayMemberReplaced})
        monitor_->OnControlCallback(event, 0, 4, 0, nullptr, nullptr);
    EXPECT_EQ(monitor_->PendingArrayChanges(), 3U);
    monitor_->OnControlCallback(kEVT_Thawed, 1, 4, 0, nullptr, nullptr);
    // The count is cleared by the thaw itself, before the worker has run.
    EXPECT_EQ(monitor_->PendingArrayChanges(), 0U);
    rig_.Flush();
    // A second flush also waits for work that was posted while the first round ran.
    rig_.Flush();
    // Three changes end in a single event, with -1 in every place, where a single item would name
    // its number.
    EXPECT_EQ(node_.NodeEvents(), (std::vector<StripEvent>{{-1, -1, -1, -1}}));
    EXPECT_TRUE(node_.SwitchRebuilds().empty()) << "no processor attached";

    // The same change and thaw are repeated with the node marked as gone. The earlier event is
    // still in the list, so a size of 1 means nothing was added.
    node_.KnobSetFace().live = false;
    monitor_->OnControlCallback(kEVT_CTRL_ControlArrayMemberAdded, 0, 4, 0, nullptr, nullptr);
    monitor_->OnControlCallback(kEVT_Thawed, 1, 4, 0, nullptr, nullptr);
    rig_.Flush();
    rig_.Flush();
    EXPECT_EQ(node_.NodeEvents().size(), 1U) << "a node the manager let go is left alone";
}

TEST_F(MonitorSectionTest, WithoutAnApplicationEveryItemReadsNothing)
{
    for (int32_t item = -1; item <= 9; ++item) {
        // The outputs start with values that differ from the expected ones, so a getter that
        // returns without writing them would fail. Each must set zero or empty text itself, even
        // for the item -1.
        uint32_t value = 7;
        tString text = u"kept";
        int32_t minimum = 7;
        int32_t maximum = 7;
        monitor_->GetItemValue(item, 0, value);
        monitor_->GetItemText(item, text);
        monitor_->GetItemRange(item, minimum, maximum);
        EXPECT_EQ(value, 0U) << item;
        EXPECT_TRUE(text.empty()) << item;
        EXPECT_EQ(minimum, 0) << item;
        EXPECT_EQ(maximum, 0) << item;
    }
    std::vector<tString> names;
    std::vector<int32_t> modes;
    std::vector<int32_t> states;
    monitor_->GetArrayInfo(3, names, modes, states);
    monitor_->GetArrayInfo(4, names, modes, states);
    EXPECT_TRUE(names.empty());
}

}  // namespace
