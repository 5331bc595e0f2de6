// Snapshots between a processor control and a surface control of one
// process, each the other's peer: a processor primitive's Refresh reaches
// the surface primitive through the node's local path with its table (or
// its shared table's TUID), index and kind state, and a snapshot applied
// with notice reaches the surface client's assignment-completion callback.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/api/tests/ControlMessageFixtures.h"
#include "protocol/api/tests/PrimitiveStateFixtures.h"

namespace {

class PrimitiveStateRefresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        KyPrimitiveTableRecord::SetSharingActive();
        KyControlLegacy& processorControl = sides_.ProcessorControl(kCTL_Slider);
        KyControlLegacy& surfaceControl = sides_.SurfaceControl(kCTL_Slider);
        sides_.Pair(processorControl, surfaceControl);
        processor_ = &sides_.AddPrimitive<KyPrimitiveSwitchLegacy>(processorControl, kId).Kind();
        surface_ = &sides_.AddPrimitive<KyPrimitiveSwitchLegacy>(surfaceControl, kId).Kind();
    }
    void TearDown() override { KyTableManagerLegacy::DestroyInstance(); }

    int32_t Refreshes() const { return sides_.node.Count("RefreshOnePrimitive"); }

    static constexpr uint32_t kId = 6;
    ControlMessageSides sides_;
    ImplKyPrimitiveSwitch* processor_ = nullptr;
    ImplKyPrimitiveSwitch* surface_ = nullptr;
};

TEST_F(PrimitiveStateRefresh, TableIndexAndKindStateReachTheSurface)
{
    ASSERT_EQ(processor_->Initialize(kTYP_Integer, 5), 0);
    EXPECT_EQ(Refreshes(), 1) << "initializing refreshes the peers";
    ASSERT_EQ(processor_->LoadValueTableInterpolated(0, 40), 0);
    ASSERT_EQ(processor_->LoadValueAt(2, tString(u"Mid"), tString(u"Middle"), tString(u"The middle one")), 0);
    processor_->SetAlgorithmId(3);
    ASSERT_EQ(processor_->SetSwitchMode(2), 0);
    ASSERT_EQ(processor_->SetCurrentIndex(3, 0), 0);

    ASSERT_EQ(processor_->Refresh(), 0);
    EXPECT_EQ(Refreshes(), 2);
    EXPECT_NE(processor_->GetFlags() & ImplKyPrimitiveControl::kResetPending, 0);
    for (uint32_t i = 0; i < 5; ++i) {
        int32_t value = -1;
        EXPECT_EQ(surface_->GetValueAt(i, value), 0);
        EXPECT_EQ(value, int32_t(10 * i));
    }
    tString text;
    surface_->GetValueAt(2, text, kSTRLEN_Full);
    EXPECT_EQ(text, tString(u"The middle one"));
    surface_->GetValueAt(2, text, kSTRLEN_Short);
    EXPECT_EQ(text, tString(u"Mid"));
    surface_->GetValueAt(4, text, kSTRLEN_Full);
    EXPECT_EQ(text, tString(u"40"));
    uint16_t index = 0;
    surface_->GetCurrentIndex(index);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(surface_->GetAlgorithmId(), 3);
    int32_t mode = 0;
    surface_->GetSwitchMode(mode);
    EXPECT_EQ(mode, 2) << "the kind state travels with the snapshot";
}

TEST_F(PrimitiveStateRefresh, SharedTableTravelsByTUID)
{
    KyPrimitiveTableLegacy* table = primitive_state_test::Register(u"shared-switch", 4);
    ASSERT_EQ(processor_->SetAlternateTable(table), 0);
    EXPECT_EQ(Refreshes(), 1) << "attaching refreshes the peers";
    EXPECT_EQ(surface_->GetSharedTableObject(), table);
    EXPECT_EQ(table->Record().UseCount(), 3) << "registry, processor and surface";

    ASSERT_EQ(processor_->SetCurrentIndex(2, 0), 0);
    ASSERT_EQ(processor_->Refresh(), 0);
    uint16_t index = 0;
    surface_->GetCurrentIndex(index);
    EXPECT_EQ(index, 2);

    ASSERT_EQ(processor_->DetachFromAlternateTable(), 0);
    EXPECT_EQ(table->Record().UseCount(), 2);
}

TEST_F(PrimitiveStateRefresh, NothingIsSentWithoutATableOrAnOwner)
{
    EXPECT_EQ(processor_->Refresh(), 7);
    EXPECT_EQ(Refreshes(), 0);
    primitive_state_test::StatePrimitive loose;
    ASSERT_EQ(loose.Initialize(kTYP_Integer, 3), 0);
    EXPECT_EQ(loose.Refresh(), 0);
    EXPECT_EQ(Refreshes(), 0);
}

TEST_F(PrimitiveStateRefresh, NotifyingSnapshotReachesTheAssignmentCompletionCallback)
{
    struct Completion {
        uint32_t parentId;
        uint32_t parentIndex;
        uint32_t id;
        void* client;
    };
    std::vector<Completion> completions;
    sides_.surface.RegisterOnAssignmentCompletionCallback(
        [&](uint32_t parentId, uint32_t parentIndex, uint32_t id, void* client) {
            completions.push_back({parentId, parentIndex, id, client});
        });
    surface_->SetParentID(41);
    surface_->SetParentIndex(2);
    DOF_RAZEV_Types::OneControlAssignmentDataW snapshot;
    snapshot.valueType = kTYP_Integer;
    snapshot.tableSize = 2;
    snapshot.entries.resize(2);
    DOF_RAZEV_Types::OneControlAssignmentReplyW reply;

    ASSERT_EQ(surface_->ApplyAssignment(snapshot, reply), 0);
    EXPECT_TRUE(completions.empty()) << "the silent form tells nobody";
    ASSERT_EQ(surface_->ApplyAssignmentAndNotify(snapshot, reply), 0);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].parentId, 41u);
    EXPECT_EQ(completions[0].parentIndex, 2u);
    EXPECT_EQ(completions[0].id, kId);
    EXPECT_EQ(completions[0].client, surface_->GetInterfaceObject());
    EXPECT_NE(completions[0].client, nullptr);
}

}  // namespace
