// The one-shot assignment of a whole processor and surface carried out by
// real controls: each processor control's state reaches the surface control
// of the same layout code, whichever side starts, and both controls of a
// pair end as each other's peer.
#include <gtest/gtest.h>

#include "protocol/api/KyProcessorBrowserLegacy.h"
#include "protocol/api/tests/ControlAssignmentFixtures.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/tests/BatchingSettingFixture.h"

namespace {

class ControlOneShotTest : public ::testing::Test {
protected:
    // Two processor sliders of layout codes 10 and 20, with tables of 1,024
    // and 64 entries; two surface sliders of codes 20 and 10, in that order.
    void SetUp() override
    {
        processorTen_ = &sides_.ProcessorSlider(1);
        processorTwenty_ = &sides_.ProcessorSlider(2, 64, 7);
        surfaceTwenty_ = &sides_.SurfaceSlider(5);
        surfaceTen_ = &sides_.SurfaceSlider(6);
        Code(*processorTen_, 10);
        Code(*processorTwenty_, 20);
        Code(*surfaceTwenty_, 20);
        Code(*surfaceTen_, 10);
    }
    static void Code(KyControlLegacy& control, int32_t code)
    {
        control.Implementation().Attributes().SetAttribute(ImplKyControl::kAttrLayoutName0, code, 0u);
    }
    void ExpectPairs()
    {
        EXPECT_EQ(AssignmentSides::TableSize(*surfaceTen_), AssignmentSides::kTableSize);
        EXPECT_EQ(AssignmentSides::Index(*surfaceTen_), AssignmentSides::kIndex);
        EXPECT_EQ(AssignmentSides::TableSize(*surfaceTwenty_), 64);
        EXPECT_EQ(AssignmentSides::Index(*surfaceTwenty_), 7);
        for (auto [processor, surface] : {std::pair{processorTen_, surfaceTen_}, {processorTwenty_, surfaceTwenty_}}) {
            const std::vector<KyPeerEntry> processorPeers = AssignmentSides::Peers(*processor);
            ASSERT_EQ(processorPeers.size(), 1u);
            EXPECT_EQ(processorPeers[0].index, surface->Implementation().GetRemoteHandle().index);
            const std::vector<KyPeerEntry> surfacePeers = AssignmentSides::Peers(*surface);
            ASSERT_EQ(surfacePeers.size(), 1u);
            EXPECT_EQ(surfacePeers[0].index, processor->Implementation().GetRemoteHandle().index);
        }
    }

    // Values go straight to the peers, so a test sees them arrive.
    BatchingSetting batching_{false};
    AssignmentSides sides_;
    KyControlLegacy* processorTen_ = nullptr;
    KyControlLegacy* processorTwenty_ = nullptr;
    KyControlLegacy* surfaceTwenty_ = nullptr;
    KyControlLegacy* surfaceTen_ = nullptr;
};

TEST_F(ControlOneShotTest, ASurfaceAskingAProcessorGetsEachControlByLayoutCode)
{
    tRemoteHandleSpec processorHandle;
    ASSERT_EQ(sides_.processor.Implementation().GetRemoteHandleSpec(processorHandle), 0);
    KyProcessorBrowserLegacy browser(processorHandle);
    ASSERT_EQ(browser.AssignTo(sides_.surface, 0), 0);
    ExpectPairs();
}

TEST_F(ControlOneShotTest, AProcessorAssigningASurfaceRecordsEachSurfaceControl)
{
    tRemoteHandleSpec surfaceHandle;
    ASSERT_EQ(sides_.surface.Implementation().GetRemoteHandleSpec(surfaceHandle), 0);
    std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN> surfaceControls;
    sides_.surface.Implementation().ListContainedControls(surfaceControls);
    ASSERT_EQ(sides_.processor.Implementation().AssignToSurfaceEnhanced(surfaceHandle, surfaceControls), 0);
    ExpectPairs();
}

// A value set on the processor while the surface takes the one-shot
// assignment in reaches the surface control of its place; the other place
// keeps the state it was sent.
TEST_F(ControlOneShotTest, AValueSetWhileTheSurfaceTakesTheProcessorInReachesItsControl)
{
    tRemoteHandleSpec surfaceHandle;
    ASSERT_EQ(sides_.surface.Implementation().GetRemoteHandleSpec(surfaceHandle), 0);
    std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN> surfaceControls;
    sides_.surface.Implementation().ListContainedControls(surfaceControls);
    sides_.node.afterSurfaceTookState = [this] {
        EXPECT_EQ(AssignmentSides::Primitive(*processorTen_).SetCurrentIndex(300, 0), 0);
    };
    ASSERT_EQ(sides_.processor.Implementation().AssignToSurfaceEnhanced(surfaceHandle, surfaceControls), 0);
    EXPECT_EQ(AssignmentSides::Index(*surfaceTen_), 300);
    EXPECT_EQ(AssignmentSides::Index(*surfaceTwenty_), 7);
}

TEST_F(ControlOneShotTest, ARemoteMemberOfAnotherControlOrAFailedPlaceIsNotRecorded)
{
    DOF_RAZEV_Types::OneSurfaceSideAssignReplyW reply;
    reply.controlId = 2;  // processorTwenty_'s id
    reply.nodeId = 0x5151;
    reply.objectKeyA = 4;
    reply.objectKeyB = 1;
    EXPECT_EQ(processorTen_->Implementation().RecordRemoteMember(reply), KyStatus::kNotInThisState);
    reply.status = 35;
    EXPECT_EQ(processorTwenty_->Implementation().RecordRemoteMember(reply), KyStatus::kNotInThisState);
    EXPECT_TRUE(AssignmentSides::Peers(*processorTen_).empty());
    EXPECT_TRUE(AssignmentSides::Peers(*processorTwenty_).empty());
    reply.status = 0;
    EXPECT_EQ(processorTwenty_->Implementation().RecordRemoteMember(reply), 0);
    EXPECT_EQ(AssignmentSides::Peers(*processorTwenty_).size(), 1u);
}

}  // namespace
