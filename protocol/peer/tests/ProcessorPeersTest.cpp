// Processors and surfaces of two razevpeer processes, a processor peer (P)
// and a surface peer (S), over the system's DNS-SD daemon: S finds P's
// processors and their names, assigns its surfaces to them, is frozen and
// thawed by them, exchanges attribute changes with them, loses them when
// their node departs, and reaches P's objects through its node's call
// redirector with good and bad handles. Runs inside the test namespace.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "protocol/peer/tests/ProcessorPeers.h"

namespace {

// Runs each test as a dialogue with two child processes: a command goes to P or S, its JSON result
// line is parsed, and the callback lines printed on the way are matched afterwards. P has to be
// registered before S starts, because S attaches to P's node, and an assignment needs both. Waits
// take the lines they match, so the order of waits matters, while the lines themselves stay in the
// peer's log and can still be counted later. The fixture's teardown then expects a zero exit from
// both peers, except a P that a test ended through EndProcessor.
constexpr int kFreezeMilliseconds = 40000;
// Upper bound for polling S until it has let go of a departed node; the poll ends as soon as the
// condition holds.
constexpr int kDepartureMilliseconds = 40000;

// The callback lines of that kind and event code read so far.
std::vector<std::string> ObjectEvents(const PeerProcess& peer, const std::string& kind, int event)
{
    // Counts taken lines as well as untaken ones, so events already consumed by WaitObjectEvent
    // are included. Nothing is read from the process here: a caller must first run a command on
    // the peer, whose wait for the result pulls in the lines printed before it.
    std::vector<std::string> lines;
    for (const std::string& line : peer.Lines()) {
        if (Field(line, "kind") == kind && IntField(line, "event") == event)
            lines.push_back(line);
    }
    return lines;
}

TEST_F(ProcessorPeers, SurfaceCountsIndexesAndListsProcessorsWhoseFullNamesFollowTheNode)
{
    // Only the node is started here, not StartProcessors, because the processors need friendly and
    // visible names besides the persistence ID before they are registered.
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    ASSERT_EQ(p_.Status("name node 0 friendly Desk"), 0);
    ASSERT_EQ(p_.Status("name node 0 visible Console"), 0);
    for (const std::string index : {"0", "1"}) {
        ASSERT_EQ(p_.Status("processor"), 0);
        ASSERT_EQ(p_.Status("name proc " + index + " persist Strip" + index), 0);
        ASSERT_EQ(p_.Status("name proc " + index + " friendly Ch" + index), 0);
        ASSERT_EQ(p_.Status("name proc " + index + " visible Fader" + index), 0);
        ASSERT_EQ(p_.Status("regproc 0 " + index), 0);
    }
    // The node's persistence ID is not set by this test, so it is read from P to build the
    // expected full name under key 4.
    const std::string nodeId = Field(p_.Command("objattr node 0 3"), "text");
    ASSERT_FALSE(nodeId.empty());
    // No surface is needed: browsing and calls through handles work from the attached node alone.
    ASSERT_NO_FATAL_FAILURE(StartSurfaces(0));

    const std::string listed = s_.Command("processors 0");
    EXPECT_EQ(IntField(listed, "status"), 0) << listed;
    EXPECT_EQ(IntField(listed, "count"), 2);
    EXPECT_EQ(IntField(listed, "listStatus"), 0);
    EXPECT_EQ(IntField(listed, "listed"), 2);
    const std::vector<PeerHandle> handles = Handles(listed);
    ASSERT_EQ(handles.size(), 2u) << listed;
    // The listing and the browser by index must agree on order, so that handles[1] below is surely
    // Strip1.
    for (int i = 0; i < 2; ++i) {
        PeerHandle one;
        ProcessorBrowser(i, &one);
        EXPECT_EQ(HandleWords(one), HandleWords(handles[i]));
        EXPECT_NE(one.nodeId, 0);
        const std::string via = "via 0 text " + HandleWords(one) + " ";
        const std::string index = std::to_string(i);
        const struct {
            int key;
            std::string name;
        } names[] = {{4, nodeId + "/Strip" + index}, {2, "Desk/Ch" + index}, {6, "Console/Fader" + index}};
        for (const auto& n : names) {
            const std::string line = s_.Command(via + std::to_string(n.key));
            EXPECT_EQ(IntField(line, "status"), 0) << line;
            EXPECT_EQ(Field(line, "text"), n.name) << "key " << n.key;
        }
    }
    // With two processors the valid indexes are 0 and 1, so these are the nearest values outside
    // on either side.
    for (const char* outside : {"-1", "2"})
        EXPECT_EQ(s_.Status(std::string("pbrowser 0 ") + outside), 9) << outside;

    // The processors follow the node's later names.
    ASSERT_EQ(p_.Status("name node 0 persist Moved"), 0);
    ASSERT_EQ(p_.Status("name node 0 friendly Board"), 0);
    // The handle was obtained before the renaming and is still used: the full name is put together
    // when asked for, not fixed at registration.
    EXPECT_EQ(Field(s_.Command("via 0 text " + HandleWords(handles[1]) + " 4"), "text"), "Moved/Strip1");
    EXPECT_EQ(Field(s_.Command("via 0 text " + HandleWords(handles[1]) + " 2"), "text"), "Board/Ch1");
}

TEST_F(ProcessorPeers, ProcessorFreezeAsksUntilReadyAndBackdoorCommandsFreezeAndThawTheSurface)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
    ASSERT_NO_FATAL_FAILURE(StartSurfaces(1));
    ASSERT_NO_FATAL_FAILURE(Assign(0, 0));
    // The first handle of a "peers" line is the object's own and its peers follow, so one assigned
    // surface gives two handles and sits at position 1.
    const std::vector<PeerHandle> surfaces = Handles(PeersOf(p_, "proc", 0));
    ASSERT_EQ(surfaces.size(), 2u) << "own handle and the surface";
    const std::string sync = "via 0 surface " + HandleWords(surfaces[1]);

    // Not ready, not ready, ready: three passes, the freeze returning after
    // the third answer.
    ASSERT_EQ(s_.Status("objanswer 4 0 0 1"), 0);
    const std::string frozen = p_.Command("pfreeze 0", kFreezeMilliseconds);
    ASSERT_EQ(IntField(frozen, "status"), 0) << frozen;
    EXPECT_EQ(Field(frozen, "frozen"), "true");
    std::vector<long long> answers;
    std::string asked;
    for (int i = 0; i < 3; ++i) {
        // The short wait is enough because the freeze has already returned, so S must have been
        // asked three times by now.
        asked = s_.WaitObjectEvent("surface", 4, 1000);
        ASSERT_FALSE(asked.empty()) << "pass " << i;
        answers.push_back(IntField(asked, "answer"));
    }
    EXPECT_EQ(answers, (std::vector<long long>{0, 0, 1}));
    EXPECT_GT(IntField(frozen, "t"), IntField(asked, "t"));
    EXPECT_EQ(Field(PeersOf(s_, "surf", 0), "frozen"), "true");
    ASSERT_EQ(p_.Status("pthaw 0", kFreezeMilliseconds), 0);
    EXPECT_FALSE(s_.WaitObjectEvent("surface", 6).empty()) << "kEVT_Thawed";
    EXPECT_EQ(Field(PeersOf(s_, "surf", 0), "frozen"), "false");

    // Backdoor command 2: code 20 freezes two-way only, code 22 thaws either
    // way. A two-way call to the surface afterwards has it handle the
    // command before S is asked.
    const struct {
        // The counts are running totals that start from the three asks and one thaw above. The
        // one-way 20 leaves them at 3 and 1, the two-way 20 adds an ask (4), and repeating it on a
        // frozen surface adds none. The one-way 22 then thaws (2), and the last pair ends at 5 and
        // 3. Steps depend on the state left by the one before, so they cannot be reordered.
        const char* way;
        int code;
        bool frozenAfter;
        size_t frozenEvents;  // kEVT_Frozen (4) and kEVT_Thawed (6) so far
        size_t thawedEvents;
    } steps[] = {
        {"oneway", 20, false, 3, 1}, {"twoway", 20, true, 4, 1}, {"twoway", 20, true, 4, 1},
        {"oneway", 22, false, 4, 2}, {"twoway", 20, true, 5, 2}, {"twoway", 22, false, 5, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.way) + " " + std::to_string(step.code));
        ASSERT_EQ(p_.Status(std::string("backdoor 0 ") + step.way + " 2 " + std::to_string(step.code)), 0);
        ASSERT_EQ(p_.Status(sync), 0);
        // This query has to precede the two counts: reading up to its result also collects the
        // event lines S printed earlier.
        const std::string state = PeersOf(s_, "surf", 0);
        EXPECT_EQ(Field(state, "frozen"), step.frozenAfter ? "true" : "false");
        EXPECT_EQ(ObjectEvents(s_, "surface", 4).size(), step.frozenEvents);
        EXPECT_EQ(ObjectEvents(s_, "surface", 6).size(), step.thawedEvents);
    }
}

TEST_F(ProcessorPeers, AttributeChangesTravelBothWaysAndVisibilityIsCountedOverSurfaces)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
    ASSERT_NO_FATAL_FAILURE(StartSurfaces(2));
    ASSERT_NO_FATAL_FAILURE(Assign(0, 0));
    ASSERT_NO_FATAL_FAILURE(Assign(1, 0));

    ASSERT_EQ(p_.Status("setattr proc 0 30 5"), 0);
    // Each wait takes its line, so the second pass succeeds only on a second callback: one change
    // on P must reach both surfaces.
    for (int surface = 0; surface < 2; ++surface) {
        const std::string line = s_.WaitObjectEvent("surface", 1);
        ASSERT_FALSE(line.empty()) << "kEVT_AttributeChange on surface " << surface;
        // The trailing comma is part of the match, so key 30 is not confused with 300, nor value 5
        // with 50.
        EXPECT_NE(line.find("\"key\":30,"), std::string::npos) << line;
        EXPECT_NE(line.find("\"value\":5,"), std::string::npos) << line;
    }
    EXPECT_EQ(IntField(s_.Command("objattr surf 1 30"), "value"), 5);

    ASSERT_EQ(s_.Status("setattr surf 0 31 6"), 0);
    // Takes the key 31 line, which would otherwise be collected as a visibility change further
    // down.
    const std::string back = p_.WaitObjectEvent("processor", 1);
    EXPECT_NE(back.find("\"key\":31,"), std::string::npos) << back;
    EXPECT_NE(back.find("\"value\":6,"), std::string::npos) << back;
    EXPECT_EQ(IntField(p_.Command("objattr proc 0 31"), "value"), 6);

    // "Surface Control Is Visible" from two surfaces: raised when the count
    // leaves 0 and when it comes back to 0. A last change marks the end.
    for (const char* change : {"0 12 1", "1 12 1", "0 12 0", "1 12 0", "0 32 7"})
        ASSERT_EQ(s_.Status(std::string("setattr surf ") + change), 0) << change;
    std::vector<std::string> visibility;
    // Stops at the mark, or when a wait runs out without a line. Everything before the mark is
    // kept, whatever its key, so a surplus event of another attribute fails the size check too.
    for (std::string line = p_.WaitObjectEvent("processor", 1); !line.empty();
         line = p_.WaitObjectEvent("processor", 1)) {
        if (line.find("\"key\":32,") != std::string::npos)
            break;
        visibility.push_back(line);
    }
    ASSERT_EQ(visibility.size(), 2u);
    EXPECT_NE(visibility[0].find("\"key\":12,\"keyText\":\"\",\"value\":1,"), std::string::npos) << visibility[0];
    EXPECT_NE(visibility[1].find("\"key\":12,\"keyText\":\"\",\"value\":0,"), std::string::npos) << visibility[1];
}

TEST_F(ProcessorPeers, AnUnassignedSurfaceForgetsItsProcessorWhichHearsOfItOnlyWithNotify)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
    ASSERT_NO_FATAL_FAILURE(StartSurfaces(2));
    ASSERT_NO_FATAL_FAILURE(Assign(0, 0));
    ASSERT_NO_FATAL_FAILURE(Assign(1, 0));
    ASSERT_EQ(IntField(PeersOf(p_, "proc", 0), "count"), 2);
    // Surface 0's own handle, taken from S, to recognise it later in P's list.
    const PeerHandle quiet = Handles(PeersOf(s_, "surf", 0))[0];

    // The last argument asks for P to be notified. P is queried once afterwards without polling,
    // so its list must already be shorter when the command returns.
    ASSERT_EQ(s_.Status("unassign 1 1"), 0);
    EXPECT_EQ(IntField(PeersOf(s_, "surf", 1), "count"), 0);
    const std::string told = PeersOf(p_, "proc", 0);
    ASSERT_EQ(IntField(told, "count"), 1) << told;
    EXPECT_EQ(HandleWords(Handles(told)[1]), HandleWords(quiet)) << "the other surface stays";

    // Without notification the two sides differ on purpose: S counts no processor while P still
    // counts the surface.
    ASSERT_EQ(s_.Status("unassign 0 0"), 0);
    EXPECT_EQ(IntField(PeersOf(s_, "surf", 0), "count"), 0);
    EXPECT_EQ(IntField(PeersOf(p_, "proc", 0), "count"), 1) << "not told";
}

// How P's node leaves S: its client drops it, or the process dies.
struct Departure {
    // Becomes the suffix of the test's name, so it must be unique and hold only characters
    // GoogleTest accepts there.
    const char* name;
    // True kills the process, which can then send no farewell; false drops the node while the
    // process lives on and is quit normally at teardown.
    bool kill;
};

// Found by GoogleTest through argument lookup, so that a failure shows the name instead of the
// struct's raw bytes.
void PrintTo(const Departure& departure, std::ostream* out)
{
    *out << departure.name;
}

class ProcessorPeersDeparture : public ProcessorPeers, public ::testing::WithParamInterface<Departure> {};

TEST_P(ProcessorPeersDeparture, SurfaceAssignedToTwoProcessorsOfADepartedNodeKeepsNeither)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessors(2));
    ASSERT_NO_FATAL_FAILURE(StartSurfaces(1));
    ASSERT_NO_FATAL_FAILURE(Assign(0, 0));
    // Both processors belong to the same node, so a single departure has to remove two
    // assignments; clearing just the first would leave the count at 1.
    ASSERT_NO_FATAL_FAILURE(Assign(0, 1));
    ASSERT_EQ(IntField(PeersOf(s_, "surf", 0), "count"), 2);

    if (GetParam().kill) {
        // Goes through EndProcessor rather than Kill so that teardown does not send "quit" to a
        // dead process.
        EndProcessor(SIGKILL);
    } else {
        ASSERT_EQ(p_.Status("drop 0"), 0);
    }
    // Polled because S learns of the departure in its own time, after the kill or the drop has
    // already completed here.
    EXPECT_TRUE(PollUntil([this] { return IntField(PeersOf(s_, "surf", 0), "count") == 0; }, kDepartureMilliseconds))
        << PeersOf(s_, "surf", 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, ProcessorPeersDeparture,
                         ::testing::Values(Departure{"NodeDropped", false}, Departure{"ProcessKilled", true}),
                         [](const ::testing::TestParamInfo<Departure>& info) { return std::string(info.param.name); });

TEST_F(ProcessorPeers, HandlesReachTheOwningNodesObjectOrAnswerNotFoundByFamily)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
    ASSERT_NO_FATAL_FAILURE(StartSurfaces(1));
    PeerHandle processor;
    ProcessorBrowser(0, &processor);
    const long long ownNode = IntField(s_.Command("peers surf 0"), "nodeId");
    // A node ID that belongs to neither peer: with P at 7 and S at 8, the first guess 8 is S
    // itself and the result is 9.
    long long stranger = processor.nodeId + 1;
    if (stranger == ownNode)
        ++stranger;
    const std::string id = std::to_string(processor.nodeId);
    const std::string index = std::to_string(processor.index);
    const std::string serial = std::to_string(processor.serial);
    // A valid index with the wrong serial must be refused, so a handle cannot reach a different
    // object in the same slot.
    const std::string other = std::to_string(processor.serial + 1);

    // P's node answers for its own objects (what it writes into the output
    // with a not-found answer is its own); a node S is not attached to is
    // never asked, and the output stays as sent (-7).
    constexpr long long kAnyValue = -1000;
    // The not-found status follows the kind of call, not the reason: 11 for a processor, 12 for a
    // surface, 35 for a control. P's valid processor handle used in a surface call therefore gives
    // 12.
    const struct {
        std::string call;
        long long status;
        long long value;
    } cases[] = {
        {"processor " + id + " " + index + " " + serial, 0, 0},
        {"processor " + id + " -1 " + serial, 11, kAnyValue},
        {"processor " + id + " 1000000 " + serial, 11, kAnyValue},
        {"processor " + id + " " + index + " " + other, 11, kAnyValue},
        {"surface " + id + " " + index + " " + serial, 12, kAnyValue},
        {"surface " + id + " -1 0", 12, kAnyValue},
        {"control " + id + " " + index + " " + other, 35, kAnyValue},
        {"control " + id + " -1 0", 35, kAnyValue},
        {"processor " + std::to_string(stranger) + " " + index + " " + serial, 11, -7},
        {"surface " + std::to_string(stranger) + " " + index + " " + serial, 12, -7},
        {"control " + std::to_string(stranger) + " " + index + " " + serial, 35, -7},
    };
    for (const auto& c : cases) {
        const std::string line = s_.Command("via 0 " + c.call);
        EXPECT_EQ(IntField(line, "status"), c.status) << c.call << ": " << line;
        if (c.value != kAnyValue) {
            EXPECT_EQ(IntField(line, "value"), c.value) << c.call;
        }
    }
}

TEST_F(ProcessorPeers, APeerKilledDuringACallAnswersMinusOneAndDropsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
    ASSERT_NO_FATAL_FAILURE(StartSurfaces(1));
    PeerHandle processor;
    ProcessorBrowser(0, &processor);
    ASSERT_NO_FATAL_FAILURE(Assign(0, 0));

    // A stopped P keeps its connections but cannot answer, which holds the coming call open. This
    // also marks P as ended for teardown.
    EndProcessor(SIGSTOP);
    // Send does not wait for the result; Command would block here until its time ran out, as P
    // cannot reply.
    const std::string sequence = s_.Send("via 0 processor " + HandleWords(processor));
    // The kill must wait for this line, which shows S has reached the call; an earlier kill would
    // test a call to a dead peer instead.
    ASSERT_FALSE(s_.WaitLine([](const std::string& line) { return Field(line, "kind") == "calling"; }).empty());
    EndProcessor(SIGKILL);
    const std::string line = s_.Result(sequence);
    EXPECT_EQ(IntField(line, "status"), -1) << line;
    EXPECT_EQ(IntField(line, "value"), -7);
    // Checked straight after the failed call, since S does drop the assignments of a killed node
    // some time later.
    EXPECT_EQ(IntField(PeersOf(s_, "surf", 0), "count"), 1) << "the failed call drops no assignment";
}

}  // namespace
