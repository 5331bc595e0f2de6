// The simulated host with Kivaslink, the Deravu program headless, the
// simulated workstation that reports the host in focus and the node
// observer of this host (razevprobe observe), each in a process of its own
// inside the test namespace: Deravu attaches to "Brenica Node" and its
// identity reaches the host.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "adapters/kivas/hostsim/tests/HostSimPeer.h"
#include "dof_comm/KyNodeService.h"
#include "dof_comm/tests/OwnHostId.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/app/tests/ObservedNode.h"

namespace {

constexpr int kStartSeconds = 60;
constexpr char kIdentityHeader[] = "0500140000000000000000000000280000000300";

// Deravu's family: the identity of the surfaces of that family.
const std::string kZoziviIdentity = "{4E72A9D1-0B36-4c85-9F24-7D18C3E5A60B}";

TEST(HostSimDeravuTest, DeravuAttachesToBrenicaNodeAndTheHostHearsItsIdentity)
{
    KyTempFolder home("kivas-deravu-");
    KyTempFolder hostHome("kivas-deravu-host-");
    const std::string name = "kivas-deravu-" + std::to_string(getpid());
    const auto list = hostHome.Path() / "list.json";
    std::ofstream(list) << R"([{"id": 1, "path": "Editor|a"}])";

    ProbeProcess observer({"observe", "--name", name});
    ASSERT_FALSE(observer.WaitForLine("OBSERVER ", kLineMs).empty());
    LinePeer workstation({"--host-id", KyDOF::KyHostId(), "--name", name}, {}, RAZEV_WORKSTATION_SIM_PATH);
    ASSERT_FALSE(workstation.Line("\"kind\":\"ready\"").empty());
    DeravuProcess::EnableLogging(home.Path());
    DeravuProcess deravu(DERAVU_PATH, home.Path());
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    ASSERT_NE(workstation.Line("\"method\":\"BindToQV\"").find("\"bound\":true"), std::string::npos);

    // The host registers its node at the end of its first parameter list;
    // one the observer did not hear of is quit and another started.
    DeravuProcess::UseOwnMulticastPorts(hostHome.Path());
    std::unique_ptr<HostSimPeer> host;
    const ObservedStart observed = StartUntilObserved(
        observer,
        [&]() -> pid_t {
            host = std::make_unique<HostSimPeer>(hostHome.Path().string());
            if (!host->Ready())
                return 0;
            host->Run(std::string("load ") + KIVASLINK_PATH);
            host->Run("create");
            host->Run("setsink");
            host->Run("start");
            const auto sent = host->Messages("list 1 " + list.string());
            return sent.size() == 1 && Field(sent[0], "data") == "01" ? host->Pid() : 0;
        },
        [&] {
            host->Quit();
            host.reset();
        });
    ASSERT_FALSE(observed.node.empty()) << "the observer never heard of the host's node (" << observed.started
                                        << " hosts started)";

    // Nothing attached yet: an identity request is answered without one.
    auto sent = host->Messages("identity");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "header"), "0500140000000000000000000000000000000000");

    const std::string hostName = KyNarrowString(KyGetHostName());
    const std::string focus =
        workstation.Command("focus " + hostName + " Brenica " + std::to_string(host->Pid()) + " " + observed.node);
    ASSERT_TRUE(Succeeded(focus)) << focus;
    const std::string identity = host->WaitForLineWith(kIdentityHeader, kLineMs);
    ASSERT_FALSE(identity.empty()) << "Deravu's identity never reached the host";
    EXPECT_EQ(Field(identity, "from"), "library");
    EXPECT_EQ(Field(identity, "data"), HostHex(kZoziviIdentity) + "0000");
    EXPECT_TRUE(DeravuProcess::WaitForLogged(
        home.Path(), "KyNodeQV ATTACHED TO RAZEV NODE " + hostName + " Brenica " + std::to_string(host->Pid()),
        kLineMs / 1000));
    // The host asks again: the identity kept.
    sent = host->Messages("identity");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "header"), kIdentityHeader);
    EXPECT_EQ(Field(sent[0], "from"), "host");
    EXPECT_EQ(Field(sent[0], "data"), Field(identity, "data"));

    // Stopped and started again with a second list, the host keeps its one
    // node: the observer hears of no other.
    host->Run("stop");
    host->Run("start");
    sent = host->Messages("list 1 " + list.string());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "data"), "01");
    EXPECT_EQ(ObservedNodeOf(observer, host->Pid(), kNodeNoticeMs), "") << "a second node of the host";

    host->Run("release");
    EXPECT_EQ(host->Quit(), 0);
    kill(deravu.Pid(), SIGTERM);
    EXPECT_EQ(deravu.WaitForExit(30), 0);
}

}  // namespace
