// The group and relationship-manager wrappers when their exports cannot be
// bound (no library, or a library without them): the binding's status, and
// nothing written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/KyGroup.h"
#include "client/KyRelationshipManager.h"
#include "client/KyWrapperFactories.h"
#include "client/RazevExportBinding.h"
#include "client/tests/binding/BindingLibrary.h"

namespace {

using BindingTest::Library;

// A library object the calls would pass if they bound; never reached.
int g_object = 0;
// Non-null on purpose, so that a status seen in these tests cannot be put down to a missing
// handle. It points at a plain int, so it must never reach the real library.
void* const kObject = &g_object;

// The outputs every method may touch, preset to values no call produces.
struct Outputs {
    // Declared ahead of the members that point at it, since their initializers take its address
    // and members are destroyed in reverse order. Those pointers lead into this very object, so a
    // copied Outputs would still refer to the group of the original.
    KyGroup group{kObject};
    // Serves as the argument of the calls, while `group` is the marker inside the outputs. Keeping
    // them apart means an argument written into an output shows up as a change.
    KyGroup other{kObject};
    tString text = u"untouched";
    void* master = &g_object;
    std::vector<KyCommon*> strips{&group};
    KyRefPtr<KyGroup> held{&group};
    std::vector<KyRefPtr<KyGroup>> groups{KyRefPtr<KyGroup>(&group)};

    // Compares pointers by identity, so a fresh wrapper over the same library object would still
    // count as a change.
    void ExpectUntouched() const
    {
        EXPECT_EQ(text, u"untouched");
        EXPECT_EQ(master, static_cast<void*>(&g_object));
        // The const method sees `group` as const while the list holds non-const pointers; the cast
        // only serves the comparison and nothing is modified through it.
        EXPECT_EQ(strips, std::vector<KyCommon*>{const_cast<KyGroup*>(&group)});
        EXPECT_EQ(held.get(), &group);
        // Guards the index below. An ASSERT leaves only this helper, so the calling loop goes on
        // with its next case.
        ASSERT_EQ(groups.size(), 1U);
        EXPECT_EQ(groups[0].get(), &group);
    }
};

struct StatusCase {
    const char* name;
    // Every case is given the manager, the group and the outputs, and leaves unnamed those it does
    // not use, so that one loop can run the methods of both classes.
    std::function<tERR(KyRelationshipManager&, KyGroup&, Outputs&)> call;
};

using M = KyRelationshipManager;
using G = KyGroup;

std::vector<StatusCase> StatusMethods()
{
    // Methods that take a list are given one element, so that an early return for an empty list
    // could not be mistaken for the binding's answer. Setters go through the same output check as
    // getters, although they are handed none of the preset outputs.
    return {
        {"CreateGroup", [](M& m, G&, Outputs& o) { return m.CreateGroup(u"Drums", o.held); }},
        {"GetGroupByName", [](M& m, G&, Outputs& o) { return m.GetGroupByName(u"Drums", o.held); }},
        {"GetGroupByPersistenceID", [](M& m, G&, Outputs& o) { return m.GetGroupByPersistenceID(u"p", o.held); }},
        {"GetMastersChildGroup", [](M& m, G&, Outputs& o) { return m.GetMastersChildGroup(o.other, o.held); }},
        {"GetAllGroups", [](M& m, G&, Outputs& o) { return m.GetAllGroups(o.groups); }},
        {"GetContainingGroups", [](M& m, G&, Outputs& o) { return m.GetContainingGroups(o.other, o.groups); }},
        {"DestroyGroup", [](M& m, G&, Outputs& o) { return m.DestroyGroup(&o.other); }},
        {"DestroyAllGroups", [](M& m, G&, Outputs&) { return m.DestroyAllGroups(); }},
        {"RequestToPushGroupsToSurface", [](M& m, G&, Outputs&) { return m.RequestToPushGroupsToSurface(); }},
        {"SetGroupName", [](M&, G& g, Outputs&) { return g.SetGroupName(u"x"); }},
        {"GetGroupName", [](M&, G& g, Outputs& o) { return g.GetGroupName(o.text); }},
        {"SetSimplePersistenceID", [](M&, G& g, Outputs&) { return g.SetSimplePersistenceID(u"x"); }},
        {"GetSimplePersistenceID", [](M&, G& g, Outputs& o) { return g.GetSimplePersistenceID(o.text); }},
        {"SetMaster", [](M&, G& g, Outputs& o) { return g.SetMaster(o.other); }},
        {"GetMaster", [](M&, G& g, Outputs& o) { return g.GetMaster(o.master); }},
        {"AddChannelStripMember", [](M&, G& g, Outputs& o) { return g.AddChannelStripMember(o.other); }},
        {"RemoveChannelStripMember", [](M&, G& g, Outputs& o) { return g.RemoveChannelStripMember(o.other); }},
        {"AddChannelStripMembers", [](M&, G& g, Outputs& o) { return g.AddChannelStripMembers({&o.other}); }},
        {"GetChannelStripMembers", [](M&, G& g, Outputs& o) { return g.GetChannelStripMembers(o.strips); }},
        {"AddKyGroupMember", [](M&, G& g, Outputs& o) { return g.AddKyGroupMember(&o.other); }},
        {"RemoveKyGroupMember", [](M&, G& g, Outputs& o) { return g.RemoveKyGroupMember(&o.other); }},
        {"AddKyGroupMembers", [](M&, G& g, Outputs& o) { return g.AddKyGroupMembers({&o.other}); }},
        {"GetKyGroupMembers", [](M&, G& g, Outputs& o) { return g.GetKyGroupMembers(o.groups); }},
        {"ReplaceMembers", [](M&, G& g, Outputs& o) { return g.ReplaceMembers({&o.other}, {&o.other}); }},
    };
}

class GroupBindingTest : public ::testing::TestWithParam<Library> {};

TEST_P(GroupBindingTest, EveryMethodAnswersItsBindingFailureAndTouchesNothing)
{
    // Comes before any wrapper is built or called, so that everything below meets the chosen
    // library.
    BindingTest::UseLibrary(GetParam());
    const int32_t unbound = BindingTest::UnboundStatus(GetParam());
    KyRelationshipManager manager(kObject);
    KyGroup group(kObject);
    for (const StatusCase& c : StatusMethods()) {
        // Failures inside ExpectUntouched are reported at the helper's own lines; the trace adds
        // which method was being called.
        SCOPED_TRACE(c.name);
        // Built anew for each case, so a write by one method is not blamed on those after it.
        Outputs outputs;
        EXPECT_EQ(c.call(manager, group, outputs), unbound);
        outputs.ExpectUntouched();
    }

    // The flag and void methods: 0 or nothing, flags untouched.
    bool flag = true;
    // The 0 here does not mean that the group was found alive: it is also the answer when nothing
    // could be asked, and the flag is then left unset.
    EXPECT_EQ(group.IsDead(&flag), 0);
    group.GetActive(&flag);
    group.GetHasMaster(&flag);
    manager.IsMaster(group, &flag);
    // One check covers the four calls above. Since the flag started as true, any of them resetting
    // it to false would fail here.
    EXPECT_TRUE(flag);
    group.SetActive(1);
    group.RemoveMaster();
    group.ClearChannelStripMembers();
    group.ClearKyGroupMembers();
    group.ClearAllMembers();
    // Registration answers 0 even though it could not be carried out, so a caller cannot take 0 as
    // proof that the wrapper was recorded.
    EXPECT_EQ(KyGroup::SetClientWrapper(kObject, &group), 0);
    EXPECT_EQ(KyRelationshipManager::SetClientWrapper(kObject, &manager), 0);

    // A factory hands its wrapper out even when it cannot register it.
    KyGroup* made = nullptr;
    // The address of the local flag merely serves as a handle distinct from kObject. `made` starts
    // null, so the check below proves that the factory filled it in.
    EXPECT_EQ(WrapGroupHandle(&flag, made), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Handle(), static_cast<void*>(&flag));
    EXPECT_FALSE(made->Owned());
    // The factory leaves the wrapper to its caller. Owned() is false, so the wrapper does not
    // claim the handle, which here is a stack address.
    delete made;
}

INSTANTIATE_TEST_SUITE_P(WithoutExports, GroupBindingTest, ::testing::Values(Library::Absent, Library::Stub),
                         [](const ::testing::TestParamInfo<Library>& info) {
                             // Whatever is not Absent is named Stub. Adding a third library to the
                             // values needs a name of its own here, because GoogleTest rejects
                             // duplicate parameter names.
                             return info.param == Library::Absent ? std::string("Absent") : std::string("Stub");
                         });

}  // namespace
