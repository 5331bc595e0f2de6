// Attaching a node to its application: the retries while the application is
// not ready, the command-set path, and the processor walk through the
// section makers.
#include <gtest/gtest.h>

#include <algorithm>

#include "surfaceapp/node/CUnitPersonalities.h"

#include "surfaceapp/node/tests/NodeTestFakes.h"

namespace {

using namespace NodeTest;
using std::chrono::milliseconds;

// These tests attach nodes to fake applications whose answers, texts and processors are scripted
// in a shared state, then check the tries made, the path handed over and the sections filled. An
// assignment makes the first try; a "frozen" answer has the retry timer post a further try to the
// worker, while another refusal ends the attach. A successful attach walks the processors in order
// and gives each to a free section of its kind. The fake sections record this in the journal,
// whose order the walk tests compare line by line.
const CAppInfo kApp = App("ws1", u"Mixer", 42);

class NodeAttachTest : public ::testing::Test {
protected:
    // Without section kinds there are no makers, so the plain attach tests watch only the link.
    // The walk tests pass their kinds in, and "/sets" is the folder the path test expects.
    explicit NodeAttachTest(std::vector<CSectionKind> kinds = {})
        : fixture_(CNodeManagerSettings{FakeMakers(journal_, kinds), "/sets", nullptr})
    {}

    bool Attached()
    {
        // Read on the worker, where the attach tries run, so the answer is never taken in the
        // middle of one. No focused node counts as not attached.
        bool attached = false;
        fixture_.OnWorker([&] {
            CKyNodeQV2* node = fixture_.Manager().GetFocusedNode();
            attached = node != nullptr && node->IsAttached();
        });
        return attached;
    }

    // Returns once every retry scheduled before this call has run to its end
    // on the worker: a call the retry timer runs one retry interval from now,
    // after every retry due sooner, that waits for the worker queue, behind
    // the tries those retries posted.
    bool AfterTheRetriesDueNow()
    {
        // Shared with the timer's callback, which may still run after the wait below has given up
        // and this function has returned.
        auto passed = std::make_shared<std::atomic<bool>>(false);
        fixture_.Manager().RetryTimer().Schedule(milliseconds(CKyNodeManager::kAttachRetryMs), [this, passed] {
            fixture_.OnWorker([] {});
            *passed = true;
        });
        return WaitUntil([&] { return passed->load(); });
    }

    Journal journal_;
    ManagerFixture fixture_;
};

TEST_F(NodeAttachTest, AnApplicationNotReadyIsTriedEvery500MsWithoutHoldingTheWorkerOrTheGlobalLock)
{
    auto state = std::make_shared<AppNodeState>();
    // Three scripted refusals, after which the fake accepts: the tries are refused, refused,
    // refused, attached, which gives the four attempts checked below.
    state->attachAnswers = {kERR_AttachWhileFrozen, kERR_AttachWhileFrozen, kERR_AttachWhileFrozen};
    fixture_.Assign(kApp, state);
    EXPECT_FALSE(Attached());

    // Between the tries the worker runs other commands and the lock is free.
    ASSERT_TRUE(WaitUntil([&] { return state->AttemptCount() >= 2; }));
    int ran = 0;
    fixture_.OnWorker([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    bool free = false;
    // Tried from a separate thread that holds nothing, and with TryLock, so a lock held elsewhere
    // gives false instead of blocking the test.
    std::thread([&] {
        KyLock& lock = KyGlobalAppLock();
        if (lock.TryLock()) {
            free = true;
            lock.Unlock();
        }
    }).join();
    EXPECT_TRUE(free);

    ASSERT_TRUE(WaitUntil([&] { return Attached(); }));
    // The link records its tries from another thread, so the list is read under the state's mutex.
    std::lock_guard<std::mutex> held(state->mutex);
    ASSERT_EQ(state->attempts.size(), 4U) << "attached on the fourth try";
    // The least interval between tries (a lower bound, which a loaded
    // machine only lengthens): the application is not asked again at once.
    for (size_t i = 1; i < state->attempts.size(); ++i)
        EXPECT_GE(state->attempts[i] - state->attempts[i - 1], milliseconds(450)) << "try " << i;
}

TEST_F(NodeAttachTest, RetriesEndWhenTheNodeLeaves)
{
    auto state = std::make_shared<AppNodeState>();
    state->refuseForever = true;
    fixture_.Assign(kApp, state);
    // Waiting for a second try proves that the retry cycle is running before the node is taken
    // away.
    ASSERT_TRUE(WaitUntil([&] { return state->AttemptCount() >= 2; }));
    fixture_.OnWorker([&] { fixture_.Manager().RemoveNode(kApp); });
    // Read once the removal has finished on the worker. A retry may still be scheduled, but when
    // it fires it must find the node gone and ask nothing.
    const size_t tries = state->AttemptCount();
    ASSERT_TRUE(AfterTheRetriesDueNow());
    EXPECT_EQ(state->AttemptCount(), tries);
}

TEST_F(NodeAttachTest, RetriesEndWhenTheStopBegins)
{
    auto state = std::make_shared<AppNodeState>();
    state->refuseForever = true;
    fixture_.Assign(kApp, state);
    ASSERT_TRUE(WaitUntil([&] { return state->AttemptCount() >= 2; }));
    fixture_.DestroyManager();
    const size_t tries = state->AttemptCount();
    // The retry timer went with the manager, its thread joined: what its
    // last retries posted is all that can still come, behind this.
    fixture_.OnWorker([] {});
    EXPECT_EQ(state->AttemptCount(), tries);
    // The link is destroyed once, although no attach ever succeeded.
    EXPECT_EQ(state->linksDestroyed.load(), 1);
}

TEST_F(NodeAttachTest, AnotherRefusalEndsTheAttachWithoutRetry)
{
    auto state = std::make_shared<AppNodeState>();
    // Only one refusal is scripted and the fake would accept the next try, so a wrong retry would
    // show both as a second attempt and as an attached node.
    state->attachAnswers = {kERR_AttachRefused};
    fixture_.Assign(kApp, state);
    ASSERT_TRUE(WaitUntil([&] { return state->AttemptCount() >= 1; }));
    ASSERT_TRUE(AfterTheRetriesDueNow());
    EXPECT_EQ(state->AttemptCount(), 1U);
    EXPECT_FALSE(Attached());
}

// A network application name never leads the command-set path out of its folder.
TEST_F(NodeAttachTest, TheCommandSetPathStaysInItsFolder)
{
    // Slashes and backslashes become underscores while dots stay: the three slashes of
    // "../../etc/passwd" give ".._.._etc_passwd", a single file name. For the same reason ".."
    // ends as the harmless looking name "...xml". The sharp s is expected as the UTF-8 bytes C3
    // 9F, and that literal is split because the "e" after it would be read as part of the hex
    // escape.
    const struct {
        std::u16string application;
        std::string path;
    } cases[] = {
        {u"Mixer", "/sets/Mixer.xml"},
        {u"../../etc/passwd", "/sets/.._.._etc_passwd.xml"},
        {u"..", "/sets/...xml"},
        {u"sub/Mixer", "/sets/sub_Mixer.xml"},
        {u"a\\b", "/sets/a_b.xml"},
        {u"", "/sets/.xml"},
        {u"Mi\u00dfer",
         "/sets/Mi\xc3\x9f"
         "er.xml"},
    };
    // Each case gets its own process number, from 100 up, and so a node and an attach of its own.
    uint64_t pid = 100;
    for (const auto& c : cases) {
        auto state = std::make_shared<AppNodeState>();
        fixture_.Assign(App("ws1", c.application, pid++), state);
        // Released at the end of each turn, before the next assignment starts.
        std::lock_guard<std::mutex> held(state->mutex);
        ASSERT_EQ(state->paths.size(), 1U);
        EXPECT_EQ(state->paths[0], c.path) << std::string(c.application.begin(), c.application.end());
    }
}

TEST_F(NodeAttachTest, TheAttachReadsTheApplicationsFamilyFromItsNode)
{
    auto state = std::make_shared<AppNodeState>();
    // The application's name, "Editor", says nothing of the family, so the family must come from
    // this text read through the link.
    state->kindText = u"Lumenar Studio";
    fixture_.Assign(App("ws1", u"Editor", 42, u"9.4.1"), state);
    ASSERT_TRUE(WaitUntil([&] { return Attached(); }));
    CAppKind kind;
    fixture_.OnWorker([&] { kind = fixture_.Manager().GetFocusedNode()->AppKind(); });
    EXPECT_EQ(kind.family, CAppKind::Family::Lumenar);
    EXPECT_EQ(kind.versionClass, 2);
}

class NodeWalkTest : public NodeAttachTest {
protected:
    NodeWalkTest()
        : NodeAttachTest(
              {CSectionKind::ChannelStrip, CSectionKind::EditControl, CSectionKind::Transport, CSectionKind::Marker})
    {}
};

TEST_F(NodeWalkTest, ProcessorsGoToTheSectionsOfTheirKindAndKindsWithoutAMakerAreSkipped)
{
    auto state = std::make_shared<AppNodeState>();
    auto hidden = Processor(0, u"Hidden");
    // A strip with this value set is still attached and listed, but left out of the visible
    // strips.
    hidden->ints[76] = 1;
    auto unlabelled = Processor(0, u"Bare");
    // Without this text the strip is skipped altogether, neither attached nor listed.
    unlabelled->texts.erase(44);
    auto second = Processor(0, u"Strip B");
    // This value sets the order of the visible strips: Strip B has 1 and Strip A has 2, so B comes
    // first although A is found first.
    second->ints[47] = 1;
    auto first = Processor(0, u"Strip A");
    first->ints[47] = 2;
    auto rightSide = Processor(1, u"Right");
    rightSide->ints[55] = 1;
    // There are two edit sections and one transport section, so Edit 1 and Edit 2 find a place
    // while Edit 3 and Transport 2 are passed over. Monitor has no maker and is skipped without
    // ending the walk.
    state->processors = {Processor(2, u"Monitor"),
                         first,
                         Processor(1, u"Edit 1"),
                         Processor(1, u"Edit 2"),
                         Processor(1, u"Edit 3"),
                         unlabelled,
                         second,
                         Processor(5, u"Transport"),
                         hidden,
                         Processor(5, u"Transport 2")};
    fixture_.Assign(kApp, state);

    const auto lines = journal_.Lines();
    EXPECT_EQ(lines,
              (std::vector<std::string>{"FaderChannelStrip attach Strip A", "Edit Controller attach Edit 1",
                                        "Right Edit Controller attach Edit 2", "FaderChannelStrip attach Strip B",
                                        "Transport attach Transport", "FaderChannelStrip attach Hidden",
                                        // Nothing is selected: the first strip selects itself.
                                        "FaderChannelStrip select"}));
    fixture_.OnWorker([&] {
        CKyNodeQV2* node = fixture_.Manager().GetFocusedNode();
        // An ASSERT inside the lambda leaves only the lambda, not the test, which is enough to
        // keep the lines below from using a null node.
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->IsAttached());
        ASSERT_EQ(node->Strips().size(), 3U);
        EXPECT_EQ(node->Strips()[0]->name, u"Strip A") << "in the order found, the unlabelled one left out";
        EXPECT_EQ(node->Strips()[1]->name, u"Strip B");
        EXPECT_EQ(node->Strips()[2]->name, u"Hidden");
        ASSERT_EQ(node->VisibleStrips().size(), 2U);
        EXPECT_EQ(node->VisibleStrips()[0]->name, u"Strip B") << "sorted by order number";
        EXPECT_EQ(node->VisibleStrips()[1]->name, u"Strip A");
        EXPECT_EQ(node->FindSection("Monitor"), nullptr) << "no maker, no section";
        // No processor of this kind was given, so the section exists because of its maker alone.
        EXPECT_NE(node->FindSection("Markers"), nullptr);
    });
}

TEST_F(NodeWalkTest, AnEditControllerOnTheRightGoesOnlyToTheRightSection)
{
    auto state = std::make_shared<AppNodeState>();
    auto right = Processor(1, u"Right");
    right->ints[55] = 1;
    auto left = Processor(1, u"Left");
    left->ints[55] = 0;
    auto late = Processor(1, u"Late");
    late->ints[55] = 0;
    // The right controller comes first yet must leave the ordinary section free for Left. Late
    // then finds no free section and attaches nowhere.
    state->processors = {right, left, late};
    fixture_.Assign(kApp, state);
    EXPECT_EQ(journal_.Lines(),
              (std::vector<std::string>{"Right Edit Controller attach Right", "Edit Controller attach Left"}));
}

// A unit personality that writes "personality deactivated" into the journal
// when it is told that the node goes away.
class DeactivatedPersonality : public CUnitPersonality {
public:
    // Keeps a reference only, so the personality must be unregistered before the journal is
    // destroyed.
    explicit DeactivatedPersonality(Journal& journal) : journal_(journal) {}
    uint32_t UnitType() const override { return 2; }
    int32_t BankSize() const override { return 8; }
    void OnNodeDeactivated() override { journal_.Add("personality deactivated"); }

private:
    Journal& journal_;
};

TEST_F(NodeWalkTest, ActivationMakesTheServedSectionsLiveAndDeactivationLeavesALockedGroupAlone)
{
    const auto personality = std::make_shared<DeactivatedPersonality>(journal_);
    // The registry is static and outlives this test's fixture, which is why the test ends by
    // unregistering.
    CUnitPersonalities::Register(personality);
    auto state = std::make_shared<AppNodeState>();
    state->processors = {Processor(0, u"Strip A")};
    fixture_.Assign(kApp, state);
    fixture_.OnWorker([&] {
        CKyNodeQV2* node = fixture_.Manager().GetFocusedNode();
        node->Activate();
        // Locks group 2 to the node about to be deactivated, so that its sections can be told
        // apart from those of the unlocked groups.
        fixture_.Manager().LockSurfaceGroup(2);
    });
    const size_t before = journal_.Lines().size();
    fixture_.OnWorker([&] { fixture_.Manager().GetFocusedNode()->Deactivate(false); });
    auto lines = journal_.Lines();
    std::vector<std::string> deactivation(lines.begin() + ptrdiff_t(before), lines.end());
    EXPECT_EQ(deactivation,
              (std::vector<std::string>{"personality deactivated", "Marker off", "Marker release",
                                        "FaderChannelStrip off", "FaderChannelStrip release", "FaderChannelStrip off"}))
        << "the transport and edit sections of the locked group 2 stay live and hold their controls";
    const size_t forced = journal_.Lines().size();
    // Forcing switches the sections of the locked group off too, yet their controls are not
    // released. The personality is told once more, which gives one new line after the mark.
    fixture_.OnWorker([&] { fixture_.Manager().GetFocusedNode()->Deactivate(true); });
    lines = journal_.Lines();
    std::vector<std::string> all(lines.begin() + ptrdiff_t(forced), lines.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "Transport off"), all.end());
    EXPECT_EQ(std::count(all.begin(), all.end(), "Transport release"), 0) << "its group is still locked";
    EXPECT_EQ(std::count(all.begin(), all.end(), "personality deactivated"), 1);
    CUnitPersonalities::Unregister(personality.get());
}

}  // namespace
