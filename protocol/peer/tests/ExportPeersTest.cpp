// Two razev_boundary processes, a processor peer (P) and a surface peer (S),
// each binding libRazev2.so only through its exports, with the system's
// DNS-SD daemon between them: the registry's node browsers, attaching,
// freezing, thawing and syncing, data blocks, callbacks in their two forms
// and none, and counted and uncounted objects. Runs inside the test
// namespace (scripts/common.sh, ensure_avahi).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "protocol/peer/tests/ExportPeers.h"

namespace {

// Longer than the node's freeze bound (about 10 s of asking again) plus the
// calls of its last pass, on a busy machine.
constexpr int kFreezeMilliseconds = 60000;

bool IsSurfaceEvent(const std::string& line, int event)
{
    return Field(line, "kind") == "surface" && Field(line, "callback") == "surface" && IntField(line, "event") == event;
}

// The first argument record of a node event line, as its JSON object.
std::string FirstArg(const std::string& line)
{
    const std::string args = Field(line, "args");
    int depth = 0;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == '{')
            ++depth;
        else if (args[i] == '}' && --depth == 0)
            return args.substr(1, i);
    }
    return {};
}

TEST_F(ExportPeers, SurfaceFindsTheProcessorNodeAndAttachesUnlessRefusedOrFrozen)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    EXPECT_EQ(IntField(foundNode_, "processors"), 1) << foundNode_;
    EXPECT_EQ(IntField(foundNode_, "countStatus"), 0) << foundNode_;
    EXPECT_EQ(Field(foundNode_, "wrapper"), "null") << "a new browser has no client wrapper";

    // P's answer to event 48 decides: 44 refuses, anything else accepts.
    const struct {
        const char* answer;
        long long status;
    } cases[] = {{"44", 44}, {"7", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("answer ") + c.answer);
        ASSERT_EQ(p_.Status(std::string("answer 48 ") + c.answer), 0);
        EXPECT_EQ(s_.Status("attach " + browser_ + " 0 SClass SType"), c.status);
        const std::string asked = p_.WaitEvent(48, kNetworkMilliseconds);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(Field(asked, "form"), "v21");
        EXPECT_EQ(IntField(asked, "preset"), 0) << asked;
        const std::string first = FirstArg(asked);
        EXPECT_EQ(IntField(first, "kind"), 16) << asked;
        EXPECT_EQ(Field(first, "first"), "SClass") << asked;
        EXPECT_EQ(Field(first, "second"), "SType") << asked;
    }

    // A frozen P refuses every attach with 43 and asks its client nothing.
    const std::string frozen = p_.Command("freeze 0", kFreezeMilliseconds);
    ASSERT_EQ(IntField(frozen, "status"), 0) << frozen;
    ASSERT_EQ(Field(frozen, "frozen"), "true") << frozen;
    ASSERT_TRUE(p_.Settle());
    const size_t asked = p_.Events(48).size();
    EXPECT_EQ(s_.Status("attach " + browser_ + " 0 SClass SType"), 43);
    ASSERT_TRUE(p_.Settle());
    EXPECT_EQ(p_.Events(48).size(), asked);
    EXPECT_EQ(IntField(p_.Command("thaw 0", kFreezeMilliseconds), "status"), 0);
    EXPECT_EQ(s_.Status("attach " + browser_ + " 0 SClass SType"), 0);
}

// S answers "not yet" once: P asks again and returns frozen; S's surface is
// frozen. P's thaw reaches S as a thaw (no sync): surface first, then node.
TEST_F(ExportPeers, FreezeAsksAgainUntilReadyAndThawReachesSurfaceThenNode)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    ASSERT_NO_FATAL_FAILURE(AttachSurface());
    ASSERT_EQ(s_.Status("answer 4 0 1"), 0);

    const std::string frozen = p_.Command("freeze 0", kFreezeMilliseconds);
    EXPECT_EQ(IntField(frozen, "status"), 0) << frozen;
    EXPECT_EQ(Field(frozen, "frozen"), "true") << frozen;
    ASSERT_TRUE(s_.Settle());
    const std::vector<std::string> asked = s_.Events(4);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(IntField(asked[0], "preset"), 1);
    EXPECT_EQ(IntField(asked[0], "answer"), 0);
    EXPECT_EQ(IntField(asked[1], "answer"), 1);
    const std::vector<std::string> surfaceFrozen =
        s_.LinesWhere([](const std::string& line) { return IsSurfaceEvent(line, 4); });
    ASSERT_EQ(surfaceFrozen.size(), 1u) << "only the accepted freeze freezes the surface";
    EXPECT_EQ(Field(surfaceFrozen[0], "form"), "v21");

    const size_t before = s_.Lines().size();
    const std::string thawed = p_.Command("thaw 0", kFreezeMilliseconds);
    EXPECT_EQ(IntField(thawed, "status"), 0) << thawed;
    EXPECT_EQ(Field(thawed, "frozen"), "false") << thawed;
    ASSERT_FALSE(s_.WaitEvent(6, kNetworkMilliseconds).empty());
    const std::vector<std::string> after(s_.Lines().begin() + static_cast<ptrdiff_t>(before), s_.Lines().end());
    const size_t surface = IndexOf(after, [](const std::string& line) { return IsSurfaceEvent(line, 6); });
    const size_t node = IndexOf(after, [](const std::string& line) { return IsNodeEvent(line, 6); });
    ASSERT_LT(surface, after.size()) << "the surface is thawed";
    EXPECT_LT(surface, node);
    EXPECT_EQ(IndexOf(after, [](const std::string& line) { return IsNodeEvent(line, 0); }), after.size())
        << "a thaw is not a sync";
}

// A sync request (node-browser method 22), sent from this process, raises
// kEVT_Sync first; only an answer of 1 thaws the surface and raises the
// node's kEVT_Thawed, whose answer goes back.
TEST_F(ExportPeers, SyncRequestAsksFirstAndItsAnswerDecidesTheThaw)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    ASSERT_NO_FATAL_FAILURE(AttachSurface());
    const ScopedBroker broker;
    {
        const std::unique_ptr<IDOF_KyNodeLocal> sNode = NodeOfProcess(s_.Pid(), kNetworkMilliseconds);
        ASSERT_NE(sNode, nullptr);
        const struct {
            int syncAnswer;
            int thawedAnswer;
            int roundTrip;
            bool thaws;
        } cases[] = {{0, 1, 0, false}, {1, 5, 5, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE("sync answered " + std::to_string(c.syncAnswer));
            ASSERT_EQ(IntField(p_.Command("freeze 0", kFreezeMilliseconds), "status"), 0);
            ASSERT_EQ(s_.Status("answer 0 " + std::to_string(c.syncAnswer)), 0);
            ASSERT_EQ(s_.Status("answer 6 " + std::to_string(c.thawedAnswer)), 0);
            ASSERT_TRUE(s_.Settle());
            const size_t before = s_.Lines().size();
            int32_t answer = -1;
            EXPECT_EQ(sNode->ThawRoundTrip(answer), 0);
            EXPECT_EQ(answer, c.roundTrip);
            ASSERT_TRUE(s_.Settle());
            const std::vector<std::string> after(s_.Lines().begin() + static_cast<ptrdiff_t>(before), s_.Lines().end());
            const size_t sync = IndexOf(after, [](const std::string& line) { return IsNodeEvent(line, 0); });
            const size_t surface = IndexOf(after, [](const std::string& line) { return IsSurfaceEvent(line, 6); });
            const size_t node = IndexOf(after, [](const std::string& line) { return IsNodeEvent(line, 6); });
            ASSERT_LT(sync, after.size());
            EXPECT_EQ(IntField(after[sync], "preset"), 1);
            if (c.thaws) {
                EXPECT_LT(sync, surface);
                EXPECT_LT(surface, node);
                EXPECT_LT(node, after.size());
            } else {
                EXPECT_EQ(surface, after.size()) << "answer 0 stops the thaw";
                EXPECT_EQ(node, after.size());
            }
            EXPECT_EQ(IntField(p_.Command("thaw 0", kFreezeMilliseconds), "status"), 0);
            ASSERT_FALSE(s_.WaitEvent(6, kNetworkMilliseconds).empty());
        }
    }
}

// A surface node that answers "not yet" for ever, or that is gone, holds
// P's freeze only as long as the node's bound: P returns frozen.
TEST(ExportPeersFreezeBound, FreezeEndsWhenThePeerNeverGetsReadyOrIsGone)
{
    ::signal(SIGPIPE, SIG_IGN);
    for (const bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "peer gone" : "peer never ready");
        KyTestSettingsHome pHome;
        KyTestSettingsHome sHome;
        BoundaryPeerProcess p("processor", pHome.Folder());
        BoundaryPeerProcess s("surface", sHome.Folder());
        ASSERT_TRUE(p.Ready());
        ASSERT_TRUE(s.Ready());
        const std::string persistence = UniqueName("ProcNode");
        for (const std::string& command :
             {std::string("init"), std::string("node"), "persist 0 " + persistence,
              "register 0 " + UniqueName("TestApp"), std::string("processor"), std::string("regproc 0 0")})
            ASSERT_EQ(p.Status(command), 0) << command;
        for (const std::string& command :
             {std::string("init"), std::string("node"), "persist 0 " + UniqueName("SurfNode"),
              "register 0 " + UniqueName("SurfApp"), std::string("answer 4 0")})
            ASSERT_EQ(s.Status(command), 0) << command;
        const std::string found =
            s.Command("find " + persistence + " " + std::to_string(kNetworkMilliseconds), kNetworkMilliseconds * 2);
        ASSERT_EQ(IntField(found, "status"), 0) << found;
        ASSERT_EQ(s.Status("attach " + Field(found, "browser") + " 0 SClass SType"), 0);
        if (dies) {
            s.Kill(SIGKILL);
            s.Wait();
        }

        const std::string frozen = p.Command("freeze 0", kFreezeMilliseconds);
        ASSERT_FALSE(frozen.empty()) << "the freeze must end";
        EXPECT_EQ(IntField(frozen, "status"), 0) << frozen;
        EXPECT_EQ(Field(frozen, "frozen"), "true") << frozen;
        if (!dies) {
            ASSERT_TRUE(s.Settle());
            EXPECT_GE(s.Events(4).size(), 2u) << "asked again before giving up";
            EXPECT_EQ(s.Quit(), 0);
        }
        EXPECT_EQ(p.Quit(), 0);
    }
}

// S sends a block to P (event 18), P one to S (event 20), S fetches one from
// P (event 19, the block freed into the library's heap), and P asks S (event
// 21): answered with a block, or not answered at all (41, no data).
TEST_F(ExportPeers, DataBlocksTravelIntactBothWays)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    ASSERT_NO_FATAL_FAILURE(AttachSurface());

    const std::string sent = s_.Command("senddata " + browser_ + " 7 64");
    ASSERT_EQ(IntField(sent, "status"), 0) << sent;
    const std::string arrived = p_.WaitEvent(18, kNetworkMilliseconds);
    ASSERT_FALSE(arrived.empty());
    const std::string record = FirstArg(arrived);
    EXPECT_EQ(IntField(record, "kind"), 15) << arrived;
    EXPECT_EQ(IntField(record, "id"), 7) << arrived;
    EXPECT_EQ(IntField(record, "size"), 64) << arrived;
    EXPECT_EQ(Field(record, "data"), "true") << arrived;
    EXPECT_EQ(Field(record, "digest"), Field(sent, "digest")) << arrived;
    EXPECT_EQ(Field(record, "intact"), "true") << arrived;

    const std::string pushed = p_.Command("tosurface 0 5 128");
    ASSERT_EQ(IntField(pushed, "status"), 0) << pushed;
    const std::string received = s_.WaitEvent(20);
    const std::string pushedRecord = FirstArg(received);
    EXPECT_EQ(IntField(pushedRecord, "id"), 5) << received;
    EXPECT_EQ(IntField(pushedRecord, "size"), 128) << received;
    EXPECT_EQ(Field(pushedRecord, "digest"), Field(pushed, "digest")) << received;

    ASSERT_EQ(p_.Status("provide 9 300"), 0);
    const std::string fetched = s_.Command("getdata " + browser_ + " 9");
    ExpectBlock(fetched, 0, 300);
    const std::string asked = p_.WaitEvent(19, kNetworkMilliseconds);
    EXPECT_EQ(IntField(FirstArg(asked), "id"), 9) << asked;

    const std::string unanswered = p_.Command("requestdata 0 8");
    ExpectBlock(unanswered, 41, 0);
    const std::string request = s_.WaitEvent(21, kNetworkMilliseconds);
    EXPECT_EQ(IntField(request, "preset"), 41) << request;
    EXPECT_EQ(IntField(request, "answer"), 41) << request;

    ASSERT_EQ(s_.Status("provide 8 50"), 0);
    const std::string answered = p_.Command("requestdata 0 8");
    ExpectBlock(answered, 0, 50);
}

// Without a node callback S's events only log: P's freeze is accepted (the
// preset stands) and P's data request is answered 41 with no data. P's node
// and S's surface, with both forms registered, are called in the V21 form
// alone.
TEST_F(ExportPeers, WithoutCallbackEventsOnlyLogAndWithBothOnlyV21IsCalled)
{
    EnableLibraryLog(sHome_.Folder());
    ASSERT_NO_FATAL_FAILURE(StartProcessor("both"));
    ASSERT_NO_FATAL_FAILURE(StartSurface("none", "both"));
    ASSERT_NO_FATAL_FAILURE(AttachSurface());
    ASSERT_TRUE(p_.Settle());
    const std::vector<std::string> attaches = p_.Events(48);
    ASSERT_EQ(attaches.size(), 1u);
    EXPECT_EQ(Field(attaches[0], "form"), "v21");

    const std::string frozen = p_.Command("freeze 0", kFreezeMilliseconds);
    EXPECT_EQ(Field(frozen, "frozen"), "true") << frozen;
    EXPECT_FALSE(s_.WaitObjectEvent("surface", 4, kNetworkMilliseconds).empty()) << "the freeze was accepted";
    ASSERT_TRUE(s_.Settle());
    const std::vector<std::string> surfaceFrozen =
        s_.LinesWhere([](const std::string& line) { return IsSurfaceEvent(line, 4); });
    ASSERT_EQ(surfaceFrozen.size(), 1u);
    EXPECT_EQ(Field(surfaceFrozen[0], "form"), "v21");
    const std::string logged = s_.Command("waitlog 20000 KyNodeLegacy::OnCallback", 30000);
    EXPECT_EQ(IntField(logged, "status"), 0) << logged;

    const std::string unanswered = p_.Command("requestdata 0 8");
    EXPECT_EQ(IntField(unanswered, "status"), 41) << unanswered;
    EXPECT_EQ(Field(unanswered, "data"), "false") << unanswered;
    ASSERT_TRUE(s_.Settle());
    EXPECT_TRUE(s_.Events(4).empty());
    EXPECT_TRUE(s_.Events(21).empty());
}

// A node is counted: retained once, its first release deletes it; retained
// twice it survives one release. A processor is not counted: releases never
// delete it, and its browser getter answers null, null, 1024 and 5. A
// deletion shows as the log line of the objects' common root destructor;
// nothing else is deleted meanwhile.
TEST_F(ExportPeers, NodeDiesOnItsLastReleaseAndProcessorSurvivesReleases)
{
    const std::string deleted = "KyRefCountedObjLegacy::~KyRefCountedObjLegacy";
    EnableLibraryLog(pHome_.Folder());
    ASSERT_TRUE(p_.Ready());
    ASSERT_EQ(p_.Status("init"), 0);
    ASSERT_EQ(p_.Status("node"), 0);
    ASSERT_EQ(p_.Status("node"), 0);
    ASSERT_EQ(p_.Status("processor"), 0);

    ASSERT_EQ(p_.Status("retain node 0"), 0);
    ASSERT_EQ(p_.Status("release node 0"), 0);
    const std::string died = p_.Command("waitlog 20000 " + deleted, 30000);
    EXPECT_EQ(IntField(died, "status"), 0) << died;

    ASSERT_EQ(p_.Status("retain node 1"), 0);
    ASSERT_EQ(p_.Status("retain node 1"), 0);
    ASSERT_EQ(p_.Status("release node 1"), 0);
    // The node still answers; its log line comes after any of its end.
    EXPECT_EQ(IntField(p_.Command("freeze 1"), "status"), 0);
    ASSERT_EQ(IntField(p_.Command("waitlog 20000 KyNodeLegacy::Freeze", 30000), "status"), 0);
    EXPECT_EQ(IntField(p_.Command("logcount " + deleted), "count"), 1);
    ASSERT_EQ(p_.Status("release node 1"), 0);
    EXPECT_EQ(IntField(p_.Command("waitlog 20000 " + deleted, 30000), "status"), 0);

    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(p_.Status("release processor 0"), 0);
    EXPECT_NE(p_.Status("pfreeze 0"), -1000);
    ASSERT_EQ(IntField(p_.Command("waitlog 20000 KyProcessorLegacy::Freeze", 30000), "status"), 0);
    EXPECT_EQ(IntField(p_.Command("logcount " + deleted), "count"), 2);
    const std::string browser = p_.Command("procbrowser 0");
    EXPECT_EQ(IntField(browser, "status"), 5) << browser;
    EXPECT_EQ(Field(browser, "first"), "null") << browser;
    EXPECT_EQ(Field(browser, "second"), "null") << browser;
    EXPECT_EQ(IntField(browser, "browserKind"), 1024) << browser;
}

}  // namespace
