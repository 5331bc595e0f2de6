// Freeze, thaw and resynchronisation: a freeze request is answered without
// waiting; a thaw after changes walks the processors again, keeping the
// strips still there and replacing or removing the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "surfaceapp/node/CNodeLayouts.h"
#include "surfaceapp/node/tests/GlobalLockHeldElsewhere.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"

namespace {

using namespace NodeTest;

// Changes the fake application's processor list behind the node's back, raises callbacks from
// another thread and compares what the node holds before and after. Strips are compared by name
// and by section address, which tells a kept strip from a rebuilt one. The tests read results as
// soon as IsFrozen turns false, so the walk has to be finished by then. The derived marker fixture
// adds a marker processor and judges the outcome by the journal's attach lines, the count of
// layout reads and the node events.
const CAppInfo kApp = App("ws1", u"Mixer", 42);
constexpr tEVT kFreeze = tEVT(4);
constexpr tEVT kThaw = tEVT(6);
constexpr tEVT kProcessorGone = tEVT(14);

class NodeResyncTest : public ::testing::Test {
protected:
    // journal_ is declared before fixture_ because it is already used to build the fixture here.
    // The processors are set before Assign, so the node finds them on its first walk.
    explicit NodeResyncTest(std::vector<std::shared_ptr<FakeProcessor>> processors = {Processor(0, u"A"),
                                                                                      Processor(0, u"B")})
        : fixture_(CNodeManagerSettings{FakeMakers(journal_, {CSectionKind::ChannelStrip, CSectionKind::Marker}), "",
                                        nullptr})
    {
        state_->processors = std::move(processors);
        fixture_.Assign(kApp, state_);
        fixture_.OnWorker([&] { node_ = fixture_.Manager().GetFocusedNode(); });
    }

    // The names of the node's strips and their sections, on the worker.
    std::vector<std::pair<std::u16string, const CNodeSection*>> Strips()
    {
        std::vector<std::pair<std::u16string, const CNodeSection*>> strips;
        fixture_.OnWorker([&] {
            for (const auto& strip : node_->Strips())
                strips.emplace_back(strip->name, strip->section.get());
        });
        return strips;
    }

    // Raises the events on a thread of their own, as the library does.
    int32_t Raise(std::initializer_list<tEVT> events) { return RaiseOnLibraryThread(*node_, events); }

    Journal journal_;
    std::shared_ptr<AppNodeState> state_ = std::make_shared<AppNodeState>();
    ManagerFixture fixture_;
    CKyNodeQV2* node_ = nullptr;
};

TEST_F(NodeResyncTest, AThawAfterAProcessorLeftRemovesItsStripAndAddsTheNewOne)
{
    const auto before = Strips();
    ASSERT_EQ(before.size(), 2U);
    state_->processors = {Processor(0, u"A"), Processor(0, u"C")};
    // The list changed just above, but nothing is walked until the thaw finds that kProcessorGone
    // was raised. Raise returns the freeze's answer.
    EXPECT_EQ(Raise({kFreeze, kProcessorGone, kThaw}), 1) << "ready to freeze; the thaw leaves the answer alone";
    ASSERT_TRUE(WaitUntil([&] { return !node_->IsFrozen(); }));
    const auto after = Strips();
    ASSERT_EQ(after.size(), 2U);
    EXPECT_EQ(after[0], before[0]) << "A keeps its section";
    EXPECT_EQ(after[1].first, u"C");
}

TEST_F(NodeResyncTest, AStaleStripIsReplacedByTheNextWalk)
{
    const auto before = Strips();
    fixture_.OnWorker([&] { node_->MarkStripStale(u"B"); });
    // No processor has really left; the event only gives the thaw a reason to walk. B is replaced
    // because of its stale mark alone, while A, met in the same walk, keeps its section.
    Raise({kFreeze, kProcessorGone, kThaw});
    ASSERT_TRUE(WaitUntil([&] { return !node_->IsFrozen(); }));
    const auto after = Strips();
    ASSERT_EQ(after.size(), 2U);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1].first, u"B");
    EXPECT_NE(after[1].second, before[1].second) << "a new section for B";
}

TEST_F(NodeResyncTest, AThawWithoutChangesOnlyEndsTheFreeze)
{
    const auto before = Strips();
    // A trap: with no processors left, any walk would remove both strips, so unchanged strips
    // prove that none took place.
    state_->processors.clear();
    Raise({kThaw});
    EXPECT_FALSE(node_->IsFrozen());
    EXPECT_EQ(Strips(), before) << "no walk, nothing removed";
}

TEST_F(NodeResyncTest, AFreezeRequestWhileTheGlobalLockIsHeldIsRefusedAtOnce)
{
    GlobalLockHeldElsewhere held;
    int32_t result = -1;
    node_->OnCallback(kFreeze, nullptr, nullptr, nullptr, result);
    // The lock is freed before the checks, because the second request below expects the answer 1.
    held.Release();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Raise({kFreeze}), 1) << "with the lock free the node is ready";
}

class MarkerResyncTest : public NodeResyncTest {
protected:
    MarkerResyncTest() : NodeResyncTest({Processor(0, u"A"), Processor(6, u"Markers 1")}) {}

    std::vector<std::string> MarkerLines()
    {
        std::vector<std::string> lines;
        for (const std::string& line : journal_.Lines()) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test that skips the other journal entries.
            if (line.rfind("Marker attach", 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }
    // Completes one full freeze and thaw with a walk, whether or not the processor list was
    // changed before it.
    void Resync()
    {
        Raise({kFreeze, kProcessorGone, kThaw});
        ASSERT_TRUE(WaitUntil([&] { return !node_->IsFrozen(); }));
    }
};

TEST_F(MarkerResyncTest, AMarkerProcessorMetAfterAWalkWithoutOneIsAttachedAgain)
{
    ASSERT_EQ(MarkerLines(), (std::vector<std::string>{"Marker attach Markers 1"}));
    // While the marker section holds its processor a second one is not taken.
    state_->processors = {Processor(0, u"A"), Processor(6, u"Markers 1"), Processor(6, u"Markers 2")};
    Resync();
    EXPECT_EQ(MarkerLines().size(), 1U);
    // A walk that meets no marker processor makes the section let go of its old one. Without this
    // step "Markers 2" would be passed over, as it was in the walk before.
    state_->processors = {Processor(0, u"A")};
    Resync();
    state_->processors = {Processor(0, u"A"), Processor(6, u"Markers 2")};
    Resync();
    EXPECT_EQ(MarkerLines(), (std::vector<std::string>{"Marker attach Markers 1", "Marker attach Markers 2"}));
}

TEST_F(MarkerResyncTest, AMarkerProcessorReadsTheProjectsLayoutsAgainAndItsLossClearsTheAssignments)
{
    std::vector<int32_t> codes;
    std::mutex codesMutex;
    const auto listening = fixture_.Manager().ConnectNodeEvents([&](int32_t, int32_t code, int32_t, int32_t) {
        std::lock_guard<std::mutex> held(codesMutex);
        codes.push_back(code);
    });
    // Takes the lock for each count, since events can arrive from another thread while the test
    // polls.
    const auto assignmentsCleared = [&] {
        std::lock_guard<std::mutex> held(codesMutex);
        return std::count(codes.begin(), codes.end(), CNodeLayouts::kEventAssignmentChanged);
    };
    // One strip is too few for the attach's own read: the marker asked.
    EXPECT_EQ(state_->surfaceDataAsked.load(), 1);
    Resync();
    EXPECT_EQ(state_->surfaceDataAsked.load(), 1) << "the marker section holds its processor: no new read";
    EXPECT_EQ(assignmentsCleared(), 0);

    state_->processors = {Processor(0, u"A")};
    Resync();
    // Polled rather than read once, as the event may arrive after the freeze has ended.
    EXPECT_TRUE(WaitUntil([&] { return assignmentsCleared() > 0; })) << "the markers went, the assignments stayed";

    state_->processors = {Processor(0, u"A"), Processor(6, u"Markers 2")};
    Resync();
    // The count goes from 1 to 2 over three walks: the first still had its marker processor and
    // the second met none, so only this last one asked again.
    EXPECT_EQ(state_->surfaceDataAsked.load(), 2) << "a marker processor met again reads the layouts again";
}

}  // namespace
