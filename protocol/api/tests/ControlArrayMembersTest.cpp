// The member bookkeeping of control arrays: member and peer ids, the order of
// ordinary members before peers, a knob cell in one knob-cell array only,
// peers and children of a cell, the member queries of remote nodes, and what
// happens when a member or the array goes first.
#include <gtest/gtest.h>

#include "protocol/api/tests/ControlArrayFixtures.h"
#include "protocol/core/KyStatus.h"
#include "protocol/core/KyStringBlob.h"
#include "protocol/model/KyMembershipList.h"

namespace {

class ControlArrayMembersTest : public ::testing::Test {
protected:
    uint32_t Add(KyControlLegacy& member, int32_t requested)
    {
        uint32_t id = 0xDEAD;
        EXPECT_EQ(
            0, array_->Implementation().AddMember(&member.Implementation(), member.Implementation().GetRemoteHandle(),
                                                  array_->GetId(), id, requested));
        return id;
    }
    std::vector<int32_t> Order()
    {
        std::vector<KyControlMember> records;
        array_->Implementation().GetMembers(records);
        std::vector<int32_t> ids;
        for (const KyControlMember& record : records)
            ids.push_back(record.id);
        return ids;
    }

    ArraySides sides_;
    std::unique_ptr<KyControlKnobCellArrayLegacy> array_ = sides_.ProcessorArray(3);
    std::vector<std::unique_ptr<KyControlKnobCellLegacy>> cells_ = ArraySides::Cells(8);
};

TEST_F(ControlArrayMembersTest, IdsCountOnFromTheGreatestRequestedOrdinaryId)
{
    struct Case {
        int32_t requested;
        uint32_t expected;
    };
    const Case cases[] = {{-1, 0}, {-1, 1}, {-1, 2}, {7, 7}, {-1, 8}, {10003, 10003}, {-1, 9}};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].expected, Add(*cells_[i], cases[i].requested)) << "case " << i;
}

TEST_F(ControlArrayMembersTest, MembersKnowTheirArrayAndTheirPrimitivesTheirPlace)
{
    array_->Implementation().SetPersistenceID(u"Bank");
    const uint32_t id = Add(*cells_[0], -1);
    ImplKyControl& cell = cells_[0]->Implementation();
    EXPECT_TRUE(cell.IsArrayMember());
    EXPECT_EQ(&array_->Implementation(), cell.GetContainingArray());
    EXPECT_EQ(static_cast<int32_t>(id), cell.GetMemberId());
    EXPECT_EQ(&sides_.processor, cell.GetParentProcessorObject());
    tString full;
    cell.Attributes().GetAttribute(ImplKyControl::kAttrFullPersistenceID, full);
    EXPECT_EQ(tString(u"/Strip/Bank/Cell0"), full);
    const KyMembershipEntry* entry = cells_[0]->GetMembershipList().FindEntry(KyMembershipOperation::kKnobCellArray);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(static_cast<int32_t>(id), entry->memberValue);
    bool isMember = false;
    EXPECT_EQ(0, cells_[0]->GetIsArrayMember(isMember));
    EXPECT_TRUE(isMember);
}

TEST_F(ControlArrayMembersTest, OrdinaryMembersStayBeforeThePeers)
{
    Add(*cells_[0], -1);
    Add(*cells_[1], -1);
    uint32_t peerId = 0;
    ASSERT_EQ(0, array_->AddPeerKnobCell(1, *cells_[2], peerId));
    Add(*cells_[3], -1);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 10000}), Order());
}

TEST_F(ControlArrayMembersTest, AKnobCellJoinsOneKnobCellArrayOnce)
{
    auto second = sides_.ProcessorArray(4, u"Other");
    Add(*cells_[0], -1);
    uint32_t id = 0;
    EXPECT_EQ(KyStatus::kKnobCellTaken, second->PushBack(*cells_[0], id));
    EXPECT_EQ(KyStatus::kNotInThisState, array_->PushBack(*cells_[0], id));
    int32_t count = 0;
    second->GetControlCount(count);
    EXPECT_EQ(0, count);
    array_->GetControlCount(count);
    EXPECT_EQ(1, count);
}

TEST_F(ControlArrayMembersTest, PeersTakeIdsFromTenThousandAndAnswerForTheirCell)
{
    Add(*cells_[0], -1);
    Add(*cells_[1], -1);
    Add(*cells_[2], -1);
    uint32_t peerId = 0;
    ASSERT_EQ(0, array_->AddPeerKnobCell(1, *cells_[3], peerId));
    EXPECT_EQ(10000u, peerId);
    ASSERT_EQ(0, array_->AddPeerKnobCell(2, *cells_[4], peerId));
    EXPECT_EQ(10001u, peerId);

    bool flag = false;
    int32_t number = 0;
    cells_[1]->Implementation().GetHasPeer(flag, number);
    EXPECT_TRUE(flag);
    EXPECT_EQ(10000, number);
    cells_[3]->Implementation().GetIsPeer(flag, number);
    EXPECT_TRUE(flag);
    EXPECT_EQ(1, number);
    cells_[0]->Implementation().GetHasPeer(flag, number);
    EXPECT_FALSE(flag);
    EXPECT_EQ(-1, number);

    KyControlLegacy* peer = nullptr;
    EXPECT_EQ(0, array_->GetPeerKnobCell(1, peer, peerId));
    EXPECT_EQ(cells_[3].get(), peer);
    EXPECT_EQ(0, cells_[1]->GetPeerKnobCell(peer));
    EXPECT_EQ(cells_[3].get(), peer);
    peerId = 99;
    EXPECT_EQ(KyStatus::kNotFound, array_->GetPeerKnobCellID(0, peerId));
    EXPECT_EQ(0u, peerId);
    EXPECT_EQ(KyStatus::kNotFound, array_->AddPeerKnobCell(42, *cells_[5], peerId));
}

TEST_F(ControlArrayMembersTest, APeerThatCannotJoinLeavesNoPeerBehind)
{
    auto other = sides_.ProcessorArray(4, u"Other");
    uint32_t id = 0;
    ASSERT_EQ(0, other->PushBack(*cells_[1], id));
    Add(*cells_[0], -1);
    uint32_t peerId = 0;
    EXPECT_EQ(KyStatus::kKnobCellTaken, array_->AddPeerKnobCell(0, *cells_[1], peerId));
    EXPECT_FALSE(cells_[0]->Implementation().HasPeerKnobCell());
    KyControlLegacy* peer = nullptr;
    EXPECT_EQ(KyStatus::kNotFound, array_->GetPeerKnobCell(0, peer, peerId));
    EXPECT_EQ((std::vector<int32_t>{0}), Order());
}

TEST_F(ControlArrayMembersTest, ArrayOperationsOnAPlainControlAnswerNotAnArray)
{
    ImplKyControl& plain = cells_[0]->Implementation();
    uint32_t id = 0;
    KyControlLegacy* member = nullptr;
    std::vector<KyControlLegacy*> members;
    KyPrimitiveControlLegacy* primitive = nullptr;
    EXPECT_EQ(KyStatus::kNotArray, plain.AddMember(&cells_[1]->Implementation(), {}, 0, id, -1));
    EXPECT_EQ(KyStatus::kNotArray, plain.RemoveMember(0));
    EXPECT_EQ(KyStatus::kNotArray, plain.Replace(0, cells_[1].get()));
    EXPECT_EQ(KyStatus::kNotArray, plain.GetContainedControlByIndex(0, member));
    EXPECT_EQ(KyStatus::kNotArray, plain.GetContainedControlByMemberID(0, member));
    EXPECT_EQ(KyStatus::kNotArray, plain.GetContainedControls(members));
    EXPECT_EQ(KyStatus::kNotArray, plain.GetMemberPrimitive(0, 0, primitive));
    EXPECT_EQ(KyStatus::kNotProvided, array_->Implementation().Replace(0, cells_[1].get()));
}

TEST_F(ControlArrayMembersTest, LookupsAnswerForPresentAndMissingMembers)
{
    Add(*cells_[0], -1);
    Add(*cells_[1], 5);
    ImplKyControl& array = array_->Implementation();
    int32_t index = -1;
    EXPECT_EQ(0, array.FindMemberIndex(5, index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(KyStatus::kNotFound, array.FindMemberIndex(4, index));
    KyControlLegacy* member = nullptr;
    EXPECT_EQ(0, array_->GetContainedControlByMemberID(4, member));
    EXPECT_EQ(nullptr, member);
    EXPECT_EQ(0, array_->GetContainedControlByMemberID(5, member));
    EXPECT_EQ(cells_[1].get(), member);
    EXPECT_EQ(KyStatus::kOutOfRange, array_->GetControl(2, member));
    KyPrimitiveControlLegacy* primitive = nullptr;
    EXPECT_EQ(0, array_->GetPrimitive(1, 0, primitive));
    EXPECT_NE(nullptr, primitive);
    EXPECT_EQ(KyStatus::kOutOfRange, array_->GetPrimitive(-1, 0, primitive));

    for (int32_t bad : {-1, 2}) {
        tRemoteHandleSpec handle;
        handle.nodeId = 77;
        EXPECT_EQ(KyStatus::kOutOfRange, array.GetOneContainedControlByIndex(bad, handle));
        EXPECT_TRUE(KyRemoteHandle::IsEmpty(handle));
    }
    tRemoteHandleSpec handle;
    ASSERT_EQ(0, array.GetOneContainedControlByIndex(1, handle));
    EXPECT_EQ(cells_[1]->Implementation().GetRemoteHandle().index, handle.objectKeyA);
    EXPECT_EQ(static_cast<int32_t>(sides_.node.GetNodeId()), handle.nodeId);
}

TEST_F(ControlArrayMembersTest, RemoteQueriesDescribeEveryMemberInOrder)
{
    Add(*cells_[0], -1);
    Add(*cells_[1], -1);
    uint32_t peerId = 0;
    ASSERT_EQ(0, array_->AddPeerKnobCell(1, *cells_[2], peerId));
    ImplKyControl& array = array_->Implementation();

    std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN> entries;
    ASSERT_EQ(0, array.GetAllContainedControls(entries));
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(tString(u"Cell1"), entries[1].simplePersistenceId);
    EXPECT_EQ(3, entries[1].controlId);
    EXPECT_EQ(1, entries[1].memberId);
    EXPECT_EQ(kCTL_KnobCell, entries[1].controlType);
    EXPECT_TRUE(entries[1].hasPeer);
    EXPECT_EQ(10000, entries[1].peerId);
    EXPECT_EQ(-1, entries[0].peerId);
    EXPECT_TRUE(entries[2].isPeer);
    EXPECT_EQ(1, entries[2].peerIndex);

    std::vector<DOF_RAZEV_Types::tOneKyControlInfoEntry> info;
    ASSERT_EQ(0, array.GetInfoForAllContainedControls(info));
    ASSERT_EQ(3u, info.size());
    tString name;
    ASSERT_TRUE(UnmarshalStringFromOctetStream(info[2].persistenceIdBytes, name));
    EXPECT_EQ(tString(u"Cell2"), name);
    EXPECT_TRUE(info[2].isPeer);

    std::vector<DOF_RAZEV_Types::tOneKyControlEntryWithAttibutes> withAttributes;
    ASSERT_EQ(0, array.GetAllContainedControlsWithAttribs(withAttributes));
    ASSERT_EQ(3u, withAttributes.size());
    EXPECT_FALSE(withAttributes[0].attributes.empty());

    std::vector<DOF_RAZEV_Types::tOneKyControlEntryLightWithPersID> light;
    ASSERT_EQ(0, array.GetMemberEntriesWithPersID(light));
    ASSERT_EQ(3u, light.size());
    ASSERT_TRUE(UnmarshalStringFromOctetStream(light[0].persistenceIdBytes, name));
    EXPECT_EQ(tString(u"/Strip/Bank/Cell0"), name);
    EXPECT_EQ(10000, light[1].entry.numbers[4]);
    EXPECT_TRUE(light[1].entry.flags[2]);
    int32_t count = 0;
    array.GetContainedControlCount(count);
    EXPECT_EQ(3, count);
}

TEST_F(ControlArrayMembersTest, RemovingAMemberUndoesItsMembership)
{
    Add(*cells_[0], -1);
    Add(*cells_[1], -1);
    EXPECT_EQ(0, array_->Remove(*cells_[0]));
    EXPECT_EQ(KyStatus::kNotFound, array_->Remove(*cells_[0]));
    EXPECT_EQ(KyStatus::kNotFound, array_->Implementation().RemoveMember(0));
    ImplKyControl& cell = cells_[0]->Implementation();
    EXPECT_FALSE(cell.IsArrayMember());
    EXPECT_EQ(nullptr, cell.GetContainingArray());
    EXPECT_EQ(nullptr, cells_[0]->GetMembershipList().FindEntry(KyMembershipOperation::kKnobCellArray));
    EXPECT_EQ((std::vector<int32_t>{1}), Order());
    // Free to join another knob-cell array now.
    auto other = sides_.ProcessorArray(4, u"Other");
    uint32_t id = 0;
    EXPECT_EQ(0, other->PushBack(*cells_[0], id));
}

TEST_F(ControlArrayMembersTest, RemovingAPeerLeavesItsCellWithoutPeer)
{
    Add(*cells_[0], -1);
    uint32_t peerId = 0;
    ASSERT_EQ(0, array_->AddPeerKnobCell(0, *cells_[1], peerId));
    ASSERT_EQ(0, array_->Remove(*cells_[1]));
    KyControlLegacy* peer = nullptr;
    EXPECT_EQ(KyStatus::kNotFound, array_->GetPeerKnobCell(0, peer, peerId));
    EXPECT_FALSE(cells_[0]->Implementation().HasPeerKnobCell());
}

TEST_F(ControlArrayMembersTest, AMemberThatGoesFirstLeavesTheArray)
{
    Add(*cells_[0], -1);
    Add(*cells_[1], -1);
    cells_[0].reset();
    EXPECT_EQ((std::vector<int32_t>{1}), Order());
}

TEST_F(ControlArrayMembersTest, AnArrayThatGoesFirstLetsItsMembersGo)
{
    Add(*cells_[0], -1);
    auto child = sides_.ProcessorArray(5, u"Child");
    ASSERT_EQ(0, array_->AddChild(0, *child));
    array_.reset();
    EXPECT_EQ(nullptr, cells_[0]->Implementation().GetContainingArray());
    EXPECT_EQ(nullptr, cells_[0]->GetMembershipList().FindEntry(KyMembershipOperation::kKnobCellArray));
    EXPECT_EQ(nullptr, child->Implementation().GetParentKnobCell());
    // The member goes afterwards without reaching the destroyed array.
    cells_[0].reset();
}

TEST_F(ControlArrayMembersTest, AChildThatGoesFirstLeavesItsCell)
{
    Add(*cells_[0], -1);
    auto child = sides_.ProcessorArray(5, u"Child");
    ASSERT_EQ(0, array_->AddChild(0, *child));
    child.reset();
    KyControlLegacy* found = nullptr;
    EXPECT_EQ(KyStatus::kNotFound, array_->GetChild(0, found));
    EXPECT_FALSE(cells_[0]->Implementation().HasChild());
}

TEST_F(ControlArrayMembersTest, AddingAChildToACellWithAChildDetachesTheOldOne)
{
    Add(*cells_[0], -1);
    auto first = sides_.ProcessorArray(5, u"First");
    auto second = sides_.ProcessorArray(6, u"Second");
    ASSERT_EQ(0, array_->AddChild(0, *first));
    const int32_t attachedWhileChild = first->Implementation().GetAttachmentCount();
    EXPECT_EQ(&cells_[0]->Implementation(), first->Implementation().GetParentKnobCell());

    ASSERT_EQ(0, array_->AddChild(0, *second));
    EXPECT_EQ(nullptr, first->Implementation().GetParentKnobCell());
    EXPECT_EQ(attachedWhileChild - 1, first->Implementation().GetAttachmentCount());
    EXPECT_EQ(&cells_[0]->Implementation(), second->Implementation().GetParentKnobCell());
    KyControlLegacy* child = nullptr;
    ASSERT_EQ(0, array_->GetChild(0, child));
    EXPECT_EQ(second.get(), child);
    EXPECT_EQ(0, cells_[0]->GetChildKnobCellArray(child));
    EXPECT_EQ(second.get(), child);

    EXPECT_EQ(0, array_->RemoveChild(0));
    EXPECT_EQ(KyStatus::kNotFound, array_->RemoveChild(0));
    EXPECT_FALSE(cells_[0]->Implementation().HasChild());
    EXPECT_EQ(nullptr, second->Implementation().GetParentKnobCell());
    EXPECT_EQ(KyStatus::kNotFound, array_->AddChild(9, *first));
}

TEST_F(ControlArrayMembersTest, SwitchArrayRecordsSwitchMembership)
{
    KyControlSwitchArrayLegacy switches(u"Switches");
    sides_.processor.AddControl(switches);
    KyControlSwitchLegacy button(u"button");
    uint32_t id = 0;
    ASSERT_EQ(0, switches.PushBack(button, id));
    const KyMembershipEntry* entry = button.GetMembershipList().FindEntry(KyMembershipOperation::kSwitchArray);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(0, entry->memberValue);
    EXPECT_EQ(0, switches.Remove(button));
    EXPECT_EQ(nullptr, button.GetMembershipList().FindEntry(KyMembershipOperation::kSwitchArray));
}

}  // namespace
