// Ending an assignment: the surface control told to let go, the surface
// asking the processor control to drop it, detach of a processor control
// (also when it goes), dropping one node's peers, and the hold that keeps
// the peers.
#include <gtest/gtest.h>

#include "protocol/api/tests/ControlAssignmentFixtures.h"
#include "protocol/core/KyStatus.h"

namespace {

class ControlUnassignTest : public ::testing::Test {
protected:
    // A processor slider and a surface slider assigned to each other.
    void SetUp() override
    {
        processorSlider_ = &sides_.ProcessorSlider();
        surfaceSlider_ = &sides_.SurfaceSlider();
        ASSERT_EQ(surfaceSlider_->Implementation().AssignTo(AssignmentSides::Handle(*processorSlider_)), 0);
        ASSERT_EQ(AssignmentSides::TableSize(*surfaceSlider_), AssignmentSides::kTableSize);
    }

    AssignmentSides sides_;
    KyControlLegacy* processorSlider_ = nullptr;
    KyControlLegacy* surfaceSlider_ = nullptr;
};

TEST_F(ControlUnassignTest, AnUnassignedSurfaceControlEndsFrozenResetAndWithoutPeers)
{
    ImplKyControl& surface = surfaceSlider_->Implementation();
    ASSERT_EQ(surface.Unassign(AssignmentSides::Handle(*processorSlider_), false), 0);

    EXPECT_TRUE(surface.IsFrozen());
    EXPECT_TRUE(AssignmentSides::Peers(*surfaceSlider_).empty());
    EXPECT_EQ(sides_.SurfaceEventCount(kEVT_Unassignment), 1);
    EXPECT_EQ(AssignmentSides::Index(*surfaceSlider_), 0);
    // The primitive was thawed after its reset, and refuses requests now
    // that it has no processor control.
    EXPECT_FALSE(AssignmentSides::Primitive(*surfaceSlider_).IsFrozen());

    // A second unassignment finds no peer and does nothing.
    ASSERT_EQ(surface.Unassign(AssignmentSides::Handle(*processorSlider_), false), 0);
    EXPECT_EQ(sides_.SurfaceEventCount(kEVT_Unassignment), 1);
}

TEST_F(ControlUnassignTest, AProcessorControlForgetsOnlyTheRequestersNode)
{
    ImplKyControl& processor = processorSlider_->Implementation();
    processor.AddPeer(0x5151, 4, 1, nullptr);
    processor.AddPeer(0x5151, 5, 1, nullptr);
    ASSERT_EQ(AssignmentSides::Peers(*processorSlider_).size(), 3u);

    ASSERT_EQ(processor.Unassign(tRemoteHandleSpec::Make(0x5151, 9, 9), false), 0);

    const std::vector<KyPeerEntry> left = AssignmentSides::Peers(*processorSlider_);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].index, surfaceSlider_->Implementation().GetRemoteHandle().index);
    EXPECT_EQ(sides_.SurfaceEventCount(kEVT_Unassignment), 0);
}

TEST_F(ControlUnassignTest, TheSurfaceControlAsksTheProcessorControlToDropIt)
{
    ImplKyControl& surface = surfaceSlider_->Implementation();
    ASSERT_EQ(surface.UnassignThisRemoteSurfaceControl(), 0);

    EXPECT_TRUE(AssignmentSides::Peers(*surfaceSlider_).empty());
    EXPECT_TRUE(AssignmentSides::Peers(*processorSlider_).empty());
    // Neither event nor freeze: the surface program asked for it.
    EXPECT_FALSE(surface.IsFrozen());
    EXPECT_EQ(sides_.SurfaceEventCount(kEVT_Unassignment), 0);

    // Without a peer there is no one to ask; off a surface nothing to do.
    EXPECT_EQ(surface.UnassignThisRemoteSurfaceControl(), KyStatus::kNotInThisState);
    EXPECT_EQ(processorSlider_->Implementation().UnassignThisRemoteSurfaceControl(), 0);
}

TEST_F(ControlUnassignTest, ARemovedSurfaceControlLeavesItsProcessorControl)
{
    ASSERT_EQ(sides_.surface.RemoveControl(*surfaceSlider_), 0);
    EXPECT_TRUE(AssignmentSides::Peers(*processorSlider_).empty());
}

TEST_F(ControlUnassignTest, DetachTellsEverySurfaceControlAndForgetsThem)
{
    KyControlLegacy& secondSurface = sides_.SurfaceSlider(2);
    ASSERT_EQ(secondSurface.Implementation().AssignTo(AssignmentSides::Handle(*processorSlider_)), 0);

    processorSlider_->Implementation().DetachFromAssignedPeers(true);

    EXPECT_TRUE(AssignmentSides::Peers(*processorSlider_).empty());
    EXPECT_EQ(sides_.node.unassigned.size(), 2u);
    EXPECT_TRUE(AssignmentSides::Peers(*surfaceSlider_).empty());
    EXPECT_TRUE(AssignmentSides::Peers(secondSurface).empty());
    EXPECT_EQ(sides_.SurfaceEventCount(kEVT_Unassignment), 2);
    EXPECT_TRUE(surfaceSlider_->Implementation().IsFrozen());
}

TEST_F(ControlUnassignTest, DetachWithoutTellingLeavesTheSurfaceAsItWas)
{
    processorSlider_->Implementation().DetachFromAssignedPeers(false);
    EXPECT_TRUE(AssignmentSides::Peers(*processorSlider_).empty());
    EXPECT_TRUE(sides_.node.unassigned.empty());
    EXPECT_EQ(AssignmentSides::Peers(*surfaceSlider_).size(), 1u);
}

TEST_F(ControlUnassignTest, AHeldDetachKeepsThePeers)
{
    ImplKyControl& processor = processorSlider_->Implementation();
    processor.SetSuppressDetach(true);
    processor.DetachUnlessSuppressed(true);
    EXPECT_EQ(AssignmentSides::Peers(*processorSlider_).size(), 1u);
    EXPECT_TRUE(sides_.node.unassigned.empty());

    processor.SetSuppressDetach(false);
    processor.DetachUnlessSuppressed(true);
    EXPECT_TRUE(AssignmentSides::Peers(*processorSlider_).empty());
    EXPECT_EQ(sides_.node.unassigned.size(), 1u);
}

TEST_F(ControlUnassignTest, AProcessorControlThatGoesUnassignsItsSurfaceControls)
{
    ASSERT_EQ(sides_.processor.RemoveControl(*processorSlider_), 0);
    EXPECT_EQ(sides_.node.unassigned.size(), 1u);
    EXPECT_TRUE(AssignmentSides::Peers(*surfaceSlider_).empty());
    EXPECT_EQ(sides_.SurfaceEventCount(kEVT_Unassignment), 1);
}

TEST_F(ControlUnassignTest, DroppingANodeForgetsEachOfItsPeersDuplicatesIncluded)
{
    ImplKyControl& processor = processorSlider_->Implementation();
    processor.AddPeer(0x5151, 4, 1, nullptr);
    processor.AddPeer(0x5151, 4, 1, nullptr);

    processor.DropAssignmentsToNode(0x7777, true);  // no peer of that node
    EXPECT_EQ(AssignmentSides::Peers(*processorSlider_).size(), 3u);
    EXPECT_TRUE(sides_.node.unassigned.empty());

    processor.DropAssignmentsToNode(0x5151, true);
    const std::vector<KyPeerEntry> left = AssignmentSides::Peers(*processorSlider_);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].nodeId, static_cast<int32_t>(sides_.node.GetNodeId()));
    EXPECT_EQ(sides_.node.unassigned.size(), 2u);  // each told
    EXPECT_EQ(AssignmentSides::Peers(*surfaceSlider_).size(), 1u);
}

}  // namespace
