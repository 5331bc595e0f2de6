// Whole-array assignment both ways: members are paired by position up to the
// smaller member count, each pair records the other as assigned peer, and
// requests whose handles, types or lists do not fit are refused or cut to
// what both sides hold.
#include <gtest/gtest.h>

#include "protocol/api/tests/ControlArrayFixtures.h"
#include "protocol/core/KyPeerList.h"
#include "protocol/core/KyStatus.h"

namespace {

using namespace DOF_RAZEV_Types;

class ControlArrayAssignmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uint32_t id = 0;
        for (auto& cell : processorCells_)
            ASSERT_EQ(0, processorArray_->PushBack(*cell, id));
        for (auto& cell : surfaceCells_)
            ASSERT_EQ(0, surfaceArray_->PushBack(*cell, id));
    }
    static tRemoteHandleSpec Handle(KyControlLegacy& control)
    {
        tRemoteHandleSpec spec;
        EXPECT_EQ(0, control.Implementation().GetRemoteHandleSpec(spec));
        return spec;
    }
    static size_t PeerCount(KyControlLegacy& control)
    {
        KyPeerList peers;
        control.Implementation().GetPeers(peers);
        return peers.Count();
    }
    // The first assigned peer of control names other.
    static bool AssignedTo(KyControlLegacy& control, KyControlLegacy& other)
    {
        KyPeerList peers;
        control.Implementation().GetPeers(peers);
        int32_t nodeId = 0;
        int32_t index = 0;
        int32_t serial = 0;
        return peers.GetPeer(0, nodeId, index, serial) == 0 &&
               index == other.Implementation().GetRemoteHandle().index &&
               serial == other.Implementation().GetRemoteHandle().serial;
    }
    void ExpectFirstThreePaired()
    {
        EXPECT_TRUE(AssignedTo(*processorArray_, *surfaceArray_));
        EXPECT_TRUE(AssignedTo(*surfaceArray_, *processorArray_));
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(AssignedTo(*processorCells_[i], *surfaceCells_[i])) << "member " << i;
            EXPECT_TRUE(AssignedTo(*surfaceCells_[i], *processorCells_[i])) << "member " << i;
        }
        EXPECT_EQ(0u, PeerCount(*processorCells_[3]));
    }

    ArraySides sides_;
    std::unique_ptr<KyControlKnobCellArrayLegacy> processorArray_ = sides_.ProcessorArray(5);
    std::unique_ptr<KyControlKnobCellArrayLegacy> surfaceArray_ = sides_.SurfaceArray(5);
    std::vector<std::unique_ptr<KyControlKnobCellLegacy>> processorCells_ = ArraySides::Cells(4);
    std::vector<std::unique_ptr<KyControlKnobCellLegacy>> surfaceCells_ = ArraySides::Cells(3);
};

TEST_F(ControlArrayAssignmentTest, AProcessorArrayOfFourPairsItsFirstThreeWithASurfaceArrayOfThree)
{
    const std::vector<tOneKyControlEntryLight> remote(4);
    ASSERT_EQ(0, processorArray_->Implementation().AssignToPeerControlArray(Handle(*surfaceArray_), remote));
    ExpectFirstThreePaired();
}

TEST_F(ControlArrayAssignmentTest, ASurfaceArrayOfThreeAsksAProcessorArrayOfFour)
{
    ASSERT_EQ(0, surfaceArray_->Implementation().AssignArrayToProcessorArray(Handle(*processorArray_)));
    ExpectFirstThreePaired();
}

TEST_F(ControlArrayAssignmentTest, TheArrayFormOfTheAssignmentSlotAssignsMemberByMember)
{
    ImplKyControl& array = processorArray_->Implementation();
    EXPECT_EQ(KyStatus::kTargetMissing, array.AssignToPeerControl(Handle(*surfaceArray_), 0));
    EXPECT_EQ(0u, PeerCount(*processorCells_[0]));
    EXPECT_EQ(0, array.AssignToPeerControl(Handle(*surfaceArray_), 1));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(AssignedTo(*processorCells_[i], *surfaceCells_[i])) << "member " << i;
    EXPECT_EQ(0u, PeerCount(*processorCells_[3]));
}

TEST_F(ControlArrayAssignmentTest, RequestsThatDoNotFitAreRefused)
{
    KyControlSwitchArrayLegacy switches(u"Switches");
    sides_.surface.AddControl(switches);
    const std::vector<tOneKyControlEntryLight> remote(4);
    tRemoteHandleSpec empty;
    EXPECT_EQ(KyStatus::kTargetMissing, processorArray_->Implementation().AssignToPeerControlArray(empty, remote));
    EXPECT_EQ(KyStatus::kTargetMissing,
              processorCells_[0]->Implementation().AssignToPeerControlArray(Handle(*surfaceArray_), remote));
    // A switch array takes no knob-cell array.
    EXPECT_EQ(KyStatus::kTargetMissing,
              processorArray_->Implementation().AssignToPeerControlArray(Handle(switches), remote));
    EXPECT_EQ(0u, PeerCount(switches));
    // An empty handle names no control: the node answers 35.
    EXPECT_EQ(KyStatus::kNotInThisState, surfaceArray_->Implementation().AssignArrayToProcessorArray(empty));
    EXPECT_EQ(KyStatus::kTargetMissing,
              surfaceCells_[0]->Implementation().AssignArrayToProcessorArray(Handle(*processorArray_)));
    tControlArrayAssignSurfRequestData request;
    tControlArrayAssignProcReplyData reply;
    EXPECT_EQ(KyStatus::kTargetMissing,
              processorArray_->Implementation().AssignSurfControlArrayToThisProcControlArrayOneShot(request, reply));
    EXPECT_EQ(0u, PeerCount(*processorArray_));
}

TEST_F(ControlArrayAssignmentTest, ASurfaceArrayReadsNoListBeyondWhatBothSidesHold)
{
    // Two member entries, a reply list of six: two members apply, the other
    // four places stay unassigned with status 35.
    tControlArrayAssignProcData_WN request;
    const tRemoteHandleSpec processor = Handle(*processorArray_);
    request.nodeId = processor.nodeId;
    request.objectKeyA = processor.objectKeyA;
    request.objectKeyB = processor.objectKeyB;
    request.controlType = kCTL_KnobCellArray;
    request.members.resize(2);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(0, processorCells_[i]->Implementation().GetFullAssignData(request.members[i]));
        request.members[i].filled = true;
    }
    request.members[1].filled = false;
    tControlArrayAssignSurfReply reply;
    reply.members.resize(6);
    ASSERT_EQ(0, surfaceArray_->Implementation().AssignProcControlArrayToThisSurfControlArrayOneShot(request, reply));
    EXPECT_TRUE(reply.members[0].assigned);
    EXPECT_EQ(0, reply.members[0].status);
    EXPECT_EQ(5, reply.members[0].controlId);
    for (size_t i = 1; i < reply.members.size(); ++i) {
        EXPECT_FALSE(reply.members[i].assigned) << i;
        EXPECT_EQ(KyStatus::kNotInThisState, reply.members[i].status) << i;
    }
    EXPECT_TRUE(AssignedTo(*surfaceCells_[0], *processorCells_[0]));
    EXPECT_EQ(0u, PeerCount(*surfaceCells_[1]));

    request.controlType = kCTL_SwitchArray;
    EXPECT_EQ(KyStatus::kTargetMissing,
              surfaceArray_->Implementation().AssignProcControlArrayToThisSurfControlArrayOneShot(request, reply));
}

TEST_F(ControlArrayAssignmentTest, AControlThatIsNoArrayTakesAnArrayAssignmentAsAnArrayWithoutMembers)
{
    // A cell has no members: it records the processor array as its peer and
    // leaves every place of the reply unassigned, as an empty array would.
    KyControlLegacy& cell = *surfaceCells_[2];
    BasicControlInfoW_WN info;
    cell.Implementation().GetBasicControlInfo(info);
    tControlArrayAssignProcData_WN request;
    const tRemoteHandleSpec processor = Handle(*processorArray_);
    request.nodeId = processor.nodeId;
    request.objectKeyA = processor.objectKeyA;
    request.objectKeyB = processor.objectKeyB;
    request.controlType = info.controlType;
    request.members.resize(1);
    ASSERT_EQ(0, processorCells_[0]->Implementation().GetFullAssignData(request.members[0]));
    request.members[0].filled = true;
    tControlArrayAssignSurfReply reply;
    reply.members.resize(2);
    ASSERT_EQ(0, cell.Implementation().AssignProcControlArrayToThisSurfControlArrayOneShot(request, reply));
    for (size_t i = 0; i < reply.members.size(); ++i) {
        EXPECT_FALSE(reply.members[i].assigned) << i;
        EXPECT_EQ(KyStatus::kNotInThisState, reply.members[i].status) << i;
    }
    EXPECT_TRUE(AssignedTo(cell, *processorArray_));
    EXPECT_EQ(0u, PeerCount(*processorCells_[0]));
}

}  // namespace
