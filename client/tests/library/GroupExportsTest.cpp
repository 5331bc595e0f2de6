// Groups and a relationship manager without node, as a client drives them
// through the exports: the membership and master rules, the lookups, the
// dead state of a group the manager destroyed, members that go while in a
// group, and the deleter callback when the manager goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/tests/library/LibraryFixture.h"

namespace {

using namespace RazevExports;
using namespace LibraryTest;

constexpr int32_t kEmptyName = 35;
constexpr int32_t kExists = 32;
constexpr int32_t kWrongType = 58;
constexpr int32_t kAlready = 60;
constexpr int32_t kDead = 62;
constexpr int32_t kManagerKind = 3;
constexpr int32_t kNotSurfaceSide = 35;

void DestroyManager(void* manager)
{
    KyRelationshipManagerDestructor(manager);
}

// A group made by the manager: its status and both outputs.
struct Made {
    int32_t status = -1;
    void* wrapper = reinterpret_cast<void*>(1);
    void* group = reinterpret_cast<void*>(1);
};

class GroupExportsTest : public ::testing::Test {
protected:
    Made Create(const char16_t* name)
    {
        Made made;
        KyTextArgument text(name);
        made.status = KyRelationshipManagerCreateGroup(manager_.get(), text.record(), &made.wrapper, &made.group);
        return made;
    }

    void* MadeGroup(const char16_t* name)
    {
        const Made made = Create(name);
        EXPECT_EQ(made.status, 0);
        return made.group;
    }

    std::vector<void*> ChannelStripWrappers(void* group, int32_t expectedStatus = 0)
    {
        KyListResult wrappers;
        EXPECT_EQ(KyGroupGetChannelStripMembers(group, wrappers.record()), expectedStatus);
        return wrappers.Values();
    }

    tString NameOf(void* group, int32_t& status)
    {
        KyTextResult result;
        tString name = u"unchanged";
        status = result.Deliver(KyGroupGetGroupName(group, result.record()), name);
        return name;
    }

    Exported manager_{KyRelationshipManagerConstructor, DestroyManager};
    Exported processor_{KyProcessorConstructor, KyProcessorDestructor};
    Exported secondProcessor_{KyProcessorConstructor, KyProcessorDestructor};
    Exported surface_{KySurfaceConstructor, KySurfaceDestructor};
    Exported node_{KyNodeConstructor, KyNodeDestructor};
};

TEST_F(GroupExportsTest, ANewGroupIsNamedGroupOfTypeSevenWithoutMembersMasterOrActivity)
{
    Exported group(KyGroupConstructor, KyGroupDestructor);
    ASSERT_NE(group.get(), nullptr);
    KyTextResult friendly;
    tString name;
    ASSERT_EQ(friendly.Deliver(KyCommonGetSimpleFriendlyName(group.get(), friendly.record()), name), 0);
    EXPECT_EQ(name, u"Group");
    int32_t type = 0;
    ASSERT_EQ(KyCommonGetAttributeUint32Int32V21(group.get(), 13, &type), 0);
    EXPECT_EQ(type, 7);
    bool flag = true;
    KyGroupGetActive(group.get(), &flag);
    EXPECT_FALSE(flag);
    flag = true;
    KyGroupGetHasMaster(group.get(), &flag);
    EXPECT_FALSE(flag);
    EXPECT_TRUE(ChannelStripWrappers(group.get()).empty());
    void* master = &flag;
    EXPECT_EQ(KyGroupGetMaster(group.get(), &master), kNotFound);
    EXPECT_EQ(master, nullptr);
}

TEST_F(GroupExportsTest, NamesAreRequiredUniqueAndCaseSensitive)
{
    const Made first = Create(u"Drums");
    ASSERT_EQ(first.status, 0);
    EXPECT_NE(first.group, nullptr);
    EXPECT_EQ(first.wrapper, nullptr);

    struct Case {
        const char16_t* name;
        int32_t status;
    };
    for (const Case& c : {Case{u"Drums", kExists}, Case{u"", kEmptyName}, Case{u"drums", 0}}) {
        const Made made = Create(c.name);
        EXPECT_EQ(made.status, c.status) << std::u16string(c.name).size();
        EXPECT_EQ(made.group != nullptr, c.status == 0);
        if (c.status != 0) {
            EXPECT_EQ(made.wrapper, nullptr);
        }
    }

    KyListResult wrappers;
    KyListResult groups;
    ASSERT_EQ(KyRelationshipManagerGetAllGroups(manager_.get(), wrappers.record(), groups.record()), 0);
    ASSERT_EQ(groups.Values().size(), 2u);
    EXPECT_EQ(groups.Values()[0], first.group);

    int32_t status = -1;
    EXPECT_EQ(NameOf(first.group, status), u"Drums");
    EXPECT_EQ(status, 0);
}

TEST_F(GroupExportsTest, MembershipAndMasterRules)
{
    void* group = MadeGroup(u"Strings");
    void* other = MadeGroup(u"Brass");
    ASSERT_NE(group, nullptr);
    ASSERT_NE(other, nullptr);

    struct Case {
        const char* what;
        int32_t (*call)(void*, void*);
        void* object;
        int32_t status;
    };
    const std::vector<Case> cases = {
        {"a node as member", KyGroupAddChannelStripMember, node_.get(), kWrongType},
        {"a processor", KyGroupAddChannelStripMember, processor_.get(), 0},
        {"the same processor again", KyGroupAddKyGroupMember, processor_.get(), kAlready},
        {"a group as member", KyGroupAddKyGroupMember, other, 0},
        {"a group as master", KyGroupSetMaster, other, kWrongType},
        {"a node as master", KyGroupSetMaster, node_.get(), kWrongType},
        {"a surface as master", KyGroupSetMaster, surface_.get(), 0},
        {"a second master", KyGroupSetMaster, secondProcessor_.get(), kAlready},
        {"removing a non-member", KyGroupRemoveChannelStripMember, secondProcessor_.get(), kNotFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(group, c.object), c.status) << c.what;

    EXPECT_EQ(ChannelStripWrappers(group), std::vector<void*>{processor_.wrapper()});
    KyListResult wrappers;
    KyListResult groups;
    ASSERT_EQ(KyGroupGetKyGroupMembers(group, wrappers.record(), groups.record()), 0);
    EXPECT_EQ(groups.Values(), std::vector<void*>{other});
    void* master = nullptr;
    ASSERT_EQ(KyGroupGetMaster(group, &master), 0);
    EXPECT_EQ(master, surface_.wrapper());

    // The master of a group: the manager finds it.
    bool isMaster = false;
    KyRelationshipManagerIsMaster(manager_.get(), surface_.get(), &isMaster);
    EXPECT_TRUE(isMaster);
    void* childWrapper = &master;
    void* child = nullptr;
    ASSERT_EQ(KyRelationshipManagerGetMastersChildGroup(manager_.get(), surface_.get(), &childWrapper, &child), 0);
    EXPECT_EQ(child, group);

    // Clearing the group members leaves the processor.
    KyGroupClearKyGroupMembers(group);
    ASSERT_EQ(KyGroupGetKyGroupMembers(group, wrappers.record(), groups.record()), 0);
    EXPECT_TRUE(groups.Values().empty());
    EXPECT_EQ(ChannelStripWrappers(group), std::vector<void*>{processor_.wrapper()});

    KyGroupRemoveMaster(group);
    bool has = true;
    KyGroupGetHasMaster(group, &has);
    EXPECT_FALSE(has);
    // Now a processor may be master.
    EXPECT_EQ(KyGroupSetMaster(group, secondProcessor_.get()), 0);
}

TEST_F(GroupExportsTest, AListAddsEachNewObjectOnceAndReportsAWrongOne)
{
    void* group = MadeGroup(u"Keys");
    void* list[] = {processor_.get(), node_.get(), surface_.get(), processor_.get()};
    KyListArgument objects(list);
    EXPECT_EQ(KyGroupAddChannelStripMembers(group, objects.record()), kWrongType);
    EXPECT_EQ(ChannelStripWrappers(group), (std::vector<void*>{processor_.wrapper(), surface_.wrapper()}));

    // Replacing keeps the given order, duplicates too.
    void* first[] = {surface_.get(), processor_.get()};
    void* second[] = {processor_.get()};
    KyListArgument firstList(first);
    KyListArgument secondList(second);
    ASSERT_EQ(KyGroupReplaceMembers(group, firstList.record(), secondList.record()), 0);
    EXPECT_EQ(ChannelStripWrappers(group),
              (std::vector<void*>{surface_.wrapper(), processor_.wrapper(), processor_.wrapper()}));
}

TEST_F(GroupExportsTest, ContainingGroupsGivesOnlyTheFirstGroupHoldingTheObject)
{
    void* first = MadeGroup(u"A");
    void* second = MadeGroup(u"B");
    int marker = 0;
    KyGroupSetClientWrapper(first, &marker);
    ASSERT_EQ(KyGroupAddChannelStripMember(second, processor_.get()), 0);
    ASSERT_EQ(KyGroupAddChannelStripMember(first, processor_.get()), 0);

    KyListResult wrappers;
    ASSERT_EQ(KyRelationshipManagerGetContainingGroups(manager_.get(), processor_.get(), wrappers.record()), 0);
    EXPECT_EQ(wrappers.Values(), std::vector<void*>{&marker});

    KyListResult untouched;
    EXPECT_EQ(KyRelationshipManagerGetContainingGroups(manager_.get(), surface_.get(), untouched.record()), kNotFound);
    EXPECT_EQ(BytesOf(untouched), 0u);
}

TEST_F(GroupExportsTest, ADestroyedGroupIsDeadForTheClientThatHoldsIt)
{
    const Made made = Create(u"Horns");
    ASSERT_EQ(made.status, 0);
    void* group = made.group;
    ASSERT_EQ(KyRefCountedObjretain(group), 0);
    ASSERT_EQ(KyGroupAddChannelStripMember(group, processor_.get()), 0);
    ASSERT_EQ(KyGroupSetMaster(group, surface_.get()), 0);

    ASSERT_EQ(KyRelationshipManagerDestroyGroup(manager_.get(), group), 0);

    bool dead = false;
    EXPECT_EQ(KyGroupIsDead(group, &dead), 1);
    EXPECT_TRUE(dead);
    int32_t status = 0;
    EXPECT_EQ(NameOf(group, status), u"");
    EXPECT_EQ(status, kDead);
    ChannelStripWrappers(group, kDead);
    EXPECT_EQ(KyGroupAddChannelStripMember(group, secondProcessor_.get()), kDead);
    EXPECT_EQ(KyGroupSetMaster(group, secondProcessor_.get()), kDead);
    // A dead group links nothing, so no entry can outlive it.
    void* list[] = {secondProcessor_.get()};
    KyListArgument objects(list);
    KyListArgument none(std::span<void* const>{});
    EXPECT_EQ(KyGroupReplaceMembers(group, objects.record(), none.record()), kDead);

    void* wrapper = &dead;
    void* found = &dead;
    KyTextArgument name(u"Horns");
    EXPECT_EQ(KyRelationshipManagerGetGroupByName(manager_.get(), name.record(), &wrapper, &found), kNotFound);
    EXPECT_EQ(found, nullptr);
    // The processor and surface are in no group any more.
    KyListResult wrappers;
    EXPECT_EQ(KyRelationshipManagerGetContainingGroups(manager_.get(), processor_.get(), wrappers.record()), kNotFound);
    bool isMaster = true;
    KyRelationshipManagerIsMaster(manager_.get(), surface_.get(), &isMaster);
    EXPECT_FALSE(isMaster);

    ASSERT_EQ(KyRefCountedObjrelease(group), 0);
    // Destroying it again is harmless.
    EXPECT_EQ(KyRelationshipManagerDestroyAllGroups(manager_.get()), 0);
}

TEST_F(GroupExportsTest, MembersThatGoLeaveTheirGroups)
{
    void* first = MadeGroup(u"One");
    void* second = MadeGroup(u"Two");
    Exported goes(KyProcessorConstructor, KyProcessorDestructor);
    Exported masterGoes(KySurfaceConstructor, KySurfaceDestructor);
    for (void* group : {first, second})
        ASSERT_EQ(KyGroupAddChannelStripMember(group, goes.get()), 0);
    ASSERT_EQ(KyGroupAddChannelStripMember(first, processor_.get()), 0);
    ASSERT_EQ(KyGroupSetMaster(second, masterGoes.get()), 0);

    goes.Destroy();
    masterGoes.Destroy();

    EXPECT_EQ(ChannelStripWrappers(first), std::vector<void*>{processor_.wrapper()});
    EXPECT_TRUE(ChannelStripWrappers(second).empty());
    bool has = true;
    KyGroupGetHasMaster(second, &has);
    EXPECT_FALSE(has);
}

TEST_F(GroupExportsTest, AGroupThatGoesLeavesNoEntryInItsMembers)
{
    // A group the client made and deletes while the processor is its member
    // and master: the processor must not keep entries naming the group.
    void* group = KyGroupConstructor(nullptr);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(KyGroupAddChannelStripMember(group, processor_.get()), 0);
    ASSERT_EQ(KyGroupSetMaster(group, processor_.get()), 0);
    void* managed = MadeGroup(u"Kept");
    ASSERT_EQ(KyGroupAddChannelStripMember(managed, processor_.get()), 0);
    KyGroupDestructor(group);

    // The processor goes next: only the managed group hears of it (under
    // ASan a stale entry would touch the deleted group here).
    processor_.Destroy();
    EXPECT_TRUE(ChannelStripWrappers(managed).empty());
}

int deleterCalls = 0;
void* deletedWrapper = nullptr;
int32_t deletedKind = -1;

void RecordDeleter(void* wrapper, int32_t kind)
{
    ++deleterCalls;
    deletedWrapper = wrapper;
    deletedKind = kind;
}

TEST_F(GroupExportsTest, TheManagerGoesWithItsGroupsAndTheDeleterHearsKindThree)
{
    int marker = 0;
    void* manager = KyRelationshipManagerConstructor(&marker);
    ASSERT_NE(manager, nullptr);
    KyTextArgument name(u"Held");
    void* wrapper = nullptr;
    void* group = nullptr;
    ASSERT_EQ(KyRelationshipManagerCreateGroup(manager, name.record(), &wrapper, &group), 0);
    ASSERT_EQ(KyRefCountedObjretain(group), 0);
    ASSERT_EQ(KyGroupAddChannelStripMember(group, processor_.get()), 0);

    deleterCalls = 0;
    ASSERT_EQ(RazevManagerregisterDeleterCallback(&RecordDeleter), 0);
    KyRelationshipManagerDestructor(manager);
    RazevManagerregisterDeleterCallback(nullptr);

    EXPECT_EQ(deleterCalls, 1);
    EXPECT_EQ(deletedWrapper, &marker);
    EXPECT_EQ(deletedKind, kManagerKind);
    bool dead = false;
    EXPECT_EQ(KyGroupIsDead(group, &dead), 1);
    EXPECT_EQ(KyRefCountedObjrelease(group), 0);
}

TEST_F(GroupExportsTest, APushRequestNeedsASurfaceSideNode)
{
    EXPECT_EQ(KyRelationshipManagerRequestToPushGroupsToSurface(manager_.get()), kNotSurfaceSide);
}

}  // namespace
