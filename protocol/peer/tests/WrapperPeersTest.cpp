// The two programs written on the wrapper classes alone, in two processes
// with the system's DNS-SD daemon between them: an application
// (razev_wrapper_app, P) and a surface program (razev_wrapper_surface, S),
// each loading libRazev2.so from beside itself. S finds P, attaches unless
// P refuses, browses P's controls, assigns its fader, and values travel
// both ways through P's confirmation; freeze, thaw and sync reach S in the
// order the export tests fix; data blocks travel intact; a group and a
// knob-map set arrive. Runs inside the test namespace.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "protocol/peer/tests/ExportPeers.h"

namespace {

constexpr int kFader = 2;
constexpr int kSwitch = 13;
constexpr int kKnobCellArray = 8;
constexpr int kSwitchMode = 2;
constexpr int kRefused = 44;
constexpr int kFrozen = 4;
constexpr int kThawed = 6;
constexpr int kSync = 0;
constexpr int kSurfaceSendingData = 18;
constexpr int kSurfaceRequestingData = 19;
constexpr int kProcessorSendingData = 20;
constexpr int kSurfaceId = 48;
constexpr int kGroupEvent = 53;
constexpr int kGroupCreated = 2;
constexpr int kKnobMapSetAdded = 58;
constexpr int kKnobMapEntryAdded = 62;
// Longer than the node's freeze bound plus the calls of its last pass.
constexpr int kFreezeMilliseconds = 60000;

// The quoted texts of a JSON array, in order.
std::vector<std::string> Texts(const std::string& json)
{
    std::vector<std::string> texts;
    for (size_t at = json.find('"'); at != std::string::npos; at = json.find('"', at + 1)) {
        const size_t end = json.find('"', at + 1);
        if (end == std::string::npos)
            break;
        texts.push_back(json.substr(at + 1, end - at - 1));
        at = end;
    }
    return texts;
}

// Both programs end cleanly, and whatever the sanitizers find at the end
// is not missed (PeerPair).
class WrapperPeers : public PeerPair {
protected:
    WrapperPeers() : PeerPair(RAZEV_WRAPPER_APP_PATH, RAZEV_WRAPPER_SURFACE_PATH) {}

    // P: the library, the node registered, the processor with its fader
    // (a table of 128 positions), its switch (mode 2) and knob-cell array.
    void StartApplication()
    {
        ASSERT_TRUE(p_.Ready());
        const std::string started = p_.Command("init");
        ASSERT_EQ(IntField(started, "status"), 0) << started;
        EXPECT_EQ(Field(started, "instance"), "true") << started;
        for (const std::string& command :
             {std::string("node"), "persist " + pPersistence_, "register " + UniqueName("WrapApp"),
              "processor Strip1 128 " + std::to_string(kSwitchMode)}) {
            const std::string done = p_.Command(command);
            ASSERT_EQ(IntField(done, "status"), 0) << command << ": " << done;
        }
    }

    // S: the library, the node registered, the surface with its fader, and
    // P's node found among the nodes the library lists.
    void StartSurface()
    {
        ASSERT_TRUE(s_.Ready());
        for (const std::string& command : {std::string("init"), std::string("node"), "persist " + sPersistence_,
                                           "register " + UniqueName("WrapSurf"), std::string("surface")})
            ASSERT_EQ(s_.Status(command), 0) << command;
        const std::string found =
            s_.Command("find " + pPersistence_ + " " + std::to_string(kNetworkMilliseconds), kNetworkMilliseconds * 2);
        ASSERT_EQ(IntField(found, "status"), 0) << found;
        ASSERT_NE(Field(found, "browser"), "") << found;
        EXPECT_EQ(IntField(found, "processors"), 1) << found;
    }

    void StartAttached()
    {
        ASSERT_NO_FATAL_FAILURE(StartApplication());
        ASSERT_NO_FATAL_FAILURE(StartSurface());
        ASSERT_EQ(s_.Status("attach SClass SType"), 0);
    }

    std::string WaitPrimitive(BoundaryPeerProcess& peer, const char* kind, int position)
    {
        return peer.WaitLine(
            [&](const std::string& line) {
                return Is(line, kind, "primitive") && IntField(line, "position") == position;
            },
            kNetworkMilliseconds);
    }

    const std::string pPersistence_ = UniqueName("WrapProc");
    const std::string sPersistence_ = UniqueName("WrapSurfNode");
};

// P's node callback sees event 48 with S's two names; its answer decides:
// 44 refuses the attach, anything else accepts it.
TEST_F(WrapperPeers, SurfaceFindsTheApplicationAndAttachesUnlessRefused)
{
    ASSERT_NO_FATAL_FAILURE(StartApplication());
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    const struct {
        const char* answer;
        long long status;
    } cases[] = {{"44", kRefused}, {"0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("answer ") + c.answer);
        ASSERT_EQ(p_.Status(std::string("answer 48 ") + c.answer), 0);
        EXPECT_EQ(s_.Status("attach SClass SType"), c.status);
        const std::string asked = p_.WaitEvent(kSurfaceId, kNetworkMilliseconds);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(Field(asked, "first"), "SClass") << asked;
        EXPECT_EQ(Field(asked, "second"), "SType") << asked;
        EXPECT_EQ(IntField(asked, "answer"), std::atoll(c.answer)) << asked;
    }
}

// S lists P's controls with browsers of their kinds and reads the switch's
// mode through its switch browser; its fader, assigned to P's, completes;
// P's positions reach S, S's requests reach P's primitive handler with the
// fader's own primitive wrapper every time, and a confirmed request lands
// as P's handler answered it, on both sides.
TEST_F(WrapperPeers, SurfaceBrowsesAssignsAndValuesTravelBothWaysThroughConfirmation)
{
    ASSERT_NO_FATAL_FAILURE(StartAttached());
    const std::string controls = s_.Command("controls");
    ASSERT_EQ(IntField(controls, "status"), 0) << controls;
    const std::vector<long long> types = Numbers(Field(controls, "types"));
    EXPECT_EQ(types, (std::vector<long long>{kFader, kSwitch, kKnobCellArray})) << controls;
    const std::vector<std::string> classes = Texts(Field(controls, "classes"));
    ASSERT_EQ(classes.size(), 3u) << controls;
    EXPECT_NE(classes[0].find("KyControlBrowser"), std::string::npos) << controls;
    EXPECT_EQ(classes[0].find("Switch"), std::string::npos) << controls;
    EXPECT_NE(classes[1].find("KyControlSwitchBrowser"), std::string::npos) << controls;
    EXPECT_NE(classes[2].find("KyControlKnobCellArrayBrowser"), std::string::npos) << controls;
    EXPECT_EQ(IntField(controls, "modeStatus"), 0) << controls;
    EXPECT_EQ(IntField(controls, "mode"), kSwitchMode) << controls;

    // S never asked for its fader's primitive: the completion's wrapper is
    // made for it, of the primitive's kind, and is the one every later
    // event and S's own query give.
    ASSERT_EQ(s_.Status("assign"), 0);
    const std::string completed =
        s_.WaitLine([](const std::string& line) { return Is(line, "surface", "completion"); }, kNetworkMilliseconds);
    ASSERT_FALSE(completed.empty()) << "S's completion handler never ran";
    EXPECT_EQ(Field(completed, "class"), "KyPrimitiveSlider") << completed;
    for (const int position : {50, 51}) {
        ASSERT_EQ(p_.Status("setindex " + std::to_string(position)), 0);
        const std::string seen = WaitPrimitive(s_, "surface", position);
        ASSERT_FALSE(seen.empty()) << "S never saw " << position;
        EXPECT_EQ(Field(seen, "wrapper"), Field(completed, "wrapper")) << seen;
    }
    EXPECT_EQ(Field(s_.Command("prim"), "wrapper"), Field(completed, "wrapper"));

    // P's own query of the fader's primitive gives the wrapper every event
    // of that primitive carries.
    const std::string own = p_.Command("prim");
    ASSERT_EQ(IntField(own, "status"), 0) << own;
    ASSERT_EQ(Field(own, "wrapper"), Field(own, "again")) << own;
    EXPECT_EQ(Field(own, "class"), "KyPrimitiveSlider") << own;
    for (const int position : {75, 76}) {
        ASSERT_EQ(s_.Status("reqindex " + std::to_string(position)), 0);
        const std::string seen = WaitPrimitive(p_, "processor", position);
        ASSERT_FALSE(seen.empty()) << "P never saw " << position;
        EXPECT_EQ(Field(seen, "wrapper"), Field(own, "wrapper")) << seen;
        EXPECT_EQ(Field(seen, "class"), Field(own, "class")) << seen;
    }

    // P confirms the next request with 60 instead of the asked 80.
    ASSERT_EQ(Field(p_.Command("confirmcb 0 1"), "on"), "true");
    ASSERT_EQ(p_.Status("confirmanswer 60"), 0);
    ASSERT_EQ(s_.Status("reqindex 80"), 0);
    const std::string confirmed =
        p_.WaitLine([](const std::string& line) { return Is(line, "processor", "confirm"); }, kNetworkMilliseconds);
    ASSERT_FALSE(confirmed.empty()) << "P's confirm handler was never asked";
    EXPECT_EQ(IntField(confirmed, "value"), 80) << confirmed;
    EXPECT_EQ(IntField(confirmed, "answer"), 60) << confirmed;
    EXPECT_FALSE(WaitPrimitive(p_, "processor", 60).empty()) << "P never saw the confirmed 60";
    EXPECT_FALSE(WaitPrimitive(s_, "surface", 60).empty()) << "S never saw the confirmed 60";
    EXPECT_EQ(IntField(p_.Command("getindex"), "index"), 60);
    EXPECT_EQ(IntField(s_.Command("getindex"), "index"), 60);
}

// S answers "not yet" once: P asks again and returns frozen, S's surface
// frozen once. P's thaw reaches S's surface before S's node, and is no
// sync; a sync request answered 1 comes first, then the surface's thaw,
// then the node's.
TEST_F(WrapperPeers, FreezeThawAndSyncReachTheSurfaceInOrder)
{
    ASSERT_NO_FATAL_FAILURE(StartAttached());
    ASSERT_EQ(s_.Status("answer 4 0 1"), 0);
    const std::string frozen = p_.Command("freeze", kFreezeMilliseconds);
    EXPECT_EQ(IntField(frozen, "status"), 0) << frozen;
    EXPECT_EQ(Field(frozen, "frozen"), "true") << frozen;
    ASSERT_TRUE(s_.Settle());
    const std::vector<std::string> asked = s_.Events(kFrozen);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(IntField(asked[0], "answer"), 0);
    EXPECT_EQ(IntField(asked[1], "answer"), 1);
    const auto surfaceEvent = [](int event) {
        return [event](const std::string& line) {
            return Is(line, "surface", "surface") && IntField(line, "event") == event;
        };
    };
    EXPECT_EQ(s_.LinesWhere(surfaceEvent(kFrozen)).size(), 1u) << "only the accepted freeze freezes the surface";

    size_t before = s_.Lines().size();
    EXPECT_EQ(IntField(p_.Command("thaw", kFreezeMilliseconds), "status"), 0);
    ASSERT_FALSE(s_.WaitEvent(kThawed, kNetworkMilliseconds).empty());
    std::vector<std::string> after(s_.Lines().begin() + static_cast<ptrdiff_t>(before), s_.Lines().end());
    size_t surface = IndexOf(after, surfaceEvent(kThawed));
    size_t node = IndexOf(after, [](const std::string& line) { return IsNodeEvent(line, kThawed); });
    ASSERT_LT(surface, after.size()) << "the surface is thawed";
    EXPECT_LT(surface, node);
    EXPECT_EQ(IndexOf(after, [](const std::string& line) { return IsNodeEvent(line, kSync); }), after.size())
        << "a thaw is not a sync";

    const ScopedBroker broker;
    const std::unique_ptr<IDOF_KyNodeLocal> sNode = NodeOfProcess(s_.Pid(), kNetworkMilliseconds);
    ASSERT_NE(sNode, nullptr);
    ASSERT_EQ(IntField(p_.Command("freeze", kFreezeMilliseconds), "status"), 0);
    ASSERT_EQ(s_.Status("answer 0 1"), 0);
    ASSERT_EQ(s_.Status("answer 6 5"), 0);
    ASSERT_TRUE(s_.Settle());
    before = s_.Lines().size();
    int32_t answer = -1;
    EXPECT_EQ(sNode->ThawRoundTrip(answer), 0);
    EXPECT_EQ(answer, 5);
    ASSERT_TRUE(s_.Settle());
    after.assign(s_.Lines().begin() + static_cast<ptrdiff_t>(before), s_.Lines().end());
    const size_t sync = IndexOf(after, [](const std::string& line) { return IsNodeEvent(line, kSync); });
    surface = IndexOf(after, surfaceEvent(kThawed));
    node = IndexOf(after, [](const std::string& line) { return IsNodeEvent(line, kThawed); });
    ASSERT_LT(sync, after.size());
    EXPECT_LT(sync, surface);
    EXPECT_LT(surface, node);
    EXPECT_LT(node, after.size());
    EXPECT_EQ(IntField(p_.Command("thaw", kFreezeMilliseconds), "status"), 0);
}

// S sends a block of kind 7 to P (event 18) and fetches one of kind 9 from
// P (event 19; the block is freed into the library's heap); P sends one to
// S (event 20) and asks S for one, which comes only once S has one to give.
// Each block arrives with its bytes intact.
TEST_F(WrapperPeers, DataBlocksTravelIntactBothWays)
{
    ASSERT_NO_FATAL_FAILURE(StartAttached());

    const std::string sent = s_.Command("senddata 7 64");
    ASSERT_EQ(IntField(sent, "status"), 0) << sent;
    const std::string arrived = p_.WaitEvent(kSurfaceSendingData, kNetworkMilliseconds);
    EXPECT_EQ(IntField(arrived, "id"), 7) << arrived;
    EXPECT_EQ(IntField(arrived, "size"), 64) << arrived;
    EXPECT_EQ(Field(arrived, "digest"), Field(sent, "digest")) << arrived;
    EXPECT_EQ(Field(arrived, "intact"), "true") << arrived;

    ASSERT_EQ(p_.Status("provide 9 300"), 0);
    const std::string fetched = s_.Command("getdata 9");
    ExpectBlock(fetched, 0, 300);
    const std::string asked = p_.WaitEvent(kSurfaceRequestingData, kNetworkMilliseconds);
    EXPECT_EQ(IntField(asked, "id"), 9) << asked;
    EXPECT_EQ(IntField(asked, "answer"), 0) << asked;

    const std::string pushed = p_.Command("tosurface 5 128");
    ASSERT_EQ(IntField(pushed, "status"), 0) << pushed;
    const std::string received = s_.WaitEvent(kProcessorSendingData, kNetworkMilliseconds);
    EXPECT_EQ(IntField(received, "size"), 128) << received;
    EXPECT_EQ(Field(received, "digest"), Field(pushed, "digest")) << received;

    // Unanswered, P's request gives 41 and no block (the wrapper hands
    // back no pointer it did not get); answered, the block.
    const std::string unanswered = p_.Command("requestdata 8");
    ExpectBlock(unanswered, 41, 0);
    ASSERT_EQ(s_.Status("provide 8 50"), 0);
    const std::string answered = p_.Command("requestdata 8");
    ExpectBlock(answered, 0, 50);
}

// With S's surface assigned P's processor: P's new group is the object a
// lookup by its name gives, and S's node hears of it (event 53, "Drums",
// created). A knob-map set built in one batch reaches S once, and S reads
// its knob text back through its own wrappers.
TEST_F(WrapperPeers, AGroupAndAKnobMapSetArriveAtTheSurface)
{
    ASSERT_NO_FATAL_FAILURE(StartAttached());
    ASSERT_EQ(IntField(s_.Command("controls"), "status"), 0);
    ASSERT_EQ(s_.Status("assignsurface 0"), 0);

    const std::string group = p_.Command("group Drums");
    ASSERT_EQ(IntField(group, "status"), 0) << group;
    EXPECT_EQ(IntField(group, "lookup"), 0) << group;
    EXPECT_NE(Field(group, "group"), "null") << group;
    EXPECT_EQ(Field(group, "found"), Field(group, "group")) << group;
    const std::string heard = s_.WaitLine(
        [](const std::string& line) {
            return IsNodeEvent(line, kGroupEvent) && Field(line, "text") == "Drums" &&
                   IntField(line, "int") == kGroupCreated;
        },
        kNetworkMilliseconds);
    EXPECT_FALSE(heard.empty()) << "S never heard of the group";

    const std::string built = p_.Command("knobmap Mix Default 2 1 Pan");
    ASSERT_EQ(IntField(built, "status"), 0) << built;
    EXPECT_EQ(Field(built, "knob"), "Pan") << built;
    ASSERT_FALSE(s_.WaitEvent(kKnobMapEntryAdded, kNetworkMilliseconds).empty());
    ASSERT_TRUE(s_.Settle());
    EXPECT_EQ(s_.Events(kKnobMapSetAdded).size(), 1u);
    EXPECT_EQ(Field(s_.Command("kmsetids Mix"), "ids"), "[\"Default\"]");
    const std::string shown = s_.Command("kmshow Mix Default");
    EXPECT_EQ(IntField(shown, "status"), 0) << shown;
    EXPECT_EQ(IntField(shown, "maps"), 1) << shown;
    EXPECT_EQ(IntField(shown, "entries"), 1) << shown;
    EXPECT_EQ(Field(shown, "knob"), "Pan") << shown;
}

}  // namespace
