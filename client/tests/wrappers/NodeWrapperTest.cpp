// KyNode with the library running in this process: its own library node,
// data requests, node commands, knob-map sets, the relationship manager, and
// what the library's reference count does to nodes and processors (also
// through KyRefPtr).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "client/KyClientText.h"
#include "client/KyKnobMapSet.h"
#include "client/KyNode.h"
#include "client/KyProcessor.h"
#include "client/KyRefPtr.h"
#include "client/KyRelationshipManager.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"
#include "client/RazevManager.h"

namespace {

// What the library answers for a knob-map set id it does not have.
constexpr tERR kNoSuchSet = 20;

// A node whose library node may die under it (through its reference count):
// the test then clears the handle so that the wrapper leaves the dead node
// alone.
class ForgettableNode : public KyNode {
public:
    void ForgetLibraryNode() { handle = nullptr; }
};

// The deleter callback for the length of one test: records what the library
// discards, then frees it as the wrapper library does. The library's
// deleter goes back in place at the end.
class RecordingDeleter {
public:
    RecordingDeleter()
    {
        Deleted().clear();
        EXPECT_EQ(RazevManager::registerDeleterCallback(&Record), 0);
    }
    ~RecordingDeleter() { RazevManager::registerDeleterCallback(&OnLibraryObjectDeleted); }
    RecordingDeleter(const RecordingDeleter&) = delete;
    RecordingDeleter& operator=(const RecordingDeleter&) = delete;

    static bool Saw(const void* wrapper, int32_t kind)
    {
        std::lock_guard<std::mutex> hold(Lock());
        for (const auto& [w, k] : Deleted())
            if (w == wrapper && k == kind)
                return true;
        return false;
    }

private:
    static void Record(void* wrapper, int32_t kind)
    {
        {
            std::lock_guard<std::mutex> hold(Lock());
            Deleted().emplace_back(wrapper, kind);
        }
        OnLibraryObjectDeleted(wrapper, kind);
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::pair<void*, int32_t>>& Deleted()
    {
        static std::vector<std::pair<void*, int32_t>> deleted;
        return deleted;
    }
};

class NodeWrapperTest : public ::testing::Test {
protected:
    // Factory-made wrappers are freed when the library discards their objects.
    void SetUp() override { ASSERT_EQ(RazevManager::registerDeleterCallback(&OnLibraryObjectDeleted), 0); }
};

TEST_F(NodeWrapperTest, ConstructorMakesALibraryNodeOfItsOwn)
{
    KyNode node;
    ASSERT_NE(node.Handle(), nullptr);
    EXPECT_TRUE(node.Owned());
    EXPECT_EQ(node.GetAttribute13(), 1);
    EXPECT_EQ(node.SetSimpleFriendlyName(u"Console Ü"), 0);
    tString name = u"stale";
    EXPECT_EQ(node.GetSimpleFriendlyName(name), 0);
    EXPECT_EQ(name, u"Console Ü");
    EXPECT_FALSE(node.NodeIsFrozen());
    // Two nodes are two library nodes.
    KyNode other;
    EXPECT_NE(other.Handle(), node.Handle());
}

TEST_F(NodeWrapperTest, FreezeAndThawReachTheLibraryNode)
{
    KyNode node;
    EXPECT_EQ(node.Freeze(), 0);
    EXPECT_TRUE(node.NodeIsFrozen());
    EXPECT_EQ(node.Thaw(), 0);
    EXPECT_FALSE(node.NodeIsFrozen());
}

TEST_F(NodeWrapperTest, RegisteredProcessorsAreListedByTheirLibraryObjects)
{
    KyNode node;
    KyProcessor processor;
    ASSERT_NE(processor.Handle(), nullptr);
    int stale = 0;
    std::vector<void*> listed{&stale, &stale};
    ASSERT_EQ(node.RegisterProcessor(&processor), 0);
    EXPECT_EQ(node.GetContainedProcessors(listed), 0);
    EXPECT_EQ(listed, std::vector<void*>{processor.Handle()});
    EXPECT_EQ(node.UnregisterProcessor(&processor), 0);
    EXPECT_EQ(node.GetContainedProcessors(listed), 0);
    EXPECT_TRUE(listed.empty());
}

TEST_F(NodeWrapperTest, RequestWithoutASurfaceNeverHandsBackTheCallersPointer)
{
    KyNode node;
    int32_t stale = 0;
    void* data = &stale;
    uint32_t size = 99;
    node.RequestDataFromSurfaceNode(data, size, 7);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0U);
}

TEST_F(NodeWrapperTest, NodeCommandsConvertOrRefuseTheirPayload)
{
    KyNode node;
    const tString peer = u"no such peer";
    // The test-event command writes its two values into the block it is given.
    int32_t block[2] = {0, 0};
    struct Case {
        const char* name;
        uint32_t code;
        void* payload;
        tERR expected;
        uint32_t outAfter;  // what c holds after the call (preset 5)
    };
    const Case cases[] = {
        {"text command without its text", 0, nullptr, kRazevBindNoResult, 5},
        {"table command without its table", 1, nullptr, kRazevBindNoResult, 5},
        {"text command with a text", 0, const_cast<char16_t*>(peer.c_str()), 0, 5},
        // Any other code passes the payload as it is, null included.
        {"test event without a block", 13, nullptr, 0, 5},
        {"test event with a block", 13, block, 0, 5},
        // The command that clears the value behind c.
        {"clear result", 1002, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t out = 5;
        EXPECT_EQ(node.KyNodeCommand(c.code, 3, 4, out, c.payload, nullptr), c.expected);
        EXPECT_EQ(out, c.outAfter);
    }
    EXPECT_EQ(block[0], 3);
    EXPECT_EQ(block[1], 4);
}

TEST_F(NodeWrapperTest, KnobMapSetsComeBackAsTheSameWrappers)
{
    KyNode node;
    KyRefPtr<KyKnobMapSet> made;
    ASSERT_EQ(node.CreateKnobMapSet(u"F1", u"S1", made), 0);
    ASSERT_TRUE(made);
    EXPECT_NE(made->Handle(), nullptr);
    EXPECT_FALSE(made->Owned());

    KyRefPtr<KyKnobMapSet> found;
    EXPECT_EQ(node.GetKnobMapSet(u"F1", u"S1", found), 0);
    EXPECT_EQ(found.get(), made.get());

    // A second set that the library makes without a client wrapper.
    {
        KyTextArgument function(tString(u"F1"));
        KyTextArgument id(tString(u"S2"));
        void* wrapper = nullptr;
        void* set = nullptr;
        ASSERT_EQ(RazevExports::KyNodeCreateKnobMapSet(node.Handle(), function.record(), id.record(), &wrapper, &set),
                  0);
        ASSERT_EQ(wrapper, nullptr);
        ASSERT_NE(set, nullptr);
    }

    std::vector<KyRefPtr<KyKnobMapSet>> sets;
    ::testing::internal::CaptureStdout();
    const tERR listed = node.GetKnobMapSets(u"F1", sets);
    std::fflush(stdout);
    const std::string diagnostics = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(listed, 0);
    ASSERT_EQ(sets.size(), 2U);
    EXPECT_EQ(sets[0].get(), made.get());
    ASSERT_TRUE(sets[1]);
    EXPECT_NE(sets[1].get(), made.get());
    // Only the set that already had its wrapper is reported.
    EXPECT_NE(diagnostics.find("GetKnobMapSetsHelper():  0/2:"), std::string::npos) << diagnostics;
    EXPECT_EQ(diagnostics.find("1/2:"), std::string::npos) << diagnostics;

    std::vector<KyRefPtr<KyKnobMapSet>> again;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(node.GetKnobMapSets(u"F1", again), 0);
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(again.size(), 2U);
    EXPECT_EQ(again[1].get(), sets[1].get());

    // An unknown function id leaves the list as it was.
    EXPECT_EQ(node.GetKnobMapSets(u"F9", again), kNoSuchSet);
    EXPECT_EQ(again.size(), 2U);

    std::vector<tString> ids(5, u"old");
    EXPECT_EQ(node.GetFunctionIDs(ids), 0);
    EXPECT_EQ(ids, std::vector<tString>{u"F1"});
    EXPECT_EQ(node.GetKnobMapSetIDs(u"F1", ids), 0);
    EXPECT_EQ(ids, (std::vector<tString>{u"S1", u"S2"}));

    // A set not found releases the one the pointer held.
    EXPECT_EQ(node.GetKnobMapSet(u"F1", u"none", found), kNoSuchSet);
    EXPECT_FALSE(found);

    EXPECT_EQ(node.DestroyKnobMapSet(u"F1", u"S2"), 0);
    EXPECT_EQ(node.GetKnobMapSetIDs(u"F1", ids), 0);
    EXPECT_EQ(ids, std::vector<tString>{u"S1"});
}

TEST_F(NodeWrapperTest, RelationshipManagerIsWrappedOnce)
{
    KyNode node;
    KyRelationshipManager* first = nullptr;
    ASSERT_EQ(node.GetRelationshipManager(first), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->Handle(), nullptr);
    KyRelationshipManager* second = nullptr;
    ASSERT_EQ(node.GetRelationshipManager(second), 0);
    EXPECT_EQ(second, first);
}

// Whether the library node behind `node` is still alive, told by its
// relationship manager: the library hands the manager's wrapper to the
// deleter when the node goes.
class NodeLifeProbe {
public:
    explicit NodeLifeProbe(KyNode& node)
    {
        EXPECT_EQ(node.GetRelationshipManager(manager_), 0);
        EXPECT_NE(manager_, nullptr);
    }
    bool Alive() const { return !RecordingDeleter::Saw(manager_, 3); }

private:
    KyRelationshipManager* manager_ = nullptr;
};

TEST_F(NodeWrapperTest, NodeRetainedOnceDiesOnItsFirstRelease)
{
    RecordingDeleter deleter;
    auto node = std::make_unique<ForgettableNode>();
    const NodeLifeProbe probe(*node);
    EXPECT_EQ(node->retain(), 0);
    EXPECT_TRUE(probe.Alive());
    EXPECT_EQ(node->release(), 0);
    EXPECT_FALSE(probe.Alive());
    node->ForgetLibraryNode();
}

TEST_F(NodeWrapperTest, ProcessorSurvivesAnyNumberOfReleases)
{
    KyProcessor processor;
    ASSERT_NE(processor.Handle(), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(processor.retain(), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(processor.release(), 0);
    EXPECT_EQ(processor.GetAttribute13(), 2);
}

// KyRefPtr over a node: every step that must keep the library node alive,
// then the step that drops the last reference.
TEST_F(NodeWrapperTest, RefPtrHoldsOneReferencePerPointer)
{
    struct Case {
        const char* name;
        // Takes references on the node, checks it is alive, drops them all.
        std::function<void(KyNode* node, const NodeLifeProbe& probe)> run;
    };
    const Case cases[] = {
        {"a copy keeps the node after the original is dropped",
         [](KyNode* node, const NodeLifeProbe& probe) {
             KyRefPtr<KyNode> original(node);
             KyRefPtr<KyNode> copy(original);
             original = nullptr;
             EXPECT_TRUE(probe.Alive());
             copy = nullptr;
         }},
        {"assigning the pointer its own node retains before it releases",
         [](KyNode* node, const NodeLifeProbe& probe) {
             KyRefPtr<KyNode> held(node);
             held = held.get();
             const KyRefPtr<KyNode>& same = held;
             held = same;
             EXPECT_TRUE(probe.Alive());
         }},
        {"a move hands the reference over without taking another",
         [](KyNode* node, const NodeLifeProbe& probe) {
             KyRefPtr<KyNode> from(node);
             KyRefPtr<KyNode> to(std::move(from));
             EXPECT_FALSE(from);
             EXPECT_TRUE(probe.Alive());
         }},
        {"a list releases each element it drops",
         [](KyNode* node, const NodeLifeProbe& probe) {
             std::vector<KyRefPtr<KyNode>> list;
             list.emplace_back(node);
             list.push_back(list.front());
             list.pop_back();
             EXPECT_TRUE(probe.Alive());
             list.clear();
         }},
        {"a pointer given another wrapper releases the first",
         [](KyNode* node, const NodeLifeProbe& probe) {
             ForgettableNode other;
             KyRefPtr<KyNode> held(node);
             EXPECT_TRUE(probe.Alive());
             held = &other;
             EXPECT_FALSE(probe.Alive());
             // The pointer's release takes the other node with it.
             held = nullptr;
             other.ForgetLibraryNode();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDeleter deleter;
        auto node = std::make_unique<ForgettableNode>();
        {
            const NodeLifeProbe probe(*node);
            c.run(node.get(), probe);
            EXPECT_FALSE(probe.Alive());
        }
        node->ForgetLibraryNode();
    }
}

}  // namespace
