// The two array wrappers with the library running: members come back as
// the wrappers the client pushed (null for a member without one), the knob-
// cell array's peers, children and pages, and the lists that the wrappers
// replace or keep when the library refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "client/KyClientText.h"
#include "client/KyControlArrays.h"
#include "client/KyControlKinds.h"
#include "client/KyPrimitiveControl.h"
#include "client/RazevExports.h"
#include "client/tests/wrappers/RetargetedKind.h"

namespace {

// Answered by GetControl for an index equal to the member count: with three switches the valid
// indexes are 0 to 2, and 3 gives this status and a null member.
constexpr int32_t kPastTheEnd = 9;
constexpr int32_t kNotArray = 31;
// Peers are numbered apart from pushed members. In the knob-cell test the members get ids 0, 5 and
// 6, while the first peer gets 10000.
constexpr uint32_t kFirstPeerId = 10000;

// These addresses are only compared and must not be dereferenced. Being non-null, they tell an
// output that was left alone from one that was set to null.
KyControl* const kUntouchedControl = reinterpret_cast<KyControl*>(0x5a5a);
KnobCellArrayGroupEntry* const kUntouchedGroup = reinterpret_cast<KnobCellArrayGroupEntry*>(0x5a5a);

// A library switch made without a client wrapper, destroyed at the end.
class BareSwitch {
public:
    BareSwitch() : handle_(RazevExports::KyControlSwitchConstructor(nullptr)) {}
    ~BareSwitch() { RazevExports::KyControlSwitchDestructor(handle_); }
    // A copy would hold the same handle, and both destructors would then destroy one library
    // switch.
    BareSwitch(const BareSwitch&) = delete;
    BareSwitch& operator=(const BareSwitch&) = delete;
    void* get() const { return handle_; }

private:
    void* handle_;
};

TEST(ControlArrayWrapperTest, SwitchesComeBackInPushOrder)
{
    // Members outlive the array.
    KyControlSwitch switches[3];
    // Locals are destroyed in reverse order of declaration, so declaring the array after the
    // switches makes it go first.
    KyControlSwitchArray array;
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t id = 99;
        ASSERT_EQ(array.PushBack(switches[i], &id), 0);
        EXPECT_EQ(id, i);
    }

    // The list starts with a stale entry, so appending would give four entries; exactly three
    // shows that the call replaces the contents.
    std::vector<KyControl*> members{kUntouchedControl};
    ASSERT_EQ(array.GetContainedControls(members), 0);
    EXPECT_EQ(members, (std::vector<KyControl*>{&switches[0], &switches[1], &switches[2]}));

    KyControl* member = nullptr;
    EXPECT_EQ(array.GetControl(1, member), 0);
    EXPECT_EQ(member, &switches[1]);
    member = kUntouchedControl;
    EXPECT_EQ(array.GetControl(3, member), kPastTheEnd);
    EXPECT_EQ(member, nullptr);

    // A member's primitive through the array is the wrapper the member hands out.
    KyPrimitiveControl* throughArray = nullptr;
    KyPrimitiveControl* throughMember = nullptr;
    ASSERT_EQ(array.GetPrimitive(2, 1, throughArray), 0);
    ASSERT_EQ(switches[2].GetPrimitive(1, throughMember), 0);
    ASSERT_NE(throughArray, nullptr);
    EXPECT_EQ(throughArray, throughMember);

    // Index and id of this member are both 1 here, so the call does not show which of them Remove
    // takes. The remaining members keep their order.
    EXPECT_EQ(array.Remove(1), 0);
    ASSERT_EQ(array.GetContainedControls(members), 0);
    EXPECT_EQ(members, (std::vector<KyControl*>{&switches[0], &switches[2]}));
    // Slot 0 is occupied and switches[1] has just been removed, so the 5 comes neither from an
    // empty position nor from a duplicate member.
    EXPECT_EQ(array.Replace(0, switches[1]), 5);
    EXPECT_EQ(array.NewGroup(1, 2), 0);
    EXPECT_EQ(array.NewRadioGroup(1, 2), 0);
}

TEST(ControlArrayWrapperTest, AMemberWithoutWrapperStandsAsNull)
{
    KyControlSwitch wrapped;
    BareSwitch bare;
    ASSERT_NE(bare.get(), nullptr);
    KyControlSwitchArray array;
    uint32_t id = 0;
    ASSERT_EQ(array.PushBack(wrapped, &id), 0);
    // The raw export takes library handles, which lets a control without a wrapper become a
    // member; the wrapper's PushBack needs a wrapper object.
    ASSERT_EQ(RazevExports::KyControlSwitchArrayPushBackV21(array.Handle(), bare.get(), &id), 0);
    ASSERT_EQ(array.PushBack(wrapped, &id), 35);  // a member already

    std::vector<KyControl*> members;
    ASSERT_EQ(array.GetContainedControls(members), 0);
    EXPECT_EQ(members, (std::vector<KyControl*>{&wrapped, nullptr}));
    KyControl* member = kUntouchedControl;
    // Null with status 0 means a member that has no wrapper, while null with 9 means no such
    // member. Callers need the status to tell them apart.
    EXPECT_EQ(array.GetControl(1, member), 0);
    EXPECT_EQ(member, nullptr);
}

TEST(ControlArrayWrapperTest, ListsAreReplacedWhenTheLibraryRefusesThem)
{
    // Array wrappers answered for a switch, which is no array: 31, and the
    // records the library left untouched (empty) become the lists.
    KyControlSwitch notArray;
    Retargeted<KyControlSwitchArray> switches;
    Retargeted<KyControlKnobCellArray> cells;
    switches.Retarget(notArray.Handle());
    cells.Retarget(notArray.Handle());

    std::vector<KyControl*> members{kUntouchedControl};
    EXPECT_EQ(switches.GetContainedControls(members), kNotArray);
    EXPECT_TRUE(members.empty());
    // The previous call emptied the list, so it is refilled; otherwise an empty result would prove
    // nothing about the second wrapper.
    members = {kUntouchedControl};
    EXPECT_EQ(cells.GetContainedControls(members), kNotArray);
    EXPECT_TRUE(members.empty());

    std::vector<uint32_t> pages{4, 5};
    EXPECT_EQ(cells.GetPages(pages), kNotArray);
    EXPECT_TRUE(pages.empty());
    pages = {4, 5};
    EXPECT_EQ(cells.GetConfigPages(pages), kNotArray);
    EXPECT_TRUE(pages.empty());

    // Groups are emptied only on 0.
    std::vector<KnobCellArrayGroupEntry*> groups{kUntouchedGroup};
    EXPECT_EQ(cells.GetGroups(groups), kNotArray);
    // After a refusal the old entries are still there, so a caller has to check the status before
    // using them.
    EXPECT_EQ(groups, std::vector<KnobCellArrayGroupEntry*>{kUntouchedGroup});
}

TEST(ControlArrayWrapperTest, KnobCellArrayHasNoGroupsAndOrderedPages)
{
    KyControlKnobCellArray array;
    std::vector<KnobCellArrayGroupEntry*> groups{kUntouchedGroup};
    EXPECT_EQ(array.NewGroup(1, 2), 0);
    // NewGroup answered 0, yet no group is listed: its success status does not mean that a group
    // can be read back.
    EXPECT_EQ(array.GetGroups(groups), 0);
    EXPECT_TRUE(groups.empty());

    EXPECT_EQ(array.NewPage(3), 0);
    EXPECT_EQ(array.NewPage(1), 0);
    EXPECT_EQ(array.NewConfigPage(8), 0);
    std::vector<uint32_t> pages{99};
    EXPECT_EQ(array.GetPages(pages), 0);
    // Pages come back in ascending order, not in the order they were added (3, then 1).
    EXPECT_EQ(pages, (std::vector<uint32_t>{1, 3}));
    // The vector still holds 1 and 3 from the call above, so getting only 8 shows that config
    // pages are a separate list and that it replaces the contents.
    EXPECT_EQ(array.GetConfigPages(pages), 0);
    EXPECT_EQ(pages, (std::vector<uint32_t>{8}));

    int32_t value = -1;
    EXPECT_EQ(array.GetPeerSubstituteSwitch(value), 0);
    // A new array starts at 6, before any value has been set.
    EXPECT_EQ(value, 6);
    EXPECT_EQ(array.SetPeerSubstituteSwitch(8), 0);
    EXPECT_EQ(array.GetPeerSubstituteSwitch(value), 0);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(array.SetKnobCellOrder(2), 0);
    EXPECT_EQ(array.GetKnobCellOrder(value), 0);
    EXPECT_EQ(value, 2);
}

TEST(ControlArrayWrapperTest, KnobCellsPeersAndChildrenComeBackAsTheirWrappers)
{
    KyControlKnobCell cells[3];
    KyControlKnobCell peer;
    KyControlKnobCellArray child;
    KyControlKnobCellArray array;

    void* parent = kUntouchedControl;
    EXPECT_EQ(cells[0].GetParentKnobCellArray(parent), 20);
    EXPECT_EQ(parent, nullptr);

    uint32_t id = 0;
    ASSERT_EQ(array.PushBack(cells[0], &id), 0);
    // The third argument is the id wanted for the new member. The next plain push continues after
    // it, so the ids are 0, 5 and 6 at indexes 0, 1 and 2.
    ASSERT_EQ(array.PushBackMatchingRemoteID(cells[1], &id, 5), 0);
    EXPECT_EQ(id, 5u);
    ASSERT_EQ(array.PushBack(cells[2], &id), 0);
    EXPECT_EQ(id, 6u);

    EXPECT_EQ(cells[1].GetParentKnobCellArray(parent), 0);
    // The untyped pointer holds the address of the KyControl base, which can differ from that of
    // the whole object. Cast it back to KyControl* first, not straight to the array type.
    EXPECT_EQ(parent, static_cast<void*>(static_cast<KyControl*>(&array)));

    KyControl* cell = nullptr;
    // Id 5 and index 2 belong to different cells, so this call and the next would fail if the two
    // lookups were confused.
    EXPECT_EQ(array.GetContainedControlByMemberID(5, cell), 0);
    EXPECT_EQ(cell, &cells[1]);
    EXPECT_EQ(array.GetContainedControlByIndex(2, cell), 0);
    EXPECT_EQ(cell, &cells[2]);
    EXPECT_EQ(array.GetControl(0, cell), 0);
    EXPECT_EQ(cell, &cells[0]);

    uint32_t peerId = 0;
    ASSERT_EQ(array.AddPeerKnobCell(5, peer, &peerId), 0);
    EXPECT_EQ(peerId, kFirstPeerId);
    KyControl* found = nullptr;
    uint32_t foundId = 0;
    // The lookup key is the id of the member that has the peer, not the peer's own id, which comes
    // back through the last argument.
    EXPECT_EQ(array.GetPeerKnobCell(5, found, &foundId), 0);
    EXPECT_EQ(found, &peer);
    EXPECT_EQ(foundId, kFirstPeerId);
    foundId = 0;
    EXPECT_EQ(array.GetPeerKnobCellID(5, &foundId), 0);
    EXPECT_EQ(foundId, kFirstPeerId);

    ASSERT_EQ(array.AddChild(0, child), 0);
    EXPECT_EQ(array.GetChild(0, found), 0);
    EXPECT_EQ(found, &child);
    EXPECT_EQ(array.RemoveChild(0), 0);
    found = kUntouchedControl;
    EXPECT_EQ(array.GetChild(0, found), 20);
    EXPECT_EQ(found, nullptr);

    std::vector<KyControl*> members;
    ASSERT_EQ(array.GetContainedControls(members), 0);
    // The peer is listed after the pushed cells, so three pushes give four entries; code that
    // walks this list meets peers as well.
    EXPECT_EQ(members, (std::vector<KyControl*>{&cells[0], &cells[1], &cells[2], &peer}));
}

}  // namespace
