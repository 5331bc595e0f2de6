// The monitor section between an application and the surface program in one
// process (needs the test namespace's DNS-SD daemon): the application
// publishes a monitor processor with both level knobs, the cut switch and a
// switch of no function code; the section is attached to it. The knob
// carry, the display items and the re-attachment are watched on both
// sides. The source arrays are mirrored from P in the node's peer tests.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client/KyControlKinds.h"
#include "client/KyNode.h"
#include "client/KyPrimitiveControl.h"
#include "surfaceapp/sections/CKySurfaceQV2Monitor.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::ConfirmingProcessor;
using SectionTest::Eventually;
using SectionTest::FakeSectionNode;
using SectionTest::PublishPrimitive;
using SectionTest::StripEvent;
using SectionTest::WorkerRig;

// Ceiling for the connection and for the waits on values that cross between the two nodes; running
// into it fails the test.
constexpr std::chrono::seconds kLimit{60};
constexpr uint32_t kLayoutNameAttribute = 35;
constexpr uint16_t kLevelSteps = 128;
// The application's controls: id and function code.
constexpr uint32_t kAppMainLevel = 1;
// The id doubles as the function code for the two levels and the cut; the fourth control keeps its
// id 20 but is described with code 0.
constexpr uint32_t kAppMonitorLevel = 10;
constexpr uint32_t kAppCut = 4;
constexpr uint32_t kAppNoCode = 20;

// The controls and processor_ form the application side, surfaceNode_, node_ and monitor_ the
// surface side, and processorBrowser_ joins them. A test either drives monitor_ and reads the
// application's controls, or moves a primitive in the application and looks at monitor_ or node_.
// Values that cross over are waited for; the section's own state, such as the carry, is checked at
// once.
class MonitorSectionPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SectionTest::InitializationStatus(), 0);
        // The process id keeps the persistence ids of runs going on at the same time apart.
        // Copying character by character into the wide string is enough because the text is plain
        // ASCII.
        const std::string id = "SectionsMonitor-" + std::to_string(getpid());
        ASSERT_EQ(processor_.SetPersistenceID(tString(id.begin(), id.end())), 0);
        Describe(mainLevel_, kAppMainLevel, int32_t(kAppMainLevel));
        Describe(monitorLevel_, kAppMonitorLevel, int32_t(kAppMonitorLevel));
        Describe(cut_, kAppCut, int32_t(kAppCut));
        Describe(noCode_, kAppNoCode, 0);
        for (KyControl* control : std::vector<KyControl*>{&mainLevel_, &monitorLevel_, &cut_, &noCode_})
            ASSERT_EQ(processor_.AddControl(control), 0);
        // Primitive 0 carries the value of a knob or switch. The extra two-step primitives are the
        // monitor knob's switch (3) and the cut LED (1), which the display and LED tests set.
        PublishPrimitive(mainLevel_, 0, kLevelSteps);
        PublishPrimitive(monitorLevel_, 0, kLevelSteps);
        PublishPrimitive(monitorLevel_, 3, 2);
        PublishPrimitive(cut_, 0, 2);
        PublishPrimitive(cut_, 1, 2);
        PublishPrimitive(noCode_, 0, 2);
        processorBrowser_ = SectionTest::ConnectInProcess(Peers(), "SectionsMonitor", kLimit);
        ASSERT_NE(processorBrowser_, nullptr) << "the application node was not found on the network, or not attached";
        monitor_ = std::make_unique<CKySurfaceQV2Monitor>(&node_);
        ASSERT_EQ(node_.RegisterSection(*monitor_), 0);
        monitor_->SetEnabled(true);
        // A false result means success here.
        ASSERT_FALSE(monitor_->AttachToProcessor(processorBrowser_));
        // As the node does once the attachment succeeded.
        monitor_->SetAssigned(true, false);
        rig_.Flush();
    }
    // The section goes first because it holds a pointer to node_; the flush then runs what is
    // still queued on the worker before the browser and the connection go. GoogleTest also calls
    // this after a fatal failure in SetUp, so the pointers may still be null.
    void TearDown() override
    {
        monitor_.reset();
        rig_.Flush();
        processorBrowser_.reset();
        SectionTest::DisconnectInProcess(Peers());
    }
    SectionTest::InProcessPeers Peers()
    {
        return {application_, processor_, surfaceNode_, applicationRegistered_, surfaceRegistered_, browser_};
    }
    static void Describe(KyControl& control, uint32_t id, int32_t code)
    {
        ASSERT_EQ(control.SetId(id), 0);
        ASSERT_EQ(control.SetAttributeInt32Int32(kLayoutNameAttribute, code, 0), 0);
    }
    // Yields 0xFFFF when the primitive cannot be had. No index in use comes near it, the largest
    // range having 128 steps, so a failed read cannot pass for an expected value.
    static uint16_t IndexOf(KyControl& control, uint32_t primitiveId)
    {
        KyPrimitiveControl* primitive = nullptr;
        uint16_t index = 0xFFFF;
        if (control.GetPrimitive(primitiveId, primitive) == 0 && primitive != nullptr)
            primitive->GetCurrentIndex(index);
        return index;
    }
    // A thaw of the section, and the re-attachment it posts run.
    void Thaw()
    {
        monitor_->OnSurfaceCallback(kEVT_Thawed, 0, nullptr);
        rig_.Flush();
    }

    WorkerRig rig_;
    KyNode application_;
    ConfirmingProcessor processor_;
    KyControlKnob mainLevel_;
    KyControlKnob monitorLevel_;
    KyControlSwitch cut_;
    KyControlSwitch noCode_;
    KyNode surfaceNode_;
    // Takes the address of surfaceNode_, so it must stay declared after it.
    FakeSectionNode node_{&surfaceNode_};
    bool applicationRegistered_ = false;
    bool surfaceRegistered_ = false;
    KyNodeBrowser* browser_ = nullptr;
    std::shared_ptr<KyProcessorBrowser> processorBrowser_;
    std::unique_ptr<CKySurfaceQV2Monitor> monitor_;
};

TEST_F(MonitorSectionPeerTest, TheMainLevelCarriesWhatATurnLeavesOverAndOnlyTheKnobsTurn)
{
    // The carry is reached through the class, not the instance, so it outlives a section and could
    // bring a remainder from an earlier test.
    CKySurfaceQV2Monitor::KnobCarry().Reset();
    Thaw();
    monitor_->OnControl(CKySurfaceQV2Monitor::kMonitorSources, 1, 48, nullptr);
    monitor_->OnControl(8, 1, 48, nullptr);
    EXPECT_EQ(CKySurfaceQV2Monitor::KnobCarry().Carry(), 0) << "ids 5 and 8 turn nothing";

    monitor_->OnControl(CKySurfaceQV2Monitor::kMainLevel, 1, 48, nullptr);
    // Two equal turns move the level by different amounts: the first goes from 0 to 2 and leaves
    // 32, the second adds that remainder, goes from 2 to 5 and leaves 16. The carry is right as
    // soon as OnControl returns, while the index has to reach the application first.
    EXPECT_EQ(CKySurfaceQV2Monitor::KnobCarry().Carry(), 32);
    EXPECT_TRUE(Eventually([&] { return IndexOf(mainLevel_, 0) == 2; }, kLimit)) << IndexOf(mainLevel_, 0);
    monitor_->OnControl(CKySurfaceQV2Monitor::kMainLevel, 1, 48, nullptr);
    EXPECT_EQ(CKySurfaceQV2Monitor::KnobCarry().Carry(), 16);
    EXPECT_TRUE(Eventually([&] { return IndexOf(mainLevel_, 0) == 5; }, kLimit)) << IndexOf(mainLevel_, 0);
    EXPECT_EQ(IndexOf(monitorLevel_, 0), 0);

    // Frozen, the knob sends nothing and keeps the carry.
    monitor_->OnSurfaceCallback(kEVT_Frozen, 0, nullptr);
    monitor_->AdjustMainLevel(1, 48);
    EXPECT_EQ(CKySurfaceQV2Monitor::KnobCarry().Carry(), 16);
}

TEST_F(MonitorSectionPeerTest, TheDisplayItemsReadTheirPrimitives)
{
    Thaw();
    KyPrimitiveControl* knobSwitch = nullptr;
    ASSERT_EQ(monitorLevel_.GetPrimitive(3, knobSwitch), 0);
    ASSERT_EQ(knobSwitch->SetCurrentIndex(1, 0), 0);
    KyPrimitiveControl* level = nullptr;
    ASSERT_EQ(mainLevel_.GetPrimitive(0, level), 0);
    ASSERT_EQ(level->SetCurrentIndex(77, 0), 0);
    uint32_t value = 0;
    // GetItemValue counts from the section's first item, which is node item 35: position 0 is the
    // cut, position 3 is item 38.
    EXPECT_TRUE(Eventually(
        [&] {
            monitor_->GetItemValue(3, 0, value);
            return value == 1;
        },
        kLimit))
        << "item 38 is the monitor knob's primitive 3";
    EXPECT_TRUE(Eventually(
        [&] {
            monitor_->GetItemValue(CKySurfaceQV2Monitor::kMainLevel, 0, value);
            return value == 77;
        },
        kLimit));
    for (const int32_t item : {4, 5, 8, 9, -1}) {
        // A start value other than 0 shows that the call really writes 0 for a position without a
        // value, including one out of range, instead of leaving the variable alone.
        value = 99;
        monitor_->GetItemValue(item, 0, value);
        EXPECT_EQ(value, 0U) << item;
    }
    int32_t minimum = -1;
    int32_t maximum = -1;
    monitor_->GetItemRange(CKySurfaceQV2Monitor::kMonitorLevel, minimum, maximum);
    EXPECT_EQ(minimum, 0);
    // The maximum is the number of steps, 128, not the highest index, 127. The next call must
    // overwrite it with 0, since item 2 has no control behind it.
    EXPECT_EQ(maximum, kLevelSteps);
    monitor_->GetItemRange(2, minimum, maximum);
    EXPECT_EQ(maximum, 0);

    // Item 41's action requests the index on the main level.
    monitor_->DoItemAction(CKySurfaceQV2Monitor::kMainLevel, 0, 12);
    EXPECT_TRUE(Eventually([&] { return IndexOf(mainLevel_, 0) == 12; }, kLimit));
}

TEST_F(MonitorSectionPeerTest, TheCutLedRaisesItem35)
{
    KyPrimitiveControl* led = nullptr;
    ASSERT_EQ(cut_.GetPrimitive(1, led), 0);
    ASSERT_EQ(led->SetCurrentIndex(1, 0), 0);
    // The last value is the LED index just set. No thaw is needed: the attachment made in SetUp
    // already delivers the change.
    EXPECT_TRUE(node_.WaitForNodeEvent({-1, 35, -1, 1}, kLimit));
}

TEST_F(MonitorSectionPeerTest, TheControlsAreBoundByCodeButNeverCodeZero)
{
    Thaw();
    EXPECT_TRUE(monitor_->IsAssigned());
    EXPECT_TRUE(monitor_->Record(0).assigned) << "cut, code 4";
    EXPECT_TRUE(monitor_->Record(CKySurfaceQV2Monitor::kMainLevel).assigned);
    EXPECT_TRUE(monitor_->Record(CKySurfaceQV2Monitor::kMonitorLevel).assigned);
    // The control with code 0 is published and attached like the others, so a lookup that took 0
    // for a normal code would bind it to a record that has no code.
    EXPECT_FALSE(monitor_->Record(3).assigned) << "the application's code 0 binds nothing";
    EXPECT_FALSE(monitor_->Record(CKySurfaceQV2Monitor::kControlRoomSources).assigned) << "arrays are mirrored";
    // The whole list is compared, so attaching, assigning and thawing together may ask for exactly
    // one rebuild.
    EXPECT_EQ(node_.SwitchRebuilds(), std::vector<int32_t>{CKySurfaceQV2Monitor::kMonitorProcessorKind});
    // The views were told to read every item again.
    EXPECT_TRUE(node_.WaitForNodeEvent({-1, -1, -1, -1}, kLimit));
}

}  // namespace
