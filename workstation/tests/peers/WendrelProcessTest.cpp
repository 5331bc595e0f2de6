// The real Wendrel in the test namespace: its two services named by the host
// id with their TXT values, read through the namespace's DNS-SD daemon; a
// second instance that keeps out; the kill message that ends it; and the
// words it leaves when no DNS-SD daemon can be reached.
#include <gtest/gtest.h>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/tests/OwnHostId.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "framework/BonjORB.h"
#include "platform/KyProgramMessages.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"

namespace {

constexpr int kStartMilliseconds = 30000;
constexpr int kDiscoveryMilliseconds = 30000;

// Wendrel with home as its settings folder and home/run as its run-time
// folder (its single-instance lock and program-message socket), its log on
// standard error read as its output.
class Wendrel : public ProbeProcess {
public:
    explicit Wendrel(const std::filesystem::path& home, const std::vector<std::string>& extra = {})
        : ProbeProcess({"-c", "exec \"$0\" 2>&1", WENDREL_PATH}, Environment(home, extra), "/bin/sh")
    {}
    bool Said(const std::string& text, int milliseconds = kStartMilliseconds)
    {
        return !WaitForLineWith(text, milliseconds).empty();
    }

private:
    static std::vector<std::string> Environment(const std::filesystem::path& home, std::vector<std::string> extra)
    {
        std::filesystem::create_directories(home / "run");
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        extra.push_back("DODOREZE_HOME=" + home.string());
        extra.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
        return extra;
    }
};

// The TXT record of the discovered service of that instance name.
bool FindTXT(const std::string& instance, KyTXTMap& txt)
{
    return KyDOF::BonjORB::Instance()->WaitForService(
        [&](const KyDOFServiceRecord& record) {
            if (record.instanceName != instance || record.txt.count("Host_ID") == 0)
                return false;
            txt = record.txt;
            return true;
        },
        kDiscoveryMilliseconds);
}

TEST(WendrelProcess, AnnouncesBothServicesKeepsASecondOneOutAndEndsOnTheKillMessage)
{
    KyTempFolder home("wendrel");
    Wendrel wendrel(home.Path());
    ASSERT_TRUE(wendrel.Said("Running Wendrel..."));

    KyDOF::BonjORB::Create();
    for (const char* type : {"RAZEV_Workstation", "RAZEV_Node_Observer"}) {
        SCOPED_TRACE(type);
        KyTXTMap txt;
        ASSERT_TRUE(FindTXT(std::string(type) + " " + kOwnHostId, txt));
        EXPECT_EQ(txt["Host_ID"], kOwnHostId);
        EXPECT_EQ(txt["Razev_BE_Ver"], "2");
        EXPECT_EQ(txt.count("QV_Name"), 1u);
        EXPECT_EQ(txt["QV_Name"], "");
        EXPECT_EQ(txt["IP_Address"], "0.0.0.0");
    }
    KyDOF::BonjORB::Destroy();

    Wendrel second(home.Path());
    EXPECT_TRUE(second.Said("Wendrel already running, exiting"));
    EXPECT_EQ(second.Wait(), 255);
    EXPECT_FALSE(second.Said("Running Wendrel...", 0));

    {
        const std::string run = (home.Path() / "run").string();
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", run.c_str());
        EXPECT_EQ(KyBroadcastProgramMessage("KILL_RAZEV_APPLICATIONS"), 1);
    }
    EXPECT_TRUE(wendrel.Said("Stopping Wendrel..."));
    EXPECT_TRUE(wendrel.Said("Wendrel exiting"));
    EXPECT_EQ(wendrel.Wait(), 0);
}

// The nodes of this computer that run before Wendrel starts are asked for
// their process and taken into its table; a node of another host id is
// never contacted.
TEST(WendrelProcess, TheStartUpScanTakesTheNodesOfThisComputerOnly)
{
    KyTempFolder home("wendrel-scan");
    ProbeProcess ours({"node", "--name", "wendrel-scan-" + std::to_string(getpid())});
    ProbeProcess theirs({"node", "--name", "wendrel-far-" + std::to_string(getpid())},
                        {std::string(KyDOF::kHostIdVariable) + "=" + TestHostId(0x0F)});
    ASSERT_FALSE(ours.WaitForLine("NODE ", kStartMilliseconds).empty());
    ASSERT_FALSE(theirs.WaitForLine("NODE ", kStartMilliseconds).empty());

    Wendrel wendrel(home.Path());
    EXPECT_FALSE(ours.WaitForLineWith("node: GetNodeProcessInfo() -> ", kStartMilliseconds).empty());
    EXPECT_TRUE(wendrel.Said("DOF_WS: NodeCreated: inserting into map..."));
    {
        const std::string run = (home.Path() / "run").string();
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", run.c_str());
        EXPECT_EQ(KyBroadcastProgramMessage("KILL_RAZEV_APPLICATIONS"), 1);
    }
    EXPECT_TRUE(wendrel.Said("Wendrel exiting"));
    EXPECT_EQ(wendrel.Wait(), 0);
    // The scan ended before the program waited for the kill message.
    EXPECT_TRUE(theirs.WaitForLineWith("GetNodeProcessInfo", 0).empty());
}

TEST(WendrelProcess, WithoutADNSSDDaemonItSaysSoAndEnds)
{
    KyTempFolder home("wendrel");
    Wendrel wendrel(home.Path(), {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/bus"});
    EXPECT_TRUE(wendrel.Said("RAZEV Client can not access the Bonjour service and will now exit."));
    EXPECT_TRUE(wendrel.Said("Please check your Bonjour installation and service settings."));
    EXPECT_TRUE(wendrel.Said("Wendrel exiting"));
    EXPECT_EQ(wendrel.Wait(), 255);
}

}  // namespace
