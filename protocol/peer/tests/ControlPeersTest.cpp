// Controls of two razevpeer processes, a processor peer (P) and a surface
// peer (S) attached to P's node, each control recorded as the other's peer:
// a surface request travels to P, is clamped there and comes back to S; a
// text change reaches S's entry; and the control commands refuse what they
// cannot run with a clear error. Runs inside the test namespace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/peer/tests/ProcessorPeers.h"

namespace {

constexpr int kStateChange = 43;

class ControlPeers : public ProcessorPeers {
protected:
    // P's processor 0 and S's surface 0, each with a slider (control 0),
    // the two sliders each other's peers.
    void PairSliders()
    {
        ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
        ASSERT_NO_FATAL_FAILURE(StartSurfaces(1));
        const PeerHandle processorControl = AddSlider(p_, "proc");
        const PeerHandle surfaceControl = AddSlider(s_, "surf");
        ASSERT_NE(processorControl.nodeId, surfaceControl.nodeId);
        ASSERT_EQ(p_.Status("ctlpeer 0 " + HandleWords(surfaceControl)), 0);
        ASSERT_EQ(s_.Status("ctlpeer 0 " + HandleWords(processorControl)), 0);
        sync_ = "via 0 control " + HandleWords(surfaceControl);
    }
    // The table size that S's slider primitive holds.
    long long SurfaceTableSize()
    {
        const std::string line = s_.Command("prims 0");
        return IntField(Field(line, "primitives"), "size");
    }
    // The next primitive callback line of the peer with that event and index.
    static std::string PrimitiveEvent(PeerProcess& peer, int event, int index)
    {
        return peer.WaitLine([&](const std::string& line) {
            return Field(line, "kind") == "primitive" && IntField(line, "event") == event &&
                   IntField(line, "index") == index;
        });
    }

    // A two-way call from P to S's control: S handled what P sent before.
    std::string sync_;
};

TEST_F(ControlPeers, SurfaceRequestIsClampedByTheProcessorAndComesBackAcrossProcesses)
{
    ASSERT_NO_FATAL_FAILURE(PairSliders());
    ASSERT_EQ(p_.Status("primtable 0 0 int 128"), 0);
    ASSERT_EQ(p_.Status("primload 0 0 int 0 1270"), 0);
    ASSERT_EQ(p_.Status(sync_), 0);
    EXPECT_EQ(SurfaceTableSize(), 128) << "the processor's table reached the surface";

    ASSERT_EQ(s_.Status("primrequest 0 0 300"), 0);
    const std::string asked = PrimitiveEvent(p_, kStateChange, 127);
    ASSERT_FALSE(asked.empty()) << "P's processor never saw the request";
    EXPECT_EQ(Field(asked, "holder"), "processor");
    EXPECT_EQ(IntField(asked, "control"), 1);
    EXPECT_EQ(IntField(asked, "primitive"), 0);
    const std::string mirrored = PrimitiveEvent(s_, kStateChange, 127);
    ASSERT_FALSE(mirrored.empty()) << "S's surface never saw P's answer";
    EXPECT_EQ(Field(mirrored, "holder"), "surface");
    EXPECT_GT(IntField(mirrored, "t"), IntField(asked, "t"));

    for (PeerProcess* peer : {&p_, &s_}) {
        const std::string value = peer->Command("primget 0 0");
        EXPECT_EQ(IntField(value, "status"), 0) << value;
        EXPECT_EQ(IntField(value, "index"), 127) << value;
    }
    EXPECT_EQ(IntField(p_.Command("primget 0 0"), "value"), 1270);

    // The processor side sets by value; the surface follows.
    ASSERT_EQ(p_.Status("primset 0 0 int 50"), 0);
    // Batched on P's side: the value comes with P's next cycle.
    ASSERT_FALSE(PrimitiveEvent(s_, kStateChange, 5).empty()) << "S never saw P's value";
    const std::string set = s_.Command("primget 0 0");
    EXPECT_EQ(IntField(set, "index"), 5) << set;

    // A frozen surface primitive asks nothing: the request after the thaw
    // is the first P sees.
    ASSERT_EQ(Field(s_.Command("primfreeze 0 0"), "frozen"), "true");
    ASSERT_FALSE(s_.Command("primrequest 0 0 9").empty());
    ASSERT_EQ(Field(s_.Command("primthaw 0 0"), "frozen"), "false");
    ASSERT_EQ(s_.Status("primrequest 0 0 7"), 0);
    ASSERT_FALSE(PrimitiveEvent(p_, kStateChange, 7).empty());
    for (const std::string& line : p_.Lines())
        EXPECT_FALSE(Field(line, "kind") == "primitive" && IntField(line, "index") == 9) << line;
}

TEST_F(ControlPeers, ChangedTextReachesTheSurfaceEntry)
{
    ASSERT_NO_FATAL_FAILURE(PairSliders());
    ASSERT_EQ(p_.Status("primtable 0 0 text 10"), 0);
    ASSERT_EQ(p_.Status("primload 0 0 text e0 e1 e2 e3 e4 e5 e6 e7 e8 e9"), 0);
    ASSERT_EQ(p_.Status("primtext 0 0 5 five and more"), 0);
    ASSERT_FALSE(PrimitiveEvent(s_, kStateChange, 5).empty()) << "S never saw P's text change";
    EXPECT_EQ(Field(p_.Command("primget 0 0 5"), "text"), "five and more");
    const std::string changed = s_.Command("primget 0 0 5");
    EXPECT_EQ(IntField(changed, "status"), 0) << changed;
    EXPECT_EQ(Field(changed, "text"), "five and more") << changed;
    EXPECT_NE(Field(s_.Command("primget 0 0 0"), "text"), "five and more") << "entry 0 keeps its own text";
}

TEST_F(ControlPeers, MalformedControlCommandsGiveAnErrorAndChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
    AddSlider(p_, "proc");
    ASSERT_EQ(p_.Status("primtable 0 0 int 10"), 0);
    const struct {
        const char* command;
        const char* error;
    } cases[] = {
        {"prims 3", "no control 3"},
        {"primget 0 7", "no primitive 7 in control 0"},
        {"primget x 0", "not a number: x"},
        {"primrequest 0 0 70000", "bad index: 70000"},
        {"primrequest 0 0 -1", "bad index: -1"},
        {"primrequest 0 0", "usage: primrequest CTL PRIM INDEX"},
        {"primset 0 0 index 3x", "not a number: 3x"},
        {"primset 0 0 float 3", "not index or int: float"},
        {"primtable 0 0 blob 10", "not int, float or text: blob"},
        {"primtable 0 0 int 0", "bad size: 0"},
        {"primtable 0 0 int 65536", "bad size: 65536"},
        {"primload 0 0 int 5", "usage: primload CTL PRIM int FIRST LAST"},
        {"primtext 0 0 99999 x", "bad index: 99999"},
        {"control desk 0 12", "not proc or surf: desk"},
        {"control proc 0 18", "bad control type: 18"},
        {"control proc 4 12", "no processor 4"},
        {"ctlpeer 0 0 4 1", "bad node id: 0"},
        {"ctlpeer 0 7 0 1", "bad handle index: 0"},
        {"ctlpeer 0 7 4 99999999999", "bad serial: 99999999999"},
    };
    for (const auto& c : cases) {
        const std::string line = p_.Command(c.command);
        EXPECT_EQ(Field(line, "error"), c.error) << c.command << ": " << line;
        EXPECT_TRUE(Field(line, "status").empty()) << c.command << ": " << line;
    }
    const std::string state = p_.Command("prims 0");
    EXPECT_EQ(IntField(Field(state, "primitives"), "size"), 10) << state;
    EXPECT_EQ(IntField(Field(state, "primitives"), "index"), 0) << state;
    EXPECT_EQ(Field(p_.Command("control proc 0 12"), "control"), "1") << "no control was kept by the failures";
}

}  // namespace
