// The node manager: one node per application identity, the focused node and
// the group slots, removal, and the node events held back by the clutch.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/commandsets/CRazevCommand.h"
#include "surfaceapp/node/src/CKySmartSwitchCommandAdapter.h"

#include "surfaceapp/node/tests/NodeTestFakes.h"

namespace {

using namespace NodeTest;

// These tests drive the node manager through a fixture that hands it fake application links and
// then read back its group slots, its node count and the events it raises. Each assigned link
// shares a state object with the test, which counts attach tries, unassign calls and destroyed
// links even after the node is gone. The fake sections write lines such as "Transport on" into a
// journal, and its order shows what was activated or released, and when. Removals, clutch calls
// and notifications run through OnWorker, which returns once the work is done, so the checks that
// follow need no waiting.
const CAppInfo kAppA = App("ws1", u"Alpha", 10, u"a-1");
const CAppInfo kAppB = App("ws1", u"Beta", 11);
const CAppInfo kAppC = App("ws2", u"Gamma", 12);

class NodeManagerTest : public ::testing::Test {
protected:
    NodeManagerTest() : fixture_(CNodeManagerSettings{FakeMakers(journal_, {CSectionKind::Transport}), "", nullptr}) {}

    CKyNodeManager& Manager() { return fixture_.Manager(); }
    // Each call makes a fresh state, so a second link for the same application is counted apart
    // from the first. The caller keeps the state to read its counters later.
    std::shared_ptr<AppNodeState> Assign(const CAppInfo& app)
    {
        auto state = std::make_shared<AppNodeState>();
        fixture_.Assign(app, state);
        return state;
    }

    // Must stay declared before the fixture: the constructor hands the journal to the section
    // makers, and members are destroyed in reverse order, so the journal outlives the manager that
    // writes to it.
    Journal journal_;
    ManagerFixture fixture_;
};

TEST_F(NodeManagerTest, AnIdentityThatDiffersOnlyInItsInstanceReusesTheNodeAndDropsTheNewLink)
{
    Assign(kAppA);
    CKyNodeQV2* first = fixture_.NodeOf(0);
    // Host, name and process number stay equal and only the instance changes, from a-1 to a-2,
    // which must not count as another application.
    CAppInfo again = kAppA;
    again.instance = u"a-2";
    const auto second = Assign(again);
    EXPECT_EQ(fixture_.NodeOf(0), first);
    EXPECT_EQ(Manager().NodeCount(), 1U);
    EXPECT_EQ(second->linksDestroyed.load(), 1);
    EXPECT_EQ(second->AttemptCount(), 0U) << "the attached node is not attached again";

    // Beta shares the host ws1 with Alpha but has another name and number, so it gets a node of
    // its own.
    Assign(kAppB);
    EXPECT_EQ(Manager().NodeCount(), 2U);
    EXPECT_NE(fixture_.NodeOf(0), first);
}

TEST_F(NodeManagerTest, ALockedGroupKeepsItsNodeWhenTheFocusMoves)
{
    Assign(kAppA);
    // An unlocked group follows the focus, so group 1 names Alpha's node here, and the lock then
    // pins that node.
    CKyNodeQV2* a = fixture_.NodeOf(1);
    EXPECT_EQ(Manager().LockSurfaceGroup(1), 0);
    Assign(kAppB);
    EXPECT_EQ(fixture_.NodeOf(1), a);
    EXPECT_EQ(fixture_.NodeOf(0), Manager().GetFocusedNode());
    EXPECT_NE(fixture_.NodeOf(0), a);
    Manager().UnlockSurfaceGroup(1, true);
    EXPECT_EQ(fixture_.NodeOf(1), Manager().GetFocusedNode());
}

TEST_F(NodeManagerTest, LockingWithoutAFocusedNodeFindsNothing)
{
    // A lock pins the focused node. With none there is nothing to pin, and the refused call must
    // not leave the group marked as locked.
    EXPECT_EQ(Manager().LockSurfaceGroup(0), CKyNodeManager::kNothingFound);
    EXPECT_FALSE(Manager().IsGroupLocked(0));
    EXPECT_FALSE(Manager().HasNodeForSurface(0));
}

// Removal through both operations leaves no slot naming a deleted node, the
// slots of locked groups included.
TEST_F(NodeManagerTest, RemovingANodeClearsEveryGroupSlotNamingIt)
{
    struct Case {
        const char* name;
        std::function<void(CKyNodeManager&)> remove;
    };
    // All three removals hit Alpha on ws1 and must spare Gamma on ws2, whether they go by identity
    // or by host name.
    const Case cases[] = {
        {"RemoveNode", [](CKyNodeManager& m) { m.RemoveNode(kAppA); }},
        {"RemoveNodesNamed", [](CKyNodeManager& m) { m.RemoveNodesNamed("ws1"); }},
        {"RemoveNodesOfHost", [](CKyNodeManager& m) { m.RemoveNodesOfHost(u"ws1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Assign(kAppA);
        // The order sets up the case: groups 0 and 1 are locked while Alpha has the focus, group 2
        // only after Gamma took it. Two locks then name the node to be removed and one names the
        // node that survives.
        Manager().LockSurfaceGroup(0);
        Manager().LockSurfaceGroup(1);
        Assign(kAppC);
        Manager().LockSurfaceGroup(2);
        CKyNodeQV2* c2 = fixture_.NodeOf(2);
        fixture_.OnWorker([&] { c.remove(Manager()); });
        EXPECT_FALSE(Manager().IsGroupLocked(0));
        EXPECT_FALSE(Manager().IsGroupLocked(1));
        EXPECT_EQ(fixture_.NodeOf(0), c2) << "group 0 follows the focused node";
        EXPECT_EQ(fixture_.NodeOf(1), c2);
        EXPECT_EQ(fixture_.NodeOf(2), c2) << "another node's lock stays";
        EXPECT_EQ(Manager().NodeCount(), 1U);
        // The three cases share one manager, so each one ends by clearing the nodes it made.
        fixture_.OnWorker([&] { Manager().ClearAll(true); });
    }
}

TEST_F(NodeManagerTest, RemovingTheFocusedNodeReloadsTheCommandSet)
{
    Journal journal;
    int reloads = 0;
    // The reload callback is a setting given at construction, so this test builds a manager of its
    // own instead of using the shared fixture.
    ManagerFixture fixture(CNodeManagerSettings{{}, "", [&reloads] { ++reloads; }});
    fixture.Assign(kAppA, std::make_shared<AppNodeState>());
    fixture.Assign(kAppB, std::make_shared<AppNodeState>());
    // Beta was assigned last and has the focus, so dropping Alpha must not reload anything.
    fixture.OnWorker([&] { fixture.Manager().RemoveNode(kAppA); });
    EXPECT_EQ(reloads, 0) << "not the focused node";
    fixture.OnWorker([&] { fixture.Manager().RemoveNode(kAppB); });
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(fixture.Manager().GetFocusedNode(), nullptr);
}

TEST_F(NodeManagerTest, TheClutchHoldsEventsBackAndTheLastEngageDeliversThemInOrderAfterActivation)
{
    // Assigned before the listeners connect, so events raised by the assignment itself do not
    // reach the journal.
    Assign(kAppA);
    auto connection = Manager().ConnectNodeEvents([this](int32_t group, int32_t code, int32_t a, int32_t b) {
        journal_.Add("event " + std::to_string(group) + " " + std::to_string(code) + " " + std::to_string(a) + " " +
                     std::to_string(b));
    });
    auto strips = Manager().ConnectStripEvents([this](int32_t strip, int32_t code, int32_t, int32_t b) {
        journal_.Add("strip " + std::to_string(strip) + " " + std::to_string(code) + " " + std::to_string(b));
    });
    fixture_.OnWorker([&] {
        // Disengaging counts: two calls bring the count to 2, the engage at the end of this block
        // lowers it to 1, and the events stay held until the second engage brings it to 0.
        Manager().DisengageClutch();
        Manager().DisengageClutch();
        Manager().Notify(-1, 66, 0, 0);
        // Raised second but expected last: held strip events are delivered after the held node
        // events, and order is kept among the node events.
        Manager().NotifyStrip(0, 6, 0, 512);
        Manager().Notify(0, 45, 1, 2);
        Manager().Notify(-1, 69, 0, 1);
        Manager().EngageClutch();
    });
    const auto held = journal_.Lines();
    EXPECT_EQ(std::count_if(held.begin(), held.end(), [](const std::string& l) { return l.rfind("event", 0) == 0; }),
              0);
    fixture_.OnWorker([&] { Manager().EngageClutch(); });
    std::vector<std::string> lines = journal_.Lines();
    // From the first disengage on: off and its controls let go by the
    // disengage, on by the engage.
    const auto off = std::find(lines.begin(), lines.end(), "Transport off");
    // Stops the test if the line is missing, because the next statement steps one past the found
    // position, which is not allowed at the end of the list.
    ASSERT_NE(off, lines.end());
    const std::vector<std::string> after(off + 1, lines.end());
    EXPECT_EQ(after, (std::vector<std::string>{"Transport release", "Transport on", "event -1 66 0 0", "event 0 45 1 2",
                                               "event -1 69 0 1", "strip 0 6 512"}));
    EXPECT_EQ(Manager().ClutchCount(), 0U);
    fixture_.OnWorker([&] { Manager().Notify(-1, 70, 0, 0); });
    EXPECT_EQ(journal_.Lines().back(), "event -1 70 0 0") << "engaged: delivered at once";
}

TEST_F(NodeManagerTest, TracedActionsOfSoftKeysReachAllGroupsWhileAnnouncing)
{
    // Needs no mutex: the listener appends while OnWorker is waited for, and the list is read only
    // after that.
    std::vector<std::array<int32_t, 4>> events;
    auto connection = Manager().ConnectNodeEvents([&events](int32_t group, int32_t code, int32_t a, int32_t b) {
        events.push_back({group, code, a, b});
    });
    fixture_.OnWorker([&] {
        // Section kind 3 with number 7 becomes event 53 carrying 7, and kind 14 with number 0
        // becomes event 85 carrying 0. Both go out with group -1.
        CCommandInternal::TraceAction(3, 7);
        CCommandInternal::TraceAction(14, 0);
        // A section kind without soft-key events.
        CCommandInternal::TraceAction(2, 7);
        CCommandInternal::SetAnnouncing(false);
        CCommandInternal::TraceAction(1, 5);
        // The switch is static and so shared by all internal commands. Left off, it would silence
        // the tests that run later in the same process.
        CCommandInternal::SetAnnouncing(true);
    });
    EXPECT_EQ(events, (std::vector<std::array<int32_t, 4>>{{-1, 53, 7, 0}, {-1, 85, 0, 0}}));
}

// A plain TEST without the class fixture, because the last check needs a moment at which no
// manager exists.
TEST(NodeManagerAdapterTest, ProtocolCommandsReadWhileTheManagerLivesGetSmartKeyAdapters)
{
    {
        Journal journal;
        ManagerFixture fixture(CNodeManagerSettings{FakeMakers(journal, {}), "", nullptr});
        const auto command = CRazevCommand::Make(4, 0, 3);
        // The cast gives null for a missing adapter as well as for one of another type, so this
        // checks both.
        EXPECT_NE(dynamic_cast<CKySmartSwitchCommandAdapter*>(command->GetAdapter()), nullptr);
    }
    // The arguments are the same as above, so only the manager's absence can account for the
    // missing adapter.
    EXPECT_EQ(CRazevCommand::Make(4, 0, 3)->GetAdapter(), nullptr);
}

TEST_F(NodeManagerTest, ClearAllRaisesOneEventUnlessQuietAndNotifyAfterTheManagerIsGoneDoesNothing)
{
    Assign(kAppA);
    Assign(kAppB);
    int changes = 0;
    auto connection = Manager().ConnectNodeEvents([&changes](int32_t group, int32_t code, int32_t, int32_t) {
        if (group == -1 && code == CKyNodeManager::kNodesChanged)
            ++changes;
    });
    // The quiet form drops only the manager's own closing event. The two nodes still report their
    // destruction, which makes 2.
    fixture_.OnWorker([&] { Manager().ClearAll(true); });
    const int byNodes = changes;  // each destroyed node reports itself
    EXPECT_EQ(byNodes, 2);
    Assign(kAppA);
    // Reset after the assignment, so events from attaching the new node do not enter the count.
    changes = 0;
    fixture_.OnWorker([&] { Manager().ClearAll(false); });
    EXPECT_EQ(changes, 2) << "one from the node, one from the manager";

    // The connection is still open here and is destroyed only at the end of the test, after the
    // manager it came from.
    fixture_.DestroyManager();
    EXPECT_EQ(CKyNodeManager::Instance(), nullptr);
    EXPECT_EQ(KyPublishedAppLock(), nullptr);
    CKyNodeManager::NotifyIfPresent(-1, 50, 0, 0);
}

TEST_F(NodeManagerTest, AnApplicationNodeThatUnregistersHasItsNodeRemovedOnce)
{
    const auto state = Assign(kAppA);
    CKyNodeQV2* node = fixture_.NodeOf(0);
    int32_t result = 0;
    // From a library thread, twice, both before the removal they post can
    // run: the library calls no node that is gone, and the removal runs on
    // the worker under the global application lock.
    {
        // Holding the global lock keeps the posted removal from running, so the second callback
        // still finds a living node.
        KyScopedLock held(KyGlobalAppLock());
        // The thread is joined while this one holds the global lock, so the callbacks must return
        // without taking it. One that waited for the lock would hang the test.
        std::thread([&] {
            node->OnCallback(tEVT(13), nullptr, nullptr, nullptr, result);
            node->OnCallback(tEVT(8), nullptr, nullptr, nullptr, result);
        }).join();
    }
    ASSERT_TRUE(WaitUntil([&] { return Manager().NodeCount() == 0; }));
    EXPECT_EQ(state->unassigned.load(), 0) << "an unregistered application is not asked to unassign";
    EXPECT_EQ(Manager().GetFocusedNode(), nullptr);
}

TEST_F(NodeManagerTest, ADestroyedNodeHasItsApplicationDropWhatWasAssignedToIt)
{
    const auto state = Assign(kAppA);
    fixture_.OnWorker([&] { Manager().RemoveNode(kAppA); });
    // Here the manager drops the node while the application is still there, so the application is
    // asked once to unassign, unlike after it unregistered by itself.
    EXPECT_EQ(state->unassigned.load(), 1);
    EXPECT_EQ(state->linksDestroyed.load(), 1);
}

TEST_F(NodeManagerTest, ReattachingAllNodesActivatesOnlyTheFocusedOneAndAttachesNothingTwice)
{
    const auto a = Assign(kAppA);
    const auto b = Assign(kAppB);
    int changes = 0;
    auto connection = Manager().ConnectNodeEvents([&changes](int32_t group, int32_t code, int32_t, int32_t) {
        if (group == 0 && code == CKyNodeManager::kNodesChanged)
            ++changes;
    });
    // Marks the journal's length, so that only lines written by the reattach are compared.
    const size_t before = journal_.Lines().size();
    fixture_.OnWorker([&] { Manager().ReattachAllNodes(false); });
    const auto lines = journal_.Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + ptrdiff_t(before), lines.end()),
              std::vector<std::string>{"Transport on"})
        << "one node, the focused one, is activated";
    // The one try of each node is the one made by its assignment. The reattach adds none.
    EXPECT_EQ(a->AttemptCount(), 1U);
    EXPECT_EQ(b->AttemptCount(), 1U);
    EXPECT_EQ(changes, 1);
}

// A focus change puts the application's node on the units at once: the
// node that had the focus goes off and lets go of its controls, the new one
// is attached and goes on,
// with no clutch engage needed.
TEST_F(NodeManagerTest, TheFocusedApplicationsNodeIsAttachedAndActivated)
{
    struct Case {
        const char* name;
        bool focusedBefore;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"the first focus", false, {"Transport on"}},
        {"the focus moves", true, {"Transport off", "Transport release", "Transport on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        ManagerFixture fixture(CNodeManagerSettings{FakeMakers(journal, {CSectionKind::Transport}), "", nullptr});
        if (c.focusedBefore)
            fixture.Assign(kAppA, std::make_shared<AppNodeState>());
        CKyNodeQV2* a = fixture.NodeOf(0);
        // Taken after the optional first assignment, so Alpha's own "Transport on" is not among
        // the compared lines.
        const size_t before = journal.Lines().size();
        const auto b = std::make_shared<AppNodeState>();
        // The manager takes ownership of the link, while the test keeps the shared state to count
        // the attach tries.
        fixture.OnWorker([&] { fixture.Manager().AssignFocusedLink(std::make_unique<FakeAppNode>(b), kAppB); });
        const auto lines = journal.Lines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + ptrdiff_t(before), lines.end()), c.lines);
        EXPECT_EQ(b->AttemptCount(), 1U);
        CKyNodeQV2* focused = nullptr;
        fixture.OnWorker([&] { focused = fixture.Manager().GetFocusedNode(); });
        ASSERT_NE(focused, nullptr);
        EXPECT_NE(focused, a) << "B's node has the focus";
        EXPECT_EQ(fixture.Manager().NodeCount(), c.focusedBefore ? 2U : 1U);
    }
}

TEST_F(NodeManagerTest, AFocusedNodeThatIsNotFoundChangesNothing)
{
    Assign(kAppA);
    CKyNodeQV2* a = fixture_.NodeOf(0);
    // Starts as true, so the false checked below can only come from the call.
    bool found = true;
    fixture_.OnWorker([&] { found = Manager().AssignFocusedNode(kAppB, "no such node"); });
    EXPECT_FALSE(found);
    EXPECT_EQ(Manager().GetFocusedNode(), a);
    EXPECT_EQ(Manager().NodeCount(), 1U);
}

}  // namespace
