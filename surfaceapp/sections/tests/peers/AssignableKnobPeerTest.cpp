// The assignable knob between an application and the surface program in one
// process (needs the test namespace's DNS-SD daemon): the application
// publishes an assignable-knob processor with two knob cells; the section
// holds the processor and binds its knob cell to the first of them when an
// unassignment is repaired by a thaw. Turns, presses and reads are watched
// on the application's side.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client/KyControlKinds.h"
#include "client/KyNode.h"
#include "client/KyPrimitiveControl.h"
#include "surfaceapp/sections/CKySurfaceQV2AssignableKnob.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::ConfirmingProcessor;
using SectionTest::Eventually;
using SectionTest::FakeSectionNode;
using SectionTest::PublishPrimitive;
using SectionTest::WorkerRig;

// Connects an application node and a surface node in one process and checks what an assignable
// knob section does to the application's cells. SetUp publishes the cells' tables, connects the
// peers, hands the processor to the section and binds the knob by a freeze, an unassignment and a
// thaw. The tests then turn or press the knob and wait, up to kLimit, for the application's index
// or request to follow. TearDown undoes this in reverse, with the section gone before the peers
// disconnect.
constexpr std::chrono::seconds kLimit{60};
constexpr uint32_t kFirstCell = 1;
constexpr uint32_t kSecondCell = 2;
constexpr uint16_t kSecondSize = 100;
constexpr uint32_t kOwnControl = 1;

// The size of the first knob cell's value table is the parameter.
class AssignableKnobPeerTest : public ::testing::TestWithParam<uint16_t> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SectionTest::InitializationStatus(), 0);
        const std::string id = "SectionsKnob-" + std::to_string(getpid());
        ASSERT_EQ(processor_.SetPersistenceID(tString(id.begin(), id.end())), 0);
        ASSERT_EQ(first_.SetId(kFirstCell), 0);
        ASSERT_EQ(second_.SetId(kSecondCell), 0);
        ASSERT_EQ(processor_.AddControl(&first_), 0);
        ASSERT_EQ(processor_.AddControl(&second_), 0);
        PublishPrimitive(first_, CKySurfaceQV2AssignableKnob::kValuePrimitive, GetParam());
        // Two entries, released and pressed, which the section requests as 0 and 1.
        PublishPrimitive(first_, CKySurfaceQV2AssignableKnob::kSwitchPrimitive, 2);
        PublishPrimitive(second_, CKySurfaceQV2AssignableKnob::kValuePrimitive, kSecondSize);
        processorBrowser_ = SectionTest::ConnectInProcess(Peers(), "SectionsKnob", kLimit);
        ASSERT_NE(processorBrowser_, nullptr) << "the application node was not found on the network, or not attached";
        knob_ = std::make_unique<CKySurfaceQV2AssignableKnob>(&node_);
        ASSERT_EQ(node_.RegisterSection(*knob_), 0);
        knob_->SetEnabled(true);
        knob_->SetProcessor(processorBrowser_);
        // Frozen, unassigned and thawed: the thaw re-assigns the knob cell.
        ControlEvent(kEVT_Frozen, kOwnControl);
        // Arriving while the section is frozen, the unassignment is only noted as pending; the
        // thaw then acts on it and clears the mark. Without this sequence the knob cell would stay
        // unbound and the tests below would have nothing to turn.
        ControlEvent(kEVT_Unassignment, 0);
        ASSERT_TRUE(knob_->IsReassignPending());
        ControlEvent(kEVT_Thawed, kOwnControl);
        EXPECT_FALSE(knob_->IsReassignPending());
        rig_.Flush();
    }
    void TearDown() override
    {
        // The section goes first because it was given the processor browser, then the fixture
        // drops its own reference, and only after that are the nodes disconnected.
        knob_.reset();
        rig_.Flush();
        processorBrowser_.reset();
        SectionTest::DisconnectInProcess(Peers());
    }
    SectionTest::InProcessPeers Peers()
    {
        return {application_, processor_, surfaceNode_, applicationRegistered_, surfaceRegistered_, browser_};
    }
    void ControlEvent(tEVT event, uint32_t flags)
    {
        knob_->OnControlCallback(event, flags, CKySurfaceQV2AssignableKnob::kKnobCellId, 0, nullptr, nullptr);
    }
    // Gives null when the cell yields no value primitive, since the pointer starts as null and the
    // status is not looked at.
    static KyPrimitiveControl* Value(KyControl& cell)
    {
        KyPrimitiveControl* value = nullptr;
        cell.GetPrimitive(CKySurfaceQV2AssignableKnob::kValuePrimitive, value);
        return value;
    }
    // Gives -1 when the primitive is missing or can't be read, so a wait for an index keeps
    // polling instead of taking a failed read for entry 0.
    static int IndexOf(KyControl& cell)
    {
        uint16_t index = 0;
        KyPrimitiveControl* value = Value(cell);
        return value != nullptr && value->GetCurrentIndex(index) == 0 ? index : -1;
    }

    WorkerRig rig_;
    KyNode application_;
    ConfirmingProcessor processor_;
    KyControlKnobCell first_;
    KyControlKnobCell second_;
    KyNode surfaceNode_;
    // Takes the address of surfaceNode_, so it must stay declared after it. knob_ comes last and
    // is therefore destroyed before everything it uses.
    FakeSectionNode node_{&surfaceNode_};
    bool applicationRegistered_ = false;
    bool surfaceRegistered_ = false;
    KyNodeBrowser* browser_ = nullptr;
    std::shared_ptr<KyProcessorBrowser> processorBrowser_;
    std::unique_ptr<CKySurfaceQV2AssignableKnob> knob_;
};

class HundredEntries : public AssignableKnobPeerTest {};

TEST_P(HundredEntries, TheThawAfterAnUnassignmentBindsTheFirstControlAndThaws)
{
    EXPECT_FALSE(knob_->IsFrozen());
    EXPECT_TRUE(Eventually([&] { return node_.KnobChanges() > 0; }, kLimit)) << "the personalities are told";
    // A turn of 1/1 covers the whole table, so the first cell must leave entry 0. The second cell
    // has a table of its own, so a turn sent to the wrong cell would show there.
    knob_->SetKnobValue(1, 1);
    EXPECT_TRUE(Eventually([&] { return IndexOf(first_) > 0; }, kLimit));
    EXPECT_EQ(IndexOf(second_), 0) << "the second control is not the knob's";
}

TEST_P(HundredEntries, ThreeTurnsOfOneThirdMove33Then33Then34)
{
    // The carry is reached through the class, not through knob_, so a remainder left by earlier
    // turns would shift the results.
    CKySurfaceQV2AssignableKnob::KnobCarry().Reset();
    // One third of 100 entries isn't whole, so the remainder passes to the next turn: 100 / 3
    // gives 33 and leaves 1, (100 + 1) / 3 gives 33 and leaves 2, (100 + 2) / 3 gives 34 and
    // leaves 0. The three turns add up to 100.
    const int expected[] = {33, 33, 34};
    const int32_t carries[] = {1, 2, 0};
    for (size_t turn = 0; turn < std::size(expected); ++turn) {
        // Starting each turn from entry 0 makes the index reached equal to the step of that turn
        // alone.
        ASSERT_EQ(Value(first_)->SetCurrentIndex(0, 0), 0);
        knob_->SetKnobValue(1, 3);
        EXPECT_EQ(CKySurfaceQV2AssignableKnob::KnobCarry().Carry(), carries[turn]) << turn;
        EXPECT_TRUE(Eventually([&] { return IndexOf(first_) == expected[turn]; }, kLimit))
            << turn << ": " << IndexOf(first_);
    }
    // The section's own reading has to follow the application's last index too.
    ASSERT_TRUE(Eventually([&] { return knob_->GetValue() == 34; }, kLimit)) << knob_->GetValue();
}

TEST_P(HundredEntries, APressWhileFrozenSendsNothing)
{
    ControlEvent(kEVT_Frozen, kOwnControl);
    knob_->SetSwitch(true);
    knob_->SetKnobValue(1, 1);
    ControlEvent(kEVT_Thawed, kOwnControl);
    EXPECT_FALSE(knob_->IsFrozen()) << "no re-assignment pending: the thaw thaws";
    // The release is the first request the application should see. Had the frozen press gone out
    // or been replayed by the thaw, request number 1 would carry 1 instead of 0.
    knob_->SetSwitch(false);
    // 99 is no state of the two-entry switch, so a value that was not filled in can't pass for a
    // release.
    uint16_t first = 99;
    ASSERT_TRUE(processor_.WaitForRequest(kFirstCell, CKySurfaceQV2AssignableKnob::kSwitchPrimitive, 1, first));
    EXPECT_EQ(first, 0) << "the press made while frozen was never sent";
    EXPECT_EQ(IndexOf(first_), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, HundredEntries, ::testing::Values(uint16_t(100)));

}  // namespace
