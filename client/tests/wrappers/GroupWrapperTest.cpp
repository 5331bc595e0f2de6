// The group and relationship-manager wrappers over the running library: one
// wrapper per library group whichever way the group is met, the references
// the group pointers and lists hold, members of both kinds and their
// clearing, masters, and a wrapper without a library object.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "client/KyClientText.h"
#include "client/KyGroup.h"
#include "client/KyRelationshipManager.h"
#include "client/KyWrapperFactories.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"
#include "client/RazevManager.h"

namespace {

// Exercises KyGroup and KyRelationshipManager against the running library, setting up state partly
// through the wrappers and partly through the raw exports, so that a group can be met with or
// without a client wrapper. The fixture registers the deleter first, then makes a manager by
// export and wraps it; each test makes its groups in that manager. Identity is checked by
// comparing wrapper addresses, and release by comparing two readings of the library heap. The
// processor and surface strips are fixture members, so they exist before SetUp and outlive
// TearDown.
constexpr int32_t kNotFound = 20;
constexpr int32_t kWrongType = 58;
constexpr int32_t kDead = 62;

// A processor or surface made through its constructor export, with this
// object as its client wrapper, as the processor and surface wrappers do.
class Strip : public KyCommon {
public:
    using Make = void* (*)(void*);
    using Destroy = void (*)(void*);
    // The cast matters because the library keeps a bare void*: it must be the KyCommon address,
    // the same one GetMaster and the strip lists are later compared with.
    Strip(Make make, Destroy destroy) : destroy_(destroy) { handle = make(static_cast<KyCommon*>(this)); }
    ~Strip() override { destroy_(handle); }

private:
    Destroy destroy_;
};

// Bytes the library heap has out now.
uint64_t LibraryHeapInUse()
{
    // The export gets a bare pointer and no length, so the array size has to match what it writes.
    std::array<uint64_t, 10> counters{};
    RazevExports::RazevMemoryAllocatorRazevMallocInfo(counters.data());
    // Tests compare a reading before a release with one after it; the absolute figure is never
    // checked.
    return counters[7];
}

class GroupWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered before the manager exists, so that every group and manager wrapper made in
        // the test has a deleter to go to.
        ASSERT_EQ(RazevExports::RazevManagerregisterDeleterCallback(&OnLibraryObjectDeleted), 0);
        // Constructed with no client wrapper, which leaves it to the factory on the next lines to
        // make one.
        void* const object = RazevExports::KyRelationshipManagerConstructor(nullptr);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(WrapRelationshipManagerHandle(object, manager_), 0);
        ASSERT_NE(manager_, nullptr);
    }
    // Runs even when an ASSERT in SetUp failed, hence the null check: manager_ may never have been
    // set.
    void TearDown() override
    {
        // The library destroys the manager and hands its wrapper to the
        // deleter, which frees it.
        if (manager_ != nullptr)
            RazevExports::KyRelationshipManagerDestructor(manager_->Handle());
        // Must come after the manager's destruction, which still needs the deleter to free the
        // wrapper. The two strips are destroyed later, with the fixture, when no deleter is
        // registered.
        RazevExports::RazevManagerregisterDeleterCallback(nullptr);
    }

    // Returns the caller's own reference, beside the manager's hold on the group. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    KyRefPtr<KyGroup> Made(const tString& name)
    {
        KyRefPtr<KyGroup> group;
        EXPECT_EQ(manager_->CreateGroup(name, group), 0);
        EXPECT_TRUE(group);
        return group;
    }
    // A group made through the export alone: the library knows no wrapper.
    void* Unwrapped(const tString& name)
    {
        // Named rather than temporary, so the text record stays valid for the whole export call.
        KyTextArgument text(name);
        void* wrapper = nullptr;
        void* group = nullptr;
        EXPECT_EQ(RazevExports::KyRelationshipManagerCreateGroup(manager_->Handle(), text.record(), &wrapper, &group),
                  0);
        // A null wrapper here is the precondition of the tests that use this: whatever wrapper
        // turns up later was made by the lookup under test.
        EXPECT_EQ(wrapper, nullptr);
        return group;
    }
    // The client wrapper the library holds for the group of that name.
    void* LibraryWrapperOf(const tString& name)
    {
        KyTextArgument text(name);
        void* wrapper = nullptr;
        void* group = nullptr;
        EXPECT_EQ(
            RazevExports::KyRelationshipManagerGetGroupByName(manager_->Handle(), text.record(), &wrapper, &group), 0);
        return wrapper;
    }

    // A plain pointer, not an owner: the deleter frees the wrapper when TearDown destroys the
    // library manager, so a test must not delete it.
    KyRelationshipManager* manager_ = nullptr;
    Strip processor_{RazevExports::KyProcessorConstructor, RazevExports::KyProcessorDestructor};
    Strip surface_{RazevExports::KySurfaceConstructor, RazevExports::KySurfaceDestructor};
};

TEST_F(GroupWrapperTest, EveryLookupOfAGroupGivesTheWrapperItWasCreatedWith)
{
    KyRefPtr<KyGroup> drums = Made(u"Drums");
    EXPECT_FALSE(drums->Owned());
    EXPECT_EQ(LibraryWrapperOf(u"Drums"), static_cast<void*>(drums.get()));
    // The persistence ID and the master give the two lookups further down something to find.
    ASSERT_EQ(drums->SetSimplePersistenceID(u"kit-1"), 0);
    ASSERT_EQ(drums->SetMaster(surface_), 0);

    KyRefPtr<KyGroup> found;
    EXPECT_EQ(manager_->GetGroupByName(u"Drums", found), 0);
    EXPECT_EQ(found.get(), drums.get());
    // Emptied between lookups, so a pointer left by the previous one cannot satisfy the next
    // check.
    found = nullptr;
    EXPECT_EQ(manager_->GetGroupByPersistenceID(u"kit-1", found), 0);
    EXPECT_EQ(found.get(), drums.get());
    found = nullptr;
    EXPECT_EQ(manager_->GetMastersChildGroup(surface_, found), 0);
    EXPECT_EQ(found.get(), drums.get());

    tString name = u"unchanged";
    EXPECT_EQ(drums->GetGroupName(name), 0);
    EXPECT_EQ(name, u"Drums");
    tString id;
    // Set through KyGroup but read through its base, which shows that both reach the same library
    // value.
    KyCommon& common = *drums;
    EXPECT_EQ(common.GetSimplePersistenceID(id), 0);
    EXPECT_EQ(id, u"kit-1");
}

TEST_F(GroupWrapperTest, AGroupMetWithoutWrapperGetsOneWhichLaterLookupsReturn)
{
    void* const handle = Unwrapped(u"Strings");
    // Done through the export so that no wrapper comes into being before the first lookup.
    ASSERT_EQ(RazevExports::KyGroupSetMaster(handle, surface_.Handle()), 0);
    struct Case {
        const char* how;
        std::function<tERR(KyRelationshipManager&, KyRefPtr<KyGroup>&)> lookUp;
    };
    // Order counts: the first case meets the bare group and has to make the wrapper, and the other
    // three have to return that same one. Each goes through a different lookup or repeats one.
    const std::vector<Case> cases = {
        {"as the master's child",
         [this](KyRelationshipManager& m, KyRefPtr<KyGroup>& g) { return m.GetMastersChildGroup(surface_, g); }},
        {"by name", [](KyRelationshipManager& m, KyRefPtr<KyGroup>& g) { return m.GetGroupByName(u"Strings", g); }},
        {"again by name",
         [](KyRelationshipManager& m, KyRefPtr<KyGroup>& g) { return m.GetGroupByName(u"Strings", g); }},
        {"in the list of all",
         [](KyRelationshipManager& m, KyRefPtr<KyGroup>& g) {
             // The list is local, so the reference assigned to g must be a counted one that
             // survives it. The manager is new for each test, which makes the front element the
             // only group.
             std::vector<KyRefPtr<KyGroup>> all;
             const tERR status = m.GetAllGroups(all);
             g = all.empty() ? nullptr : all.front();
             return status;
         }},
    };
    // Kept as a plain pointer for comparison; each iteration drops its own reference, and the
    // manager's hold on the group is what keeps the wrapper in place between cases.
    KyGroup* first = nullptr;
    for (const Case& c : cases) {
        KyRefPtr<KyGroup> group;
        ASSERT_EQ(c.lookUp(*manager_, group), 0) << c.how;
        ASSERT_TRUE(group) << c.how;
        EXPECT_EQ(group->Handle(), handle) << c.how;
        if (first == nullptr)
            first = group.get();
        EXPECT_EQ(group.get(), first) << c.how;
    }
    // The library was told of the wrapper too, so the client and the library agree on it.
    EXPECT_EQ(LibraryWrapperOf(u"Strings"), static_cast<void*>(first));
}

TEST_F(GroupWrapperTest, TwoThreadsMeetingTheSameUnwrappedGroupMakeOneWrapper)
{
    // Names run from "Race a" in round 0 to "Race t" in round 19, so each round starts with a new
    // group that has no wrapper.
    for (int round = 0; round < 20; ++round) {
        void* const handle = Unwrapped(u"Race " + tString(1, static_cast<char16_t>(u'a' + round)));
        // Each thread writes only its own slot, and the slots are read after the join, so the
        // array itself needs no lock.
        std::array<KyGroup*, 2> made{};
        std::atomic<int> ready{0};
        auto wrap = [&](size_t i) {
            // A start gate: each thread counts itself in and spins until the count is 2, which
            // brings the two factory calls as close together as possible. Without it the first
            // thread would often finish before the second began.
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            WrapGroupHandle(handle, made[i]);
        };
        std::thread other(wrap, 1);
        wrap(0);
        // Joined before any ASSERT, since returning from the test with a joinable thread would end
        // the process.
        other.join();
        ASSERT_NE(made[0], nullptr);
        // Only slot 0 was checked for null; equality then covers slot 1 as well.
        EXPECT_EQ(made[0], made[1]) << round;
    }
}

TEST_F(GroupWrapperTest, ALookupThatFindsNothingEmptiesTheReferenceAndReleasesTheGroupItHeld)
{
    KyRefPtr<KyGroup> held = Made(u"Horns");
    // Only `held` keeps the group now: the manager let it go.
    ASSERT_EQ(manager_->DestroyGroup(held), 0);
    bool dead = false;
    // The wrapper can still be called after DestroyGroup because `held` keeps the object. Death is
    // reported twice, by the return value 1 and by the flag.
    EXPECT_EQ(held->IsDead(&dead), 1);
    EXPECT_TRUE(dead);

    // Read after DestroyGroup, so the drop measured below comes from releasing the reference and
    // not from the destruction.
    const uint64_t before = LibraryHeapInUse();
    // The reference passed in is both the one holding the dead group and the output, so a failed
    // lookup has to release the old value, not merely leave it.
    EXPECT_EQ(manager_->GetGroupByName(u"Nope", held), kNotFound);
    EXPECT_FALSE(held);
    // The release was the group's last: the library freed it.
    EXPECT_LT(LibraryHeapInUse(), before);
}

TEST_F(GroupWrapperTest, TheListOfAllGroupsHoldsOneReferencePerGroup)
{
    // Plain pointers on purpose: the reference from Made ends with its statement, leaving the
    // manager as the only holder. An extra reference here would keep the groups from being freed
    // at the clear below.
    std::vector<KyGroup*> made;
    for (const tString name : {u"Bass", u"Keys"})
        made.push_back(Made(name).get());

    std::vector<KyRefPtr<KyGroup>> all;
    ASSERT_EQ(manager_->GetAllGroups(all), 0);
    ASSERT_EQ(all.size(), 2u);
    // The list follows creation order, Bass before Keys.
    EXPECT_EQ(all[0].get(), made[0]);
    EXPECT_EQ(all[1].get(), made[1]);

    // The manager lets the groups go; the list keeps them alive, dead.
    ASSERT_EQ(manager_->DestroyAllGroups(), 0);
    for (const KyRefPtr<KyGroup>& group : all) {
        bool dead = false;
        EXPECT_EQ(group->IsDead(&dead), 1);
    }
    // Its references were the last ones: one each.
    const uint64_t before = LibraryHeapInUse();
    all.clear();
    EXPECT_LT(LibraryHeapInUse(), before);

    // With no group left the list is emptied.
    std::vector<KyRefPtr<KyGroup>> none(1);
    // The vector goes in with one null entry, so an empty result proves that the call cleared it
    // and did not just append nothing.
    ASSERT_EQ(manager_->GetAllGroups(none), 0);
    EXPECT_TRUE(none.empty());
}

TEST_F(GroupWrapperTest, ClearAllMembersLeavesNoMemberOfEitherKind)
{
    KyRefPtr<KyGroup> group = Made(u"Band");
    KyRefPtr<KyGroup> inner = Made(u"Rhythm");
    ASSERT_EQ(group->AddChannelStripMember(processor_), 0);
    ASSERT_EQ(group->AddChannelStripMember(surface_), 0);
    ASSERT_EQ(group->AddKyGroupMember(inner), 0);
    std::vector<KyCommon*> strips;
    std::vector<KyRefPtr<KyGroup>> groups;
    ASSERT_EQ(group->GetChannelStripMembers(strips), 0);
    ASSERT_EQ(group->GetKyGroupMembers(groups), 0);
    // Confirms that both kinds were present, and leaves both vectors filled, so the empty lists
    // after the clear cannot be leftovers of the initial state.
    ASSERT_EQ(strips.size(), 2u);
    ASSERT_EQ(groups.size(), 1u);

    group->ClearAllMembers();
    EXPECT_EQ(group->GetChannelStripMembers(strips), 0);
    EXPECT_TRUE(strips.empty());
    EXPECT_EQ(group->GetKyGroupMembers(groups), 0);
    EXPECT_TRUE(groups.empty());
}

TEST_F(GroupWrapperTest, MembersOfBothKindsAreAddedListedReplacedAndRemoved)
{
    KyRefPtr<KyGroup> group = Made(u"Choir");
    KyRefPtr<KyGroup> altos = Made(u"Altos");
    KyRefPtr<KyGroup> tenors = Made(u"Tenors");

    // A null strip crosses as 0, which the library refuses; the others join.
    EXPECT_EQ(group->AddChannelStripMembers({&processor_, nullptr, &surface_}), kWrongType);
    std::vector<KyCommon*> strips;
    ASSERT_EQ(group->GetChannelStripMembers(strips), 0);
    // The refusal of the middle entry did not stop the one after it, so an error from the bulk
    // call does not mean that nothing was added.
    EXPECT_EQ(strips, (std::vector<KyCommon*>{&processor_, &surface_}));

    EXPECT_EQ(group->AddKyGroupMembers({altos, tenors}), 0);
    std::vector<KyRefPtr<KyGroup>> members;
    ASSERT_EQ(group->GetKyGroupMembers(members), 0);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].get(), altos.get());
    EXPECT_EQ(members[1].get(), tenors.get());

    EXPECT_EQ(group->RemoveKyGroupMember(altos), 0);
    // Removing a group that is no longer a member is an error, not a silent success.
    EXPECT_EQ(group->RemoveKyGroupMember(altos), kNotFound);
    EXPECT_EQ(group->RemoveChannelStripMember(processor_), 0);
    ASSERT_EQ(group->GetChannelStripMembers(strips), 0);
    EXPECT_EQ(strips, std::vector<KyCommon*>{&surface_});

    // Strips first, then groups, each in the order given.
    ASSERT_EQ(group->ReplaceMembers({&processor_}, {altos}), 0);
    // Before the replacement the strips were {surface} and the groups {tenors}; now they are
    // {processor} and {altos}, so both old lists are gone and nothing was merged.
    ASSERT_EQ(group->GetChannelStripMembers(strips), 0);
    EXPECT_EQ(strips, std::vector<KyCommon*>{&processor_});
    ASSERT_EQ(group->GetKyGroupMembers(members), 0);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].get(), altos.get());

    // The containing groups of a member; none for a non-member, the list emptied.
    std::vector<KyRefPtr<KyGroup>> containing;
    ASSERT_EQ(manager_->GetContainingGroups(processor_, containing), 0);
    ASSERT_EQ(containing.size(), 1u);
    EXPECT_EQ(containing[0].get(), group.get());
    // The surface left the group with the replacement above. The vector still holds one group from
    // the previous call, which the failing call has to drop.
    EXPECT_EQ(manager_->GetContainingGroups(surface_, containing), kNotFound);
    EXPECT_TRUE(containing.empty());
}

TEST_F(GroupWrapperTest, TheMasterAndTheActiveFlag)
{
    KyRefPtr<KyGroup> group = Made(u"Mains");
    // Starts at the opposite of the expected answer, since GetHasMaster reports through the
    // pointer and an unwritten flag would otherwise pass.
    bool flag = true;
    group->GetHasMaster(&flag);
    EXPECT_FALSE(flag);
    ASSERT_EQ(group->SetMaster(processor_), 0);
    void* master = nullptr;
    ASSERT_EQ(group->GetMaster(master), 0);
    // The master comes back as the client wrapper address that the Strip constructor gave the
    // library, not as a library handle.
    EXPECT_EQ(master, static_cast<void*>(static_cast<KyCommon*>(&processor_)));
    group->GetHasMaster(&flag);
    EXPECT_TRUE(flag);
    flag = false;
    manager_->IsMaster(processor_, &flag);
    EXPECT_TRUE(flag);
    manager_->IsMaster(surface_, &flag);
    EXPECT_FALSE(flag);

    group->RemoveMaster();
    group->GetHasMaster(&flag);
    EXPECT_FALSE(flag);
    // Any non-null address will do; it shows that the failed call writes null.
    master = &flag;
    EXPECT_EQ(group->GetMaster(master), kNotFound);
    EXPECT_EQ(master, nullptr);

    group->SetActive(true);
    group->GetActive(&flag);
    EXPECT_TRUE(flag);
    group->SetActive(false);
    group->GetActive(&flag);
    EXPECT_FALSE(flag);
}

TEST_F(GroupWrapperTest, ADeadGroupEmptiesItsStripListButLeavesItsGroupList)
{
    KyRefPtr<KyGroup> group = Made(u"Gone");
    KyRefPtr<KyGroup> inner = Made(u"Inner");
    ASSERT_EQ(group->AddChannelStripMember(processor_), 0);
    ASSERT_EQ(group->AddKyGroupMember(inner), 0);
    // Both lists are filled while the group is alive, because the difference below only shows with
    // old contents in them.
    std::vector<KyCommon*> strips;
    std::vector<KyRefPtr<KyGroup>> members;
    ASSERT_EQ(group->GetChannelStripMembers(strips), 0);
    ASSERT_EQ(group->GetKyGroupMembers(members), 0);
    ASSERT_EQ(manager_->DestroyGroup(group), 0);

    EXPECT_EQ(group->GetChannelStripMembers(strips), kDead);
    EXPECT_TRUE(strips.empty());
    // Unlike the strip list, this one keeps its old members on failure, so a caller has to look at
    // the status before using it.
    EXPECT_EQ(group->GetKyGroupMembers(members), kDead);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].get(), inner.get());
    tString name = u"unchanged";
    EXPECT_EQ(group->GetGroupName(name), kDead);
    // The name is overwritten with an empty text, whereas a wrapper with no library object leaves
    // it alone.
    EXPECT_EQ(name, u"");
}

TEST_F(GroupWrapperTest, WrappersWithoutALibraryObjectAnswer41AndTouchNothing)
{
    // Neither this group nor the manager below has a library handle. `other` comes from the live
    // manager, so the arguments are valid and the missing object is the only reason to refuse.
    KyGroup group;
    KyRelationshipManager manager(nullptr);
    KyRefPtr<KyGroup> other = Made(u"Other");
    tString name = u"unchanged";
    std::vector<KyCommon*> strips{&processor_};
    std::vector<KyRefPtr<KyGroup>> members{other};
    void* master = &name;
    KyRefPtr<KyGroup> held = other;

    EXPECT_EQ(group.SetGroupName(u"x"), kRazevWrapperNoObject);
    EXPECT_EQ(group.GetGroupName(name), kRazevWrapperNoObject);
    EXPECT_EQ(group.AddChannelStripMember(processor_), kRazevWrapperNoObject);
    EXPECT_EQ(group.AddKyGroupMember(other), kRazevWrapperNoObject);
    EXPECT_EQ(group.GetChannelStripMembers(strips), kRazevWrapperNoObject);
    EXPECT_EQ(group.GetKyGroupMembers(members), kRazevWrapperNoObject);
    EXPECT_EQ(group.GetMaster(master), kRazevWrapperNoObject);
    EXPECT_EQ(manager.CreateGroup(u"New", held), kRazevWrapperNoObject);
    EXPECT_EQ(manager.GetAllGroups(members), kRazevWrapperNoObject);
    bool flag = true;
    // With no object IsDead answers 0 and does not write the flag, so the flag means nothing in
    // that case. It stays true through the next two calls as well, as checked below.
    EXPECT_EQ(group.IsDead(&flag), 0);
    group.GetActive(&flag);
    manager.IsMaster(processor_, &flag);
    group.ClearAllMembers();
    EXPECT_TRUE(flag);
    EXPECT_EQ(name, u"unchanged");
    EXPECT_EQ(strips, std::vector<KyCommon*>{&processor_});
    EXPECT_EQ(members.size(), 1u);
    EXPECT_EQ(master, static_cast<void*>(&name));
    // Not even CreateGroup empties its reference here, in contrast to a failed lookup on a live
    // manager.
    EXPECT_EQ(held.get(), other.get());

    // A null group handed to a live wrapper is refused the same way.
    EXPECT_EQ(other->AddKyGroupMember(nullptr), kRazevWrapperNoObject);
    EXPECT_EQ(manager_->DestroyGroup(nullptr), kRazevWrapperNoObject);
}

}  // namespace
