// Two razevpeer processes, a processor peer (P) and a surface peer (S), with
// the system's DNS-SD daemon between them: publishing, process information,
// a second registration, attaching, data blocks, AppSet files, observers and
// stopping while the other side keeps calling. Runs inside the test
// namespace (scripts/common.sh, ensure_avahi); each peer has its own
// settings folder and each test its own names.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <string>

#include "dof_comm/tests/ProbeProcess.h"
#include "platform/tests/AvahiBrowse.h"
#include "protocol/peer/tests/NodePeers.h"

namespace {

// Browser 0, which StartSurface opens on instance_, carries the whole test: it is asked before and
// after the second registration, so a proxy that broke in between would show in the last calls.
TEST_F(NodePeers, RegisteredNodeIsPublishedAnswersWhoRunsItAndSurvivesASecondRegistration)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    const std::string host = p_.Command("host");
    const std::string hostId = Field(host, "hostId");
    ASSERT_FALSE(hostId.empty());

    // "RAZEV_Node_Browser <host id> <n>" with the node's TXT keys.
    EXPECT_TRUE(std::regex_match(instance_, std::regex("RAZEV_Node_Browser " + hostId + " [0-9]+"))) << instance_;
    const std::string published = AvahiBrowseLine(instance_, kDeadlineMilliseconds);
    ASSERT_FALSE(published.empty());
    EXPECT_NE(published.find("\"Host_ID=" + hostId + "\""), std::string::npos) << published;
    // The closing quote is part of the search text, so a value such as 20 does not pass for 2.
    EXPECT_NE(published.find("\"Razev_BE_Ver=2\""), std::string::npos) << published;

    // StartSurface browses instance_, so StartProcessor has to have filled it first.
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    // The browsers of every node DNS-SD shows include P's.
    const std::string listed = s_.Command("browsers", 60000);
    EXPECT_EQ(IntField(listed, "status"), 0) << listed;
    EXPECT_NE(listed.find("\"instance\":\"" + instance_ + "\""), std::string::npos) << listed;
    const std::string info = s_.Command("info 0");
    EXPECT_EQ(Field(info, "host"), Field(host, "hostName")) << info;
    EXPECT_EQ(Field(info, "process"), "razevpeer");
    EXPECT_TRUE(std::regex_match(Field(info, "version"), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+"))) << info;
    EXPECT_EQ(IntField(info, "pid"), p_.Pid());

    // A second registration changes nothing: same instance, S's proxy still
    // answers.
    const std::string again = p_.Command("register 0 ProcApp");
    // Status 41 still comes with the instance name, so the caller can tell which registration
    // stands.
    EXPECT_EQ(IntField(again, "status"), 41) << again;
    EXPECT_EQ(Field(again, "instance"), instance_);
    const std::string still = s_.Command("info 0");
    EXPECT_EQ(IntField(still, "pid"), p_.Pid()) << still;
    EXPECT_EQ(IntField(s_.Command("count 0"), "status"), 0);
}

// S has one browser, 0, and two nodes; the second number of each attach picks the node. The answer
// P gives to event 48 decides the outcome and stays in force until it is set again.
TEST_F(NodePeers, AttachIsRefusedAcceptedAndReplacedPerSurfaceNode)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    // "Unit" and "Unit2": attaching the first must not take the second away.
    ASSERT_NO_FATAL_FAILURE(StartSurface({UniqueName("Unit"), UniqueName("Unit") + "2"}));

    // The answer is set before the attach because the attach returns it: 44 here becomes the
    // status S sees.
    ASSERT_EQ(p_.Status("answer 48 44"), 0);
    EXPECT_EQ(s_.Status("attach 0 0 MixClass MixType"), 44);
    const std::string asked = p_.WaitEvent(48);
    EXPECT_NE(asked.find("\"first\":\"MixClass\",\"second\":\"MixType\""), std::string::npos) << asked;
    EXPECT_TRUE(AttachedIds().empty()) << "a refused attach leaves no record";

    ASSERT_EQ(p_.Status("answer 48 7"), 0);
    // Node 1 goes first, so the count of two below shows that attaching node 0 left the record of
    // node 1 in place.
    ASSERT_EQ(s_.Status("attach 0 1 MixClass MixType"), 0);
    ASSERT_EQ(s_.Status("attach 0 0 MixClass MixType"), 0);
    const long long first = IntField(s_.Command("attr 0 96"), "value");
    EXPECT_NE(first, 0) << "the surface node keeps its peer's id";
    EXPECT_EQ(AttachedIds().size(), 2u);
    // Attaching one node again replaces its record; the other's stays.
    ASSERT_EQ(s_.Status("attach 0 0 MixClass MixType"), 0);
    // A record added instead of replaced would give three, and one lost from the other node would
    // give one.
    EXPECT_EQ(AttachedIds().size(), 2u);

    // While P is frozen an attach is answered 43.
    const std::string frozen = p_.Command("freeze 0", 30000);
    ASSERT_EQ(Field(frozen, "frozen"), "true") << frozen;
    // The answer to event 48 is still the accepting 7, so the 43 comes from the freeze and not
    // from the answer.
    EXPECT_EQ(s_.Status("attach 0 0 MixClass MixType"), 43);
    EXPECT_EQ(p_.Status("thaw 0", 30000), 0);
}

// Blocks travel both ways: P asks for one that S provides, then P sends one unasked. The receiving
// peer reports size and intactness, so the bytes themselves never pass through the test.
TEST_F(NodePeers, DataBlocksArriveExactlyAndAnUnansweredRequestIs41)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    ASSERT_EQ(s_.Status("attach 0 0 MixClass MixType"), 0);

    // Only code 7 is provided, which is what leaves the later request for code 8 unanswered.
    ASSERT_EQ(s_.Status("provide 7 100000"), 0);
    const std::string requested = p_.Command("requestdata 0 7");
    EXPECT_EQ(IntField(requested, "status"), 0) << requested;
    EXPECT_EQ(IntField(requested, "size"), 100000);
    EXPECT_EQ(Field(requested, "intact"), "true");

    const std::string unanswered = p_.Command("requestdata 0 8");
    EXPECT_EQ(IntField(unanswered, "status"), 41) << unanswered;
    EXPECT_EQ(IntField(unanswered, "size"), 0);

    ASSERT_EQ(p_.Status("senddata 0 9 65536"), 0);
    // The status of senddata tells only of the sending side; the arrival is read from event 20 at
    // S.
    const std::string arrived = s_.WaitEvent(20);
    EXPECT_NE(arrived.find("\"code\":9,\"size\":65536,\"intact\":true"), std::string::npos) << arrived;
}

TEST_F(NodePeers, AppSetIsSentUnlessTheSurfaceHasIt)
{
    const std::string appSet = pHome_.Folder() + "/MixAppSet.xml";
    const std::string sameSet = sHome_.Folder() + "/MixAppSet.xml";
    const std::string text = "<AppSet><AppSetWide><AppSetUID>UID-42</AppSetUID></AppSetWide></AppSet>";
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before a peer is told to read them.
    std::ofstream(appSet) << text;
    std::ofstream(sameSet) << text;

    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    ASSERT_EQ(p_.Status("setappset 0 MixClass MixType " + appSet), 0);
    ASSERT_NO_FATAL_FAILURE(StartSurface());

    // No none.xml is written, so S has no set to match and receives the full text.
    const std::string sent = s_.Command("checkappset 0 MixClass " + sHome_.Folder() + "/none.xml");
    EXPECT_EQ(IntField(sent, "status"), 0) << sent;
    EXPECT_EQ(Field(sent, "bytes"), text);
    const std::string kept = s_.Command("checkappset 0 MixClass " + sameSet);
    EXPECT_EQ(IntField(kept, "status"), 0) << kept;
    // Status 0 with size 0 means the check succeeded and nothing had to be sent, since both files
    // hold UID-42.
    EXPECT_EQ(IntField(kept, "size"), 0);
    // P has a set for MixClass only, so another class gives 20 even though the file named by S
    // exists.
    EXPECT_EQ(s_.Status("checkappset 0 OtherClass " + sameSet), 20);
}

TEST_F(NodePeers, ObserverOfThisHostHearsOfTheNodeAndOneOfAnotherHostDoesNot)
{
    // StartProcessor is not used here because it registers at once, while both observers have to
    // be known to P before that.
    ASSERT_TRUE(p_.Ready());
    const std::string host = p_.Command("host");
    const std::string hostId = Field(host, "hostId");
    ProbeProcess observer({"observe", "--name", UniqueName("obs"), "--host-id", hostId});
    ProbeProcess stranger({"observe", "--name", UniqueName("far"), "--host-id", "0A-0B-0C-0D-0E-0F"});
    const std::string near = observer.WaitForLine("OBSERVER ");
    const std::string far = stranger.WaitForLine("OBSERVER ");
    // An empty line has to stop the test here, because substr(9), which cuts off the nine
    // characters of "OBSERVER ", throws on a shorter string.
    ASSERT_FALSE(near.empty());
    ASSERT_FALSE(far.empty());
    // P learns of both observers before it registers.
    ASSERT_EQ(p_.Status("init"), 0);
    ASSERT_EQ(p_.Status("node"), 0);
    ASSERT_EQ(p_.Status("waitservice " + near.substr(9)), 0);
    ASSERT_EQ(p_.Status("waitservice " + far.substr(9)), 0);
    const std::string registered = p_.Command("register 0 ProcApp");
    ASSERT_EQ(IntField(registered, "status"), 0) << registered;
    instance_ = Field(registered, "instance");
    ASSERT_FALSE(instance_.empty()) << registered;
    const std::string pid = std::to_string(p_.Pid());
    const std::string created = observer.WaitForLine("observer: NodeCreated " + instance_);
    EXPECT_EQ(created, "observer: NodeCreated " + instance_ + " host=" + Field(host, "hostName") +
                           " process=ProcApp version=2.6.865.161 pid=" + pid);

    ASSERT_EQ(p_.Status("unregister 0"), 0);
    const std::string destroyed = observer.WaitForLine("observer: NodeDestroyed " + instance_);
    // Unlike the creation notice, this one names the process razevpeer instead of the registered
    // ProcApp and carries no version.
    EXPECT_EQ(destroyed, "observer: NodeDestroyed " + instance_ + " host=" + Field(host, "hostName") +
                             " process=razevpeer pid=" + pid);
    // Both notices have been sent by now: the other host's observer has none.
    EXPECT_TRUE(stranger.WaitForLine("observer: Node", 500).empty());
}

TEST_F(NodePeers, UnregisteringTheProcessorTellsTheAttachedSurface)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    ASSERT_EQ(s_.Status("attach 0 0 MixClass MixType"), 0);
    ASSERT_EQ(p_.Status("unregister 0"), 0);
    // P's process is still running at this point, so the event stems from the unregistration and
    // not from a lost peer.
    EXPECT_FALSE(s_.WaitEvent(13).empty());
}

// P is taken down in steps, destroy, quit, closed input and exit, while S keeps calling from
// hammer until calm. Both processes have to end with status 0.
TEST_F(NodePeers, StoppingWithTwoNodesWhileTheSurfaceKeepsCallingIsClean)
{
    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    // StartProcessor made node 0, so this one is node 1 in the persist and register commands.
    ASSERT_EQ(p_.Status("node"), 0);
    ASSERT_EQ(p_.Status("persist 1 " + UniqueName("Second")), 0);
    const std::string second = p_.Command("register 1 ProcApp2");
    ASSERT_EQ(IntField(second, "status"), 0) << second;
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    ASSERT_EQ(s_.Status("attach 0 0 MixClass MixType"), 0);
    ASSERT_EQ(IntField(s_.Command("browse " + Field(second, "instance")), "status"), 0);
    ASSERT_EQ(s_.Status("hammer 1"), 0);

    EXPECT_EQ(p_.Status("destroy"), 0);
    EXPECT_EQ(p_.Status("quit"), 0);
    p_.CloseInput();
    EXPECT_EQ(p_.Wait(), 0) << "a sanitizer report ends the process with another status";

    const std::string calm = s_.Command("calm");
    EXPECT_EQ(IntField(calm, "status"), 0) << calm;
    // With no successful call the test would prove nothing about stopping under load, so at least
    // one has to have got through.
    EXPECT_GT(IntField(calm, "succeeded"), 0) << calm;
    s_.CloseInput();
    EXPECT_EQ(s_.Wait(), 0);
}

TEST_F(NodePeers, WithoutTheDaemonRegistrationGivesUpInTime)
{
    // No system bus at that address: the daemon cannot be reached.
    PeerProcess lonely("processor", pHome_.Folder(), {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/razev-no-bus"});
    ASSERT_TRUE(lonely.Ready());
    ASSERT_EQ(lonely.Status("init"), 0);
    ASSERT_EQ(lonely.Status("node"), 0);
    // The 15000 milliseconds bound the wait for the reply; an empty line means that none came in
    // that time.
    const std::string registered = lonely.Command("register 0 ProcApp", 15000);
    ASSERT_FALSE(registered.empty()) << "publishing must give up";
    EXPECT_EQ(IntField(registered, "status"), 41) << "a node nobody can find is not registered";
    // Here 41 comes with an empty instance, whereas a repeated registration gives 41 with the name
    // of the existing one.
    EXPECT_EQ(Field(registered, "instance"), "");
}

}  // namespace
