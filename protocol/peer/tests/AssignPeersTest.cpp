// Assignment across two razevpeer processes: S's surface, attached to P's
// node, asks P's processor for a one-shot assignment; each slider takes the
// other as peer and S's slider mirrors P's table; P letting go leaves S's
// slider frozen with one unassignment event; a request of S passes P's
// confirm callback, and the confirmed value reaches P and then S. A surface
// slider is also assigned alone through a control browser. Runs inside the
// test namespace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/peer/tests/ProcessorPeers.h"

namespace {

constexpr int kLayoutCode = 10;
constexpr int kLayoutKey = 35;
constexpr int kStateChange = 43;
constexpr int kUnassignment = 8;

class AssignPeers : public ProcessorPeers {
protected:
    // P's processor 0 holds slider 0 (layout code 10) whose primitive holds
    // 1,024 integer entries at index 100; S's surface 0 holds slider 0 of the
    // same code, and prints its control events.
    void MakeSliders()
    {
        ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
        ASSERT_NO_FATAL_FAILURE(StartSurfaces(1));
        processorSlider_ = AddCodedSlider(p_, "proc");
        ASSERT_EQ(p_.Status("primtable 0 0 int 1024"), 0);
        ASSERT_EQ(p_.Status("primload 0 0 int 0 1023"), 0);
        ASSERT_EQ(p_.Status("primset 0 0 index 100"), 0);
        surfaceSlider_ = AddCodedSlider(s_, "surf");
        ASSERT_EQ(s_.Status("ctlevents surf 0"), 0);
    }
    // A slider of layout code 10 on the peer's processor or surface 0.
    static PeerHandle AddCodedSlider(PeerProcess& peer, const std::string& holder)
    {
        const PeerHandle handle = AddSlider(peer, holder);
        EXPECT_EQ(peer.Status("ctlattr 0 " + std::to_string(kLayoutKey) + " " + std::to_string(kLayoutCode)), 0);
        return handle;
    }
    // The one handle of the only peer of control 0; none when not one.
    static PeerHandle OnlyPeer(PeerProcess& peer)
    {
        const std::string line = peer.Command("ctlpeers 0");
        EXPECT_EQ(IntField(line, "count"), 1) << line;
        const std::vector<PeerHandle> handles = Handles(line);
        return handles.size() == 1 ? handles[0] : PeerHandle{};
    }
    static bool Same(const PeerHandle& a, const PeerHandle& b)
    {
        return a.nodeId == b.nodeId && a.index == b.index && a.serial == b.serial;
    }
    // The first primitive line of the peer with that event and index.
    static std::string PrimitiveEvent(PeerProcess& peer, int event, int index)
    {
        return peer.WaitLine([&](const std::string& line) {
            return Field(line, "kind") == "primitive" && IntField(line, "event") == event &&
                   IntField(line, "index") == index;
        });
    }
    static int ControlEvents(PeerProcess& peer, int event)
    {
        int n = 0;
        for (const std::string& line : peer.Lines())
            n += Field(line, "kind") == "control" && IntField(line, "event") == event ? 1 : 0;
        return n;
    }
    // A two-way call from P to S's slider: S has handled what P sent before.
    void SyncWithSurface() { ASSERT_EQ(p_.Status("via 0 control " + HandleWords(surfaceSlider_)), 0); }

    PeerHandle processorSlider_;
    PeerHandle surfaceSlider_;
};

TEST_F(AssignPeers, OneShotAssignmentMirrorsTheProcessorAndUnassignmentFreezesTheSurface)
{
    ASSERT_NO_FATAL_FAILURE(MakeSliders());
    ASSERT_NO_FATAL_FAILURE(Assign(0, 0));

    const std::string mirrored = s_.Command("prims 0");
    EXPECT_EQ(IntField(Field(mirrored, "primitives"), "size"), 1024) << mirrored;
    EXPECT_EQ(IntField(Field(mirrored, "primitives"), "index"), 100) << mirrored;
    EXPECT_TRUE(Same(OnlyPeer(s_), processorSlider_));
    EXPECT_TRUE(Same(OnlyPeer(p_), surfaceSlider_));
    EXPECT_EQ(IntField(PeersOf(p_, "proc", 0), "count"), 1);
    EXPECT_EQ(IntField(PeersOf(s_, "surf", 0), "count"), 1);
    EXPECT_EQ(Field(s_.Command("ctlpeers 0"), "frozen"), "false");

    // P lets go of its slider's surface controls.
    ASSERT_EQ(p_.Status("ctlunassign 0"), 0);
    ASSERT_NO_FATAL_FAILURE(SyncWithSurface());
    EXPECT_FALSE(s_.WaitLine([](const std::string& line) {
                       return Field(line, "kind") == "control" && IntField(line, "event") == kUnassignment;
                   }).empty());
    const std::string after = s_.Command("ctlpeers 0");
    EXPECT_EQ(Field(after, "frozen"), "true") << after;
    EXPECT_EQ(IntField(after, "count"), 0) << after;
    EXPECT_EQ(IntField(p_.Command("ctlpeers 0"), "count"), 0);
    EXPECT_EQ(ControlEvents(s_, kUnassignment), 1);
}

TEST_F(AssignPeers, TheConfirmedValueOfASurfaceRequestReachesTheProcessorThenTheSurface)
{
    ASSERT_NO_FATAL_FAILURE(MakeSliders());
    ASSERT_NO_FATAL_FAILURE(Assign(0, 0));
    ASSERT_EQ(p_.Status("confirm 0 0 700 650"), 0);

    ASSERT_EQ(s_.Status("primrequest 0 0 700"), 0);
    const std::string confirmed = p_.WaitLine([](const std::string& line) { return Field(line, "kind") == "confirm"; });
    ASSERT_FALSE(confirmed.empty()) << "P's confirm callback was never asked";
    EXPECT_EQ(IntField(confirmed, "asked"), 700) << confirmed;
    EXPECT_EQ(IntField(confirmed, "confirmed"), 650) << confirmed;
    const std::string onProcessor = PrimitiveEvent(p_, kStateChange, 650);
    ASSERT_FALSE(onProcessor.empty()) << "P raised no state change with 650";
    const std::string onSurface = PrimitiveEvent(s_, kStateChange, 650);
    ASSERT_FALSE(onSurface.empty()) << "S never saw 650";
    EXPECT_GT(IntField(onSurface, "t"), IntField(onProcessor, "t"));
    EXPECT_EQ(IntField(s_.Command("primget 0 0"), "index"), 650);
    EXPECT_EQ(IntField(p_.Command("primget 0 0"), "index"), 650);
    for (const std::string& line : s_.Lines())
        EXPECT_FALSE(Field(line, "kind") == "primitive" && IntField(line, "index") == 700) << line;
}

// A request past the end of P's 1,024 entries: the confirm callback is asked
// for the last entry, and S sees P's slider move there.
TEST_F(AssignPeers, ARequestPastTheTableIsConfirmedAndShownAtTheLastEntry)
{
    ASSERT_NO_FATAL_FAILURE(MakeSliders());
    ASSERT_NO_FATAL_FAILURE(Assign(0, 0));
    ASSERT_EQ(p_.Status("confirm 0 0 0 0"), 0);  // every index stays as asked

    ASSERT_EQ(s_.Status("primrequest 0 0 2000"), 0);
    const std::string confirmed = p_.WaitLine([](const std::string& line) { return Field(line, "kind") == "confirm"; });
    ASSERT_FALSE(confirmed.empty()) << "P's confirm callback was never asked";
    EXPECT_EQ(IntField(confirmed, "asked"), 1023) << confirmed;
    EXPECT_FALSE(PrimitiveEvent(p_, kStateChange, 1023).empty()) << "P raised no state change with 1023";
    EXPECT_FALSE(PrimitiveEvent(s_, kStateChange, 1023).empty()) << "S never saw the position P applied";
    EXPECT_EQ(IntField(s_.Command("primget 0 0"), "index"), 1023);
    EXPECT_EQ(IntField(p_.Command("primget 0 0"), "index"), 1023);
}

TEST_F(AssignPeers, ASurfaceControlIsAssignedAloneThroughAControlBrowser)
{
    ASSERT_NO_FATAL_FAILURE(MakeSliders());
    ASSERT_EQ(s_.Status("ctlassign 0 0 " + HandleWords(processorSlider_)), 0);

    const std::string mirrored = s_.Command("prims 0");
    EXPECT_EQ(IntField(Field(mirrored, "primitives"), "size"), 1024) << mirrored;
    EXPECT_EQ(IntField(Field(mirrored, "primitives"), "index"), 100) << mirrored;
    EXPECT_TRUE(Same(OnlyPeer(s_), processorSlider_));
    EXPECT_TRUE(Same(OnlyPeer(p_), surfaceSlider_));

    // S leaves: P forgets S's slider; S's slider is neither frozen nor told.
    ASSERT_EQ(s_.Status("ctlunassign 0"), 0);
    EXPECT_EQ(IntField(p_.Command("ctlpeers 0"), "count"), 0);
    const std::string after = s_.Command("ctlpeers 0");
    EXPECT_EQ(IntField(after, "count"), 0) << after;
    EXPECT_EQ(Field(after, "frozen"), "false") << after;
    EXPECT_EQ(ControlEvents(s_, kUnassignment), 0);

    // A control that P does not have: the browser cannot be made.
    PeerHandle gone = processorSlider_;
    gone.index += 1000;
    EXPECT_NE(s_.Status("ctlassign 0 0 " + HandleWords(gone)), 0);
    EXPECT_EQ(IntField(s_.Command("ctlpeers 0"), "count"), 0);
}

}  // namespace
