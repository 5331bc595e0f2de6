// The upkeep between a processor peer (P) and surface peers (S) over the
// system's DNS-SD daemon: freezing waits for every surface to agree and
// drops those that cannot or never do, thawing tells them; a silent surface
// is reaped by P, a silent processor by S, and a surface stopped until P
// reaped it hears, once it runs again, that it lost P; the "heartbeat"
// setting and node command 5 decide the reaping time-out. Runs inside the
// test namespace.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/CKyRegistry.h"
#include "protocol/peer/tests/ProcessorPeers.h"

namespace {

constexpr int kReapMilliseconds = 30000;
constexpr int kFreezeMilliseconds = 40000;

TEST_F(NodePeers, FreezeReturnsAfterTheThirdAnswerAndThawTellsTheSurface)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    ASSERT_EQ(s_.Status("attach 0 0 MixClass MixType"), 0);
    ASSERT_EQ(s_.Status("answer 4 0 0 1"), 0);

    const std::string frozen = p_.Command("freeze 0", kFreezeMilliseconds);
    ASSERT_EQ(IntField(frozen, "status"), 0) << frozen;
    EXPECT_EQ(Field(frozen, "frozen"), "true");
    std::string asked;
    for (int i = 0; i < 3; ++i) {
        asked = s_.WaitEvent(4, 1000);
        ASSERT_FALSE(asked.empty()) << "answer " << i;
    }
    EXPECT_EQ(IntField(asked, "answer"), 1);
    EXPECT_GT(IntField(frozen, "t"), IntField(asked, "t")) << "the freeze waited for the third answer";
    EXPECT_EQ(AttachedIds().size(), 1u);

    ASSERT_EQ(p_.Status("thaw 0", kFreezeMilliseconds), 0);
    EXPECT_FALSE(s_.WaitEvent(6).empty()) << "kEVT_Thawed";
}

TEST_F(NodePeers, FreezeDropsAKilledSurfaceAndOneThatNeverAgrees)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    ASSERT_EQ(s_.Status("attach 0 0 MixClass MixType"), 0);
    ASSERT_EQ(s_.Status("answer 4 0"), 0);
    KyTestSettingsHome home;
    PeerProcess killed("surface", home.Folder());
    ASSERT_TRUE(killed.Ready());
    ASSERT_EQ(killed.Status("init"), 0);
    ASSERT_EQ(killed.Status("node"), 0);
    ASSERT_EQ(killed.Status("persist 0 " + UniqueName("Killed")), 0);
    ASSERT_EQ(killed.Status("register 0 SurfApp"), 0);
    ASSERT_EQ(IntField(killed.Command("browse " + instance_), "status"), 0);
    ASSERT_EQ(killed.Status("attach 0 0 MixClass MixType"), 0);
    ASSERT_EQ(AttachedIds().size(), 2u);
    killed.Kill(SIGKILL);
    killed.Wait();

    const std::string frozen = p_.Command("freeze 0", kFreezeMilliseconds);
    ASSERT_EQ(IntField(frozen, "status"), 0) << frozen;
    EXPECT_TRUE(AttachedIds().empty()) << p_.Command("attached 0");
    EXPECT_EQ(p_.Status("thaw 0", kFreezeMilliseconds), 0);
}

TEST_F(NodePeers, AStoppedSurfaceIsReapedByTheProcessor)
{
    // A processor node reaps on its periodic update thread, which the first
    // registration of a processor starts.
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    ASSERT_EQ(p_.Status("processor"), 0);
    ASSERT_EQ(p_.Status("regproc 0 0"), 0);
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    ASSERT_EQ(s_.Status("attach 0 0 MixClass MixType"), 0);
    ASSERT_EQ(AttachedIds().size(), 1u);
    s_.Kill(SIGSTOP);
    EXPECT_TRUE(PollUntil([this] { return AttachedIds().empty(); }, kReapMilliseconds));
    EXPECT_EQ(IntField(p_.Command("attr 0 97"), "value"), 0);
    s_.Kill(SIGCONT);
}

TEST_F(ProcessorPeers, ASurfaceBackFromAStopLongerThanTheTimeOutHearsThatItLostItsProcessor)
{
    // P reaps the stopped S and stops beating to it; S, running again, hears
    // nothing more from P and reaps P in turn: its client is told twice
    // (kEVT_Unassignment), attribute 96 goes to 0 and its surface lets go of
    // P's processor.
    ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
    ASSERT_NO_FATAL_FAILURE(StartSurfaces(1));
    ASSERT_NO_FATAL_FAILURE(Assign(0, 0));
    ASSERT_EQ(IntField(PeersOf(s_, "surf", 0), "count"), 1);
    ASSERT_NE(IntField(s_.Command("attr 0 96"), "value"), 0);

    s_.Kill(SIGSTOP);
    const bool reaped = PollUntil([this] { return AttachedIds().empty(); }, kReapMilliseconds);
    s_.Kill(SIGCONT);
    ASSERT_TRUE(reaped) << "P never reaped the stopped surface";

    // P's heartbeats sent during the stop may count as heard: S's own
    // reaping comes one time-out after the last of them at the latest.
    ASSERT_FALSE(s_.WaitEvent(8, 2 * kReapMilliseconds).empty()) << "kEVT_Unassignment";
    EXPECT_FALSE(s_.WaitEvent(8, kReapMilliseconds).empty()) << "kEVT_Unassignment, again";
    EXPECT_EQ(IntField(s_.Command("attr 0 96"), "value"), 0);
    const std::string peers = PeersOf(s_, "surf", 0);
    EXPECT_EQ(IntField(peers, "count"), 0) << peers;
    EXPECT_TRUE(AttachedIds().empty()) << "S's heartbeats do not attach it again";
}

TEST_F(NodePeers, AStoppedProcessorIsReapedByTheSurface)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    ASSERT_EQ(s_.Status("attach 0 0 MixClass MixType"), 0);
    ASSERT_NE(IntField(s_.Command("attr 0 96"), "value"), 0);
    p_.Kill(SIGSTOP);
    EXPECT_FALSE(s_.WaitEvent(8, kReapMilliseconds).empty()) << "kEVT_Unassignment";
    EXPECT_FALSE(s_.WaitEvent(8, kReapMilliseconds).empty()) << "kEVT_Unassignment, again";
    EXPECT_EQ(IntField(s_.Command("attr 0 96"), "value"), 0);
    p_.Kill(SIGCONT);
}

TEST_F(NodePeers, TheHeartbeatSettingLengthensTheReapTimeoutAndCommandFiveClampsIt)
{
    KyTestSettingsHome home;
    ASSERT_EQ(CKyRegistry::SetString("Razev/timeouts/heartbeat", "1"), 0u);
    PeerProcess processor("processor", home.Folder());
    ASSERT_TRUE(processor.Ready());
    ASSERT_EQ(processor.Status("init"), 0);
    ASSERT_EQ(processor.Status("node"), 0);
    const struct {
        const char* command;
        long long previous;
    } cases[] = {
        {"command 0 5 0 0", 20000000},
        {"command 0 5 -1 0", 20000},  // 4294967295
        {"command 0 5 30000 0", 20000000},
        {"command 0 5 30000 0", 30000},
    };
    for (const auto& c : cases) {
        const std::string line = processor.Command(c.command);
        EXPECT_EQ(IntField(line, "status"), 0) << line;
        EXPECT_EQ(IntField(line, "result"), c.previous) << c.command;
    }
}

}  // namespace
