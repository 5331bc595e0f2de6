// KyNode when its exports cannot be bound (no library, or a library without
// them), and a node wrapper whose library node was never made.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "client/KyKnobMapSet.h"
#include "client/KyNode.h"
#include "client/KyRelationshipManager.h"
#include "client/RazevExportBinding.h"
#include "client/tests/binding/BindingLibrary.h"

namespace {

using BindingTest::Library;

// The outputs every method may touch, preset to values no call produces.
struct Outputs {
    // The address of stale is the preset for data, handles and manager, so a write to one of those
    // outputs shows up as a changed pointer. A copied Outputs would still point at the stale of
    // its source and fail ExpectUntouched, which is why the record is handed around by reference.
    int stale = 0;
    void* data = &stale;
    uint32_t size = 77;
    tString text = u"untouched";
    std::vector<void*> handles{&stale};
    std::vector<tString> ids{u"kept"};
    std::vector<KyAttributePair> attributes{{u"k", u"v"}};
    // Built from a count, which gives one default-made element. GetKnobMapSet and CreateKnobMapSet
    // take it as their output through sets.front(), so the vector must not start empty.
    std::vector<KyRefPtr<KyKnobMapSet>> sets = std::vector<KyRefPtr<KyKnobMapSet>>(1);
    // The cast yields an address to compare and nothing more; no KyRelationshipManager lives
    // there, so it must not be dereferenced.
    KyRelationshipManager* manager = reinterpret_cast<KyRelationshipManager*>(&stale);
    float meter = 2.5F;
    uint32_t commandOut = 5;

    // In a const method &stale is a pointer to const int, hence the const_cast for handles and the
    // const in the manager's cast.
    void ExpectUntouched() const
    {
        EXPECT_EQ(data, &stale);
        EXPECT_EQ(size, 77U);
        EXPECT_EQ(text, u"untouched");
        EXPECT_EQ(handles, std::vector<void*>{const_cast<int*>(&stale)});
        EXPECT_EQ(ids, std::vector<tString>{u"kept"});
        // An ASSERT, because the next check reads attributes[0]. When it fails it returns from
        // this method, so the checks below it are skipped for that record.
        ASSERT_EQ(attributes.size(), 1U);
        EXPECT_EQ(attributes[0].first, u"k");
        EXPECT_EQ(sets.size(), 1U);
        EXPECT_EQ(manager, reinterpret_cast<const KyRelationshipManager*>(&stale));
        EXPECT_EQ(meter, 2.5F);
        EXPECT_EQ(commandOut, 5U);
    }
};

// The name labels a failure through SCOPED_TRACE. The call takes the node and the outputs as
// arguments and captures nothing, so one list serves unbound nodes and a node whose library
// arrived late.
struct StatusCase {
    const char* name;
    std::function<tERR(KyNode&, Outputs&)> call;
};

// Every status method of KyNode with arguments that would work on a live
// node; each must answer the binding's status (or 41) without touching its
// outputs.
std::vector<StatusCase> StatusMethods()
{
    return {
        {"RegisterProcessor", [](KyNode& n, Outputs&) { return n.RegisterProcessor(nullptr); }},
        {"UnregisterProcessor", [](KyNode& n, Outputs&) { return n.UnregisterProcessor(nullptr); }},
        {"UnregisterAllProcessors", [](KyNode& n, Outputs&) { return n.UnregisterAllProcessors(); }},
        {"RegisterSurface", [](KyNode& n, Outputs&) { return n.RegisterSurface(nullptr); }},
        {"UnregisterSurface", [](KyNode& n, Outputs&) { return n.UnregisterSurface(nullptr); }},
        {"UnregisterAllSurfaces", [](KyNode& n, Outputs&) { return n.UnregisterAllSurfaces(); }},
        {"GetContainedProcessors", [](KyNode& n, Outputs& o) { return n.GetContainedProcessors(o.handles); }},
        {"GetContainedSurfaces", [](KyNode& n, Outputs& o) { return n.GetContainedSurfaces(o.handles); }},
        {"SetPersistenceID", [](KyNode& n, Outputs&) { return n.SetPersistenceID(u"id"); }},
        {"SetSimpleFriendlyName", [](KyNode& n, Outputs&) { return n.SetSimpleFriendlyName(u"name"); }},
        {"SetUserVisibleName", [](KyNode& n, Outputs&) { return n.SetUserVisibleName(u"name"); }},
        {"SetProjectPersistenceIDString", [](KyNode& n, Outputs&) { return n.SetProjectPersistenceIDString(u"p"); }},
        {"GetProjectPersistenceIDString",
         [](KyNode& n, Outputs& o) { return n.GetProjectPersistenceIDString(o.text); }},
        {"GetSimpleFriendlyName", [](KyNode& n, Outputs& o) { return n.GetSimpleFriendlyName(o.text); }},
        {"SyncNode", [](KyNode& n, Outputs&) { return n.SyncNode(); }},
        {"Freeze", [](KyNode& n, Outputs&) { return n.Freeze(); }},
        {"Refresh", [](KyNode& n, Outputs&) { return n.Refresh(); }},
        {"Thaw", [](KyNode& n, Outputs&) { return n.Thaw(); }},
        {"RequestDataFromSurfaceNode",
         [](KyNode& n, Outputs& o) { return n.RequestDataFromSurfaceNode(o.data, o.size, 7); }},
        {"SendDataToSurfaceNode",
         [](KyNode& n, Outputs& o) { return n.SendDataToSurfaceNode(&o.stale, sizeof(o.stale), 7); }},
        {"SetAppsetForSurface",
         [](KyNode& n, Outputs&) {
             return n.SetAppsetForSurface({"class", nullptr}, u"/tmp/set");
         }},
        {"GetKnobMapSet", [](KyNode& n, Outputs& o) { return n.GetKnobMapSet(u"F", u"S", o.sets.front()); }},
        {"CreateKnobMapSet", [](KyNode& n, Outputs& o) { return n.CreateKnobMapSet(u"F", u"S", o.sets.front()); }},
        {"GetKnobMapSets", [](KyNode& n, Outputs& o) { return n.GetKnobMapSets(u"F", o.sets); }},
        {"DestroyKnobMapSet", [](KyNode& n, Outputs&) { return n.DestroyKnobMapSet(u"F", u"S"); }},
        {"GetKnobMapSetIDs", [](KyNode& n, Outputs& o) { return n.GetKnobMapSetIDs(u"F", o.ids); }},
        {"GetFunctionIDs", [](KyNode& n, Outputs& o) { return n.GetFunctionIDs(o.ids); }},
        {"GetRelationshipManager", [](KyNode& n, Outputs& o) { return n.GetRelationshipManager(o.manager); }},
        {"KyNodeCommand",
         [](KyNode& n, Outputs& o) { return n.KyNodeCommand(13, 0, 0, o.commandOut, nullptr, nullptr); }},
        {"RegisterOnCallback", [](KyNode& n, Outputs&) { return n.RegisterOnCallback(&NodeCallbackThunk); }},
        {"SetMeterInfo", [](KyNode& n, Outputs&) { return n.SetMeterInfo(1, 0.5F, 0.25F, 0); }},
        {"GetMeterInfo", [](KyNode& n, Outputs& o) { return n.GetMeterInfo(1, o.meter, o.meter, o.meter); }},
        {"BatchedMeterLockAndGetStagingBuffers",
         [](KyNode& n, Outputs& o) { return n.BatchedMeterLockAndGetStagingBuffers(o.handles, o.handles); }},
        {"BatchedMeterUnlock", [](KyNode& n, Outputs&) { return n.BatchedMeterUnlock(); }},
        {"SetFormatForMultipleMeters",
         [](KyNode& n, Outputs&) {
             return n.SetFormatForMultipleMeters({nullptr}, 1, {2, 3});
         }},
        {"ChangeVisibility", [](KyNode& n, Outputs&) { return n.ChangeVisibility({nullptr}, {}); }},
    };
}

// The flag and void methods: false or nothing, whatever the library.
void ExpectFlagsAnswerNothing(KyNode& node)
{
    // Runs in both tests, with the library missing, with the stub and with the real library in
    // place but no library node behind the wrapper. The answers expected are the same in all
    // three.
    EXPECT_FALSE(node.NodeIsFrozen());
    node.SurfaceDataHasChanged();
    node.BatchKnobMapSetRelatedChanges(1);
    // Setter and getter are static, so the node's missing handle plays no part here. True is
    // requested first, so that the false read back shows the request left no trace.
    KyNode::SetSupportDynamicChangeWhileAssigned(true);
    EXPECT_FALSE(KyNode::GetSupportDynamicChangeWhileAssigned());
}

class NodeBindingTest : public ::testing::TestWithParam<Library> {};

TEST_P(NodeBindingTest, EveryMethodAnswersItsBindingFailureAndTouchesNothing)
{
    // The library is chosen before the node is built, because the constructor already tries to
    // reach it: Handle() is expected to be null right afterwards.
    BindingTest::UseLibrary(GetParam());
    // 46 for Library::Absent and 47 for Library::Stub.
    const int32_t unbound = BindingTest::UnboundStatus(GetParam());
    KyNode node;
    EXPECT_EQ(node.Handle(), nullptr);
    for (const StatusCase& c : StatusMethods()) {
        SCOPED_TRACE(c.name);
        // New outputs for each case, so a write by one method is reported under its own name and
        // does not carry over into the next case.
        Outputs outputs;
        EXPECT_EQ(c.call(node, outputs), unbound);
        outputs.ExpectUntouched();
    }
    ExpectFlagsAnswerNothing(node);
    // The list methods of the 45 group answer 45 instead.
    Outputs outputs;
    EXPECT_EQ(node.GetAllAttributes(outputs.attributes), kRazevBindNoResult);
    outputs.ExpectUntouched();
}

// The lambda supplies the last part of the test name, so the runs end in Absent and Stub; without
// it GoogleTest would number them 0 and 1.
INSTANTIATE_TEST_SUITE_P(WithoutExports, NodeBindingTest, ::testing::Values(Library::Absent, Library::Stub),
                         [](const ::testing::TestParamInfo<Library>& info) {
                             return info.param == Library::Absent ? std::string("Absent") : std::string("Stub");
                         });

// A node made while the library was missing has no library node; once the
// library is in place its methods bind but never hand the library a null
// node (41), and a node made now works.
TEST(NodeBindingLateLibraryTest, NodeWithoutLibraryNodeAnswers41OnceTheLibraryIsThere)
{
    // The place where the missing library is looked for. The real one is copied there further
    // down, which is what turns the same process from unbound to bound.
    const std::string path = BindingTest::AbsentLibraryPath();
    BindingTest::UseLibrary(Library::Absent);
    KyNode early;
    ASSERT_EQ(early.Handle(), nullptr);
    // Freeze is called here and again in the loop below. The change from kRazevBindNoLibrary to
    // kRazevWrapperNoObject shows that a failed lookup is tried again and not remembered for good.
    EXPECT_EQ(early.Freeze(), kRazevBindNoLibrary);
    EXPECT_FALSE(early.NodeIsFrozen());

    // The copy must fall between the two nodes: early has to be made before it to lack a library
    // node, and late after it to get one.
    BindingTest::CopyRealLibraryTo(path);
    for (const StatusCase& c : StatusMethods()) {
        SCOPED_TRACE(c.name);
        Outputs outputs;
        EXPECT_EQ(c.call(early, outputs), kRazevWrapperNoObject);
        outputs.ExpectUntouched();
    }
    ExpectFlagsAnswerNothing(early);

    KyNode late;
    // An ASSERT, since the two checks after it are about a node that has a library node.
    ASSERT_NE(late.Handle(), nullptr);
    EXPECT_EQ(late.GetAttribute13(), 1);
    EXPECT_FALSE(late.NodeIsFrozen());
}

}  // namespace
