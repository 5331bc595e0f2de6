// The marker section on the running library without an application: its
// switch array, and the rebuild of the marker processor's switches that a
// thaw after array changes posts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/KyControl.h"
#include "surfaceapp/sections/CKySurfaceQV2Marker.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::FakeSectionNode;
using SectionTest::WorkerRig;

// Feeds control events of the marker array straight into the section and watches which switch
// rebuilds reach the fake node. Array changes are only counted, and a thaw with bit 0 set turns
// the whole count into one rebuild posted to the worker. Tests therefore flush before they look at
// the node, and the node's list grows over the whole test.
class MarkerSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SectionTest::InitializationStatus(), 0);
        marker_ = std::make_unique<CKySurfaceQV2Marker>(&node_);
        ASSERT_NE(marker_->Handle(), nullptr);
        marker_->SetEnabled(true);
    }
    void TearDown() override
    {
        // The section goes first, then the flush lets work it had already posted finish while the
        // node still exists.
        marker_.reset();
        rig_.Flush();
    }
    void ControlEvent(tEVT event, uint32_t flags)
    {
        marker_->OnControlCallback(event, flags, CKySurfaceQV2Marker::kMarkerArrayId, 0, nullptr, nullptr);
    }

    WorkerRig rig_;
    FakeSectionNode node_;
    std::unique_ptr<CKySurfaceQV2Marker> marker_;
};

TEST_F(MarkerSectionTest, ThreeAdditionsAndAThawRebuildTheMarkerSwitchesOnce)
{
    for (int i = 0; i < 3; ++i)
        ControlEvent(kEVT_CTRL_ControlArrayMemberAdded, 0);
    ControlEvent(kEVT_Thawed, 1);
    rig_.Flush();
    EXPECT_EQ(node_.SwitchRebuilds(), std::vector<int32_t>{6});
    // The first thaw used up the count, so this one finds nothing to do and the list keeps its
    // single entry.
    ControlEvent(kEVT_Thawed, 1);
    rig_.Flush();
    EXPECT_EQ(node_.SwitchRebuilds(), std::vector<int32_t>{6}) << "no change since";
}

TEST_F(MarkerSectionTest, AThawWithoutBitZeroKeepsTheCount)
{
    ControlEvent(kEVT_CTRL_ControlArrayMemberRemoved, 0);
    ControlEvent(kEVT_CTRL_ControlArrayMemberReplaced, 0);
    ControlEvent(kEVT_Thawed, 0);
    rig_.Flush();
    EXPECT_TRUE(node_.SwitchRebuilds().empty());
    EXPECT_EQ(marker_->PendingArrayChanges(), 2U);
    // The value 3 has bit 0 set along with another bit, which is enough. The two changes kept from
    // before yield one rebuild, not two.
    ControlEvent(kEVT_Thawed, 3);
    rig_.Flush();
    EXPECT_EQ(node_.SwitchRebuilds(), std::vector<int32_t>{6});
}

TEST_F(MarkerSectionTest, ARebuildPostedBeforeTheSectionIsDisabledIsDropped)
{
    SectionTest::WorkerGate gate;
    // Keeps the rebuild waiting in the queue until the section is disabled, so the check made when
    // it runs is what drops it.
    gate.Close();
    ControlEvent(kEVT_CTRL_ControlArrayMemberAdded, 0);
    ControlEvent(kEVT_Thawed, 1);
    marker_->SetEnabled(false);
    gate.Open();
    rig_.Flush();
    EXPECT_TRUE(node_.SwitchRebuilds().empty());
    // The change is not kept for later: the count is zero although no rebuild ran.
    EXPECT_EQ(marker_->PendingArrayChanges(), 0U);
}

TEST_F(MarkerSectionTest, AttachingSetsTheArrayUpOnceAndAnswersZero)
{
    std::vector<void*> wrappers;
    ASSERT_EQ(marker_->GetContainedControls(wrappers), 0);
    EXPECT_TRUE(wrappers.empty());
    // A null processor is accepted. The second call also answers 0 but must not add another array,
    // which the single wrapper below confirms.
    EXPECT_EQ(marker_->AttachToProcessor(nullptr), 0);
    EXPECT_EQ(marker_->AttachToProcessor(nullptr), 0);
    EXPECT_TRUE(marker_->IsArrayAttached());
    ASSERT_EQ(marker_->GetContainedControls(wrappers), 0);
    ASSERT_EQ(wrappers.size(), 1U);
    auto* array = static_cast<KyControl*>(wrappers[0]);
    uint32_t id = 0;
    int32_t visible = 0;
    ASSERT_EQ(array->GetId(id), 0);
    EXPECT_EQ(id, CKySurfaceQV2Marker::kMarkerArrayId);
    EXPECT_EQ(array->GetAttributeUint32Int32(CKySurfaceQV2Marker::kAttrControlVisible, visible), 0);
    EXPECT_EQ(visible, 1);
}

}  // namespace
