/*
 * Exercises the list in which an object records the containers it belongs to, and the undoing of
 * those memberships when the object is destroyed. Test members bind their list to a role, join
 * test containers, and call for the undoing from their destructor; the containers then write what
 * they were asked to undo into a record shared through the fixture. The tests compare that record,
 * or the list's own entries, with the memberships made. Containers are created before the members
 * that join them, or outlive them by an explicit reset, because a dying member calls into its
 * containers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/api/KyCommonLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/KyMembershipList.h"

namespace {

using Op = KyMembershipOperation;

// An exported object with an attribute store of its own.
class TestCommon : public KyCommonLegacy {
public:
    // The store is a member of this class and is constructed after the base, so it is bound in the
    // constructor's body, where it already exists.
    explicit TestCommon(int32_t objectType) : KyCommonLegacy(objectType) { BindAttributeStore(&m_store); }
    // The undoing runs in this body because the store and the base part, including the membership
    // list, are still alive here; containers call back into that list while it runs.
    ~TestCommon() override { UndoMemberships(); }
    // Gives tests a way to write attributes directly, as the TUID test does to change a
    // container's TUID behind the list's back.
    KyAttributes& Store() { return m_store; }

private:
    KyAttributes m_store{0x19};
};

// One call a container received. The name is a copy and the member pointer is meant for comparison
// alone, since the member is usually destroyed by the time a test looks at the record.
struct Undo {
    std::string container;
    Op operation;
    KyCommonLegacy* member;
    int32_t memberValue;
    bool removedAgain;  // what the container's call back into the list found
};

// A container that ends a membership as the real ones do: it calls back into
// the member's list to drop the entry, which by then is gone.
class TestContainer : public TestCommon, public KyMembershipContainer {
public:
    // The record is held by reference and belongs to the fixture, so it outlives the containers,
    // which are locals of the test bodies.
    TestContainer(std::string name, std::vector<Undo>& undos) : TestCommon(7), m_name(std::move(name)), m_undos(undos)
    {}
    void UndoMembership(Op operation, KyCommonLegacy& member, int32_t memberValue) override
    {
        // The list is reached through the member that is being destroyed, which works because its
        // base part is still intact at this point.
        KyMembershipList& list = member.GetMembershipList();
        // Picks the removal that belongs to the operation. Control memberships share one removal,
        // the two group operations have one each, and whatever is left goes to the node
        // registration's removal. The result is kept in the record so that a test can check that
        // the entry had already left.
        const bool again = operation == Op::kProcessorControl || operation == Op::kSurfaceControl
                               ? list.RemoveContainerMembership(this)
                           : operation == Op::kGroupMaster ? list.RemoveGroupMastership(this)
                           : operation == Op::kGroupMember ? list.RemoveGroupMembership(this)
                                                           : list.RemoveNodeRegistration(this);
        // Recorded before the throw below, so a container whose removal fails still shows up among
        // the undone ones.
        m_undos.push_back({m_name, operation, &member, memberValue, again});
        if (throws)
            throw std::runtime_error("removal failed");
    }
    // Set by a test to make this container fail its removal after recording it.
    bool throws = false;

private:
    std::string m_name;
    std::vector<Undo>& m_undos;
};

class KyMembershipListTest : public ::testing::Test {
protected:
    // Containers made here write to one common record, so its order is the order of the calls
    // across all of them.
    std::unique_ptr<TestContainer> Container(const std::string& name)
    {
        return std::make_unique<TestContainer>(name, m_undos);
    }
    // A surface bound as a surface and as a group member.
    static std::unique_ptr<TestCommon> GroupMemberSurface()
    {
        // The helper returns a value, so its checks are EXPECT; gtest's ASSERT can be used only in
        // functions returning void.
        auto surface = std::make_unique<TestCommon>(3);
        KyMembershipList& list = surface->GetMembershipList();
        EXPECT_TRUE(list.BindSurface(surface.get()));
        // The group binding takes the object type as a second argument, read from the object
        // itself so that the two agree.
        EXPECT_TRUE(list.BindGroupMember(surface.get(), surface->ReadObjectType()));
        return surface;
    }
    std::vector<std::string> UndoneContainers() const
    {
        // Names come out in the order of the calls, and a container called twice would appear
        // twice, so a comparison with a list checks both order and count.
        std::vector<std::string> names;
        for (const Undo& undo : m_undos)
            names.push_back(undo.container);
        return names;
    }
    std::vector<Undo> m_undos;
};

// Registrations, group memberships and a mastership are mixed on purpose. The expected order
// follows the calls that made them, not a grouping by operation: the mastership is undone between
// the two group memberships.
TEST_F(KyMembershipListTest, UndoneInTheOrderMadeEachOnce)
{
    auto node = Container("node");
    auto first = Container("first group");
    auto second = Container("second group");
    auto mastered = Container("mastered group");
    auto processor = std::make_unique<TestCommon>(2);
    KyMembershipList& list = processor->GetMembershipList();
    ASSERT_TRUE(list.BindProcessor(processor.get()));
    ASSERT_TRUE(list.BindGroupMember(processor.get(), processor->ReadObjectType()));
    // Binding the processor as a group member as well leaves its kind at processor.
    EXPECT_EQ(list.GetKind(), KyMembershipList::kProcessor);
    ASSERT_TRUE(list.AddNodeRegistration(node.get()));
    ASSERT_TRUE(list.AddGroupMembership(first.get()));
    ASSERT_TRUE(list.AddGroupMastership(mastered.get()));
    ASSERT_TRUE(list.AddGroupMembership(second.get()));
    // Position 1 is the second membership made, so the entries already stand in the order in which
    // they will be undone.
    EXPECT_EQ(list.Entries()[1].container, first.get());

    // The address is saved before the reset because the record is compared with it afterwards; it
    // is never dereferenced.
    KyCommonLegacy* member = processor.get();
    processor.reset();
    EXPECT_EQ(UndoneContainers(), (std::vector<std::string>{"node", "first group", "mastered group", "second group"}));
    const Op operations[] = {Op::kNodeProcessor, Op::kGroupMember, Op::kGroupMaster, Op::kGroupMember};
    for (std::size_t i = 0; i < m_undos.size(); ++i) {
        EXPECT_EQ(m_undos[i].operation, operations[i]) << i;
        // The container is handed the member itself, with the same address it had when it joined.
        EXPECT_EQ(m_undos[i].member, member) << i;
        EXPECT_FALSE(m_undos[i].removedAgain) << "the entry leaves before its removal runs";
    }
}

// A list never bound (a primitive's) refuses every membership, holds and
// undoes nothing; binding it later makes it a working list.
TEST_F(KyMembershipListTest, AnUnboundListRefusesEveryMembership)
{
    auto container = Container("container");
    // The object has a list from construction on, but nothing has told the list which role its
    // owner plays.
    auto primitive = std::make_unique<TestCommon>(5);
    KyMembershipList& list = primitive->GetMembershipList();
    EXPECT_EQ(list.GetKind(), KyMembershipList::kUnbound);
    // The container is a valid one, so the refusals that follow come from the missing binding
    // alone.
    EXPECT_FALSE(list.AddNodeRegistration(container.get()));
    EXPECT_FALSE(list.AddNodeSurfaceRegistration(container.get()));
    EXPECT_FALSE(list.AddProcessorMembership(container.get()));
    EXPECT_FALSE(list.AddSurfaceMembership(container.get()));
    EXPECT_FALSE(list.AddSwitchArrayMembership(container.get(), 1));
    EXPECT_FALSE(list.AddKnobCellArrayMembership(container.get(), 1));
    EXPECT_FALSE(list.AddGroupMembership(container.get()));
    EXPECT_FALSE(list.AddGroupMastership(container.get()));
    EXPECT_FALSE(list.RemoveContainerMembership(container.get()));
    EXPECT_EQ(list.FindEntry(Op::kProcessorControl), nullptr);
    EXPECT_TRUE(list.Entries().empty());
    // Undoing an empty list must call no container. That shows at the end of the test, where the
    // record holds just the one membership made after the binding.
    list.UndoAll();

    // The same list object changes from refusing to accepting; the earlier refusals leave nothing
    // behind that would block the membership now.
    ASSERT_TRUE(list.BindControl(primitive.get()));
    EXPECT_TRUE(list.AddProcessorMembership(container.get()));
    ASSERT_NE(list.FindEntry(Op::kProcessorControl), nullptr);
    primitive.reset();
    EXPECT_EQ(UndoneContainers(), (std::vector<std::string>{"container"}));
}

// A removed entry must not be undone later. The control joins two containers and leaves one, so
// its destruction reaches the surface alone.
TEST_F(KyMembershipListTest, NothingIsUndoneAfterANormalRemoval)
{
    auto processor = Container("processor");
    auto surface = Container("surface");
    auto control = std::make_unique<TestCommon>(4);
    KyMembershipList& list = control->GetMembershipList();
    ASSERT_TRUE(list.BindControl(control.get()));
    ASSERT_TRUE(list.AddProcessorMembership(processor.get()));
    ASSERT_TRUE(list.AddSurfaceMembership(surface.get()));
    EXPECT_TRUE(list.RemoveContainerMembership(processor.get()));
    // The entry went with the first call, so a repeated removal finds nothing and says so.
    EXPECT_FALSE(list.RemoveContainerMembership(processor.get()));
    control.reset();
    EXPECT_EQ(UndoneContainers(), (std::vector<std::string>{"surface"}));
}

TEST_F(KyMembershipListTest, AGroupRemovalTakesOnlyAnEntryOfItsOwnOperation)
{
    auto group = Container("group");
    auto surface = GroupMemberSurface();
    KyMembershipList& list = surface->GetMembershipList();
    // Two entries now point to the same container and differ only in their operation, so a removal
    // that went by the container alone could take the wrong one.
    ASSERT_TRUE(list.AddGroupMastership(group.get()));
    ASSERT_TRUE(list.AddGroupMembership(group.get()));
    // Master and member of one group: ending the membership keeps the
    // mastership, and the other way round.
    EXPECT_TRUE(list.RemoveGroupMembership(group.get()));
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].operation, Op::kGroupMaster);
    // The mastership still names this group, yet it does not count as a membership.
    EXPECT_FALSE(list.RemoveGroupMembership(group.get()));
    // The roles are swapped for the second half: the membership is made again, and this time the
    // mastership goes.
    ASSERT_TRUE(list.AddGroupMembership(group.get()));
    EXPECT_TRUE(list.RemoveGroupMastership(group.get()));
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].operation, Op::kGroupMember);
}

// A container's TUID is an attribute like any other: a removal finds the
// entry the container made, whatever its TUID says by then or whichever
// other container says the same.
TEST_F(KyMembershipListTest, ARemovalTakesTheEntryOfItsContainerWhateverItsTUIDSays)
{
    auto renamed = Container("renamed");
    auto twin = Container("twin");
    auto surface = GroupMemberSurface();
    KyMembershipList& list = surface->GetMembershipList();
    tString twinTUID;
    ASSERT_EQ(twin->GetAttribute(KyCommonLegacy::kTUIDKey, twinTUID), 0);
    // From here on the two containers carry the same TUID, and only their addresses tell them
    // apart.
    ASSERT_EQ(renamed->Store().SetAttribute2(KyCommonLegacy::kTUIDKey, twinTUID, false), 0);
    // The renamed container joins first. A search by TUID would meet its entry first when the twin
    // is removed and would take the wrong one.
    ASSERT_TRUE(list.AddGroupMembership(renamed.get()));
    ASSERT_TRUE(list.AddGroupMembership(twin.get()));

    EXPECT_TRUE(list.RemoveGroupMembership(twin.get()));
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].container, renamed.get());

    // The TUID now holds a number instead of a string and matches nothing recorded earlier, yet
    // the removal must still find the entry.
    ASSERT_EQ(renamed->Store().SetAttribute2(KyCommonLegacy::kTUIDKey, 12, false), 0);
    EXPECT_TRUE(list.RemoveGroupMembership(renamed.get()));
    EXPECT_TRUE(list.Entries().empty());
    surface.reset();
    // Both entries left through ordinary removals, so destroying the surface had nothing to undo.
    EXPECT_TRUE(m_undos.empty());
}

// The container that throws joined first, so the second is reached only if the exception is caught
// between the two. It must not leave the member's destructor either, which would end the program.
TEST_F(KyMembershipListTest, AFailingRemovalDoesNotStopTheOthers)
{
    auto failing = Container("failing");
    auto next = Container("next");
    failing->throws = true;
    auto processor = std::make_unique<TestCommon>(2);
    KyMembershipList& list = processor->GetMembershipList();
    ASSERT_TRUE(list.BindProcessor(processor.get()));
    ASSERT_TRUE(list.BindGroupMember(processor.get(), processor->ReadObjectType()));
    ASSERT_TRUE(list.AddGroupMembership(failing.get()));
    ASSERT_TRUE(list.AddGroupMembership(next.get()));
    processor.reset();
    EXPECT_EQ(UndoneContainers(), (std::vector<std::string>{"failing", "next"}));
}

TEST_F(KyMembershipListTest, KnobCellsBelongToOneKnobCellArray)
{
    auto firstArray = Container("first array");
    auto secondArray = Container("second array");
    // The knob cell is a local declared after both arrays, so it is destroyed first and its
    // remaining membership is undone while the array still exists.
    TestCommon knobCell(4);
    KyMembershipList& list = knobCell.GetMembershipList();
    ASSERT_TRUE(list.BindControl(&knobCell));
    // The knob cell role is added on top of the control role; the list accepts both for the same
    // object.
    ASSERT_TRUE(list.BindKnobCell(&knobCell));
    EXPECT_EQ(list.FindEntry(Op::kKnobCellArray), nullptr);
    ASSERT_TRUE(list.AddKnobCellArrayMembership(firstArray.get(), 3));
    // The second array is refused while the first still holds the cell. The checks below show that
    // the refusal left the existing entry and its value 3 alone.
    EXPECT_FALSE(list.AddKnobCellArrayMembership(secondArray.get(), 0));
    const KyMembershipEntry* entry = list.FindEntry(Op::kKnobCellArray);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->container, firstArray.get());
    // The number given when joining is kept in the entry.
    EXPECT_EQ(entry->memberValue, 3);
    EXPECT_EQ(list.Entries().size(), 1u);
    EXPECT_TRUE(list.RemoveKnobCellArrayMembership(firstArray.get()));
    // Leaving the first array frees the cell, so the array refused before can now take it.
    EXPECT_TRUE(list.AddKnobCellArrayMembership(secondArray.get(), 1));
}

// What each kind of object may bind and join.
TEST_F(KyMembershipListTest, BindingAndJoiningRules)
{
    // These two act as whatever container a call asks for; the group even serves as a switch array
    // below, because the rules under test look at the member's binding.
    auto group = Container("group");
    auto node = Container("node");
    TestCommon control(4), processor(2), surface(3), groupObject(7);

    // A control can be a switch or a knob cell too, but never joins a group.
    KyMembershipList& c = control.GetMembershipList();
    EXPECT_TRUE(c.BindControl(&control));
    // A role can be bound once; repeating it is refused even for the same object.
    EXPECT_FALSE(c.BindControl(&control));
    EXPECT_TRUE(c.BindSwitch(&control));
    EXPECT_FALSE(c.BindProcessor(&control));
    EXPECT_FALSE(c.BindGroupMember(&control, control.ReadObjectType()));
    EXPECT_FALSE(c.AddGroupMembership(group.get()));
    EXPECT_FALSE(c.AddNodeRegistration(node.get()));
    EXPECT_TRUE(c.AddSwitchArrayMembership(group.get(), 5));
    // One entry remains after three attempts to join, so the two refused ones stored nothing.
    EXPECT_EQ(c.Entries().size(), 1u);

    // A processor is no surface; the group member needs attribute 13.
    KyMembershipList& p = processor.GetMembershipList();
    EXPECT_FALSE(p.AddNodeRegistration(node.get())) << "not bound yet";
    EXPECT_TRUE(p.BindProcessor(&processor));
    EXPECT_FALSE(p.BindSurface(&processor));
    // The node accepts processors and surfaces through separate calls, and each call demands the
    // matching binding.
    EXPECT_FALSE(p.AddNodeSurfaceRegistration(node.get()));
    // The list is bound by now, so this refusal is due to the null container.
    EXPECT_FALSE(p.AddNodeRegistration(nullptr));
    EXPECT_TRUE(p.AddNodeRegistration(node.get()));
    EXPECT_FALSE(p.BindGroupMember(&control, control.ReadObjectType())) << "attribute 13 is 4";
    // The refused attempt with the control's type did not use up the binding; the processor's own
    // type is accepted afterwards.
    EXPECT_TRUE(p.BindGroupMember(&processor, processor.ReadObjectType()));

    // A group joins groups but is no master.
    KyMembershipList& g = groupObject.GetMembershipList();
    // No other role is bound first here. With object type 7 the group binding alone makes the list
    // one of kind group, unlike the processor above, which already had its kind.
    EXPECT_TRUE(g.BindGroupMember(&groupObject, groupObject.ReadObjectType()));
    EXPECT_EQ(g.GetKind(), KyMembershipList::kGroup);
    EXPECT_TRUE(g.AddGroupMembership(group.get()));
    // Refused although the same container was just accepted for a membership, so the two
    // operations are judged separately.
    EXPECT_FALSE(g.AddGroupMastership(group.get()));
    EXPECT_FALSE(g.RemoveGroupMastership(group.get()));
    EXPECT_TRUE(g.RemoveGroupMembership(group.get()));

    KyMembershipList& s = surface.GetMembershipList();
    EXPECT_TRUE(s.BindSurface(&surface));
    EXPECT_TRUE(s.AddNodeSurfaceRegistration(node.get()));
    EXPECT_FALSE(s.RemoveNodeRegistration(node.get())) << "a surface's registration goes by its own removal";
    EXPECT_TRUE(s.RemoveNodeSurfaceRegistration(node.get()));
}

TEST(KyCommonLegacy, ObjectTypeAndReadsByKey)
{
    // The type passed to the constructor must be readable as an attribute.
    TestCommon object(3);
    int32_t type = 0;
    EXPECT_EQ(object.GetAttribute(KyCommonLegacy::kObjectTypeKey, type), 0);
    EXPECT_EQ(type, 3);
    tString tuid;
    EXPECT_EQ(object.GetAttribute(KyCommonLegacy::kTUIDKey, tuid), 0);
    // Nothing in the test sets a TUID, so the object comes with one of its own.
    EXPECT_FALSE(tuid.empty());

    // Without a store every read answers 41.
    class Bare : public KyCommonLegacy {
    public:
        // Derives directly from the base and never binds a store, unlike the test class above.
        Bare() : KyCommonLegacy(2) {}
    } bare;
    // Starts from a value other than 0, so that the check below shows the failed read writing 0
    // into the result.
    type = 7;
    EXPECT_EQ(bare.GetAttribute(KyCommonLegacy::kObjectTypeKey, type), KyStatus::kNoObject);
    EXPECT_EQ(type, 0);
}

}  // namespace
