// The node manager in this process, with the protocol library running,
// and the simulated application P (razev_mixer_app) with one channel-strip
// processor whose fader has 1024 entries: the node gets the focus, its
// attach waits while P is frozen and goes through once P thaws, and the
// fader strip carries P's fader to the node's strip events and a unit
// position back to P. Needs the test namespace's DNS-SD daemon.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "client/KyNodeBrowser.h"
#include "client/RazevManager.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/peers/MixerPeer.h"
#include "surfaceapp/node/tests/peers/PeerLibraryEnvironment.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"

namespace {

using namespace NodeTest;

TEST(NodeManagerPeerTest, TheFocusedApplicationsFaderReachesTheStripAndAUnitPositionReachesTheApplication)
{
    ASSERT_NE(Razev::GetInstance(), nullptr);
    TempFolder home;
    ASSERT_FALSE(home.Path().empty());
    const std::string persistenceId = "NodePeer" + std::to_string(::getpid());
    const std::string fixture = home.Path() + "/strip.json";
    std::ofstream(fixture) << R"({"node": {"name": "Node Strip", "persistenceId": ")" << persistenceId
                           << R"(", "application": "Node Strip", "type": "Mixer"},
 "processors": [{"id": "strip1", "name": "Audio 1", "kind": 0, "attributes": {"44": "Audio", "47": 0, "76": 0},
   "controls": [{"kind": "fader", "name": "Volume", "id": 6, "layout": [[2, 6]],
                 "tables": [{"size": 1024, "interpolate": [0, 1023]}], "confirm": true}]}]})";
    Application p(fixture, home.Path());
    ASSERT_FALSE(p.Line("\"kind\":\"ready\"").empty()) << "P never became ready";
    ASSERT_NE(p.Command("freeze node").find("\"status\":0"), std::string::npos);

    ManagerFixture fixture_(CNodeManagerSettings{StandardSectionMakers(), home.Path(), nullptr});
    CKyNodeManager& manager = fixture_.Manager();
    std::mutex mutex;
    std::vector<CNodeEvent> stripEvents;
    auto connection = manager.ConnectStripEvents([&](int32_t strip, int32_t code, int32_t a, int32_t b) {
        std::lock_guard<std::mutex> held(mutex);
        stripEvents.push_back({strip, code, a, b});
    });

    KyNodeBrowser* application = FindApplication(persistenceId);
    ASSERT_NE(application, nullptr) << "P's node was not found";
    const CAppInfo identity = App("localhost", u"Node Strip", uint64_t(p.Pid()));
    fixture_.OnWorker([&] { manager.AssignNode(MakeBrowserLink(application), identity, 0); });

    // Frozen, P refuses the attach; the node tries again while the worker
    // goes on with other work.
    CKyNodeQV2* node = nullptr;
    fixture_.OnWorker([&] { node = manager.GetFocusedNode(); });
    ASSERT_NE(node, nullptr);
    bool pending = false;
    fixture_.OnWorker([&] { pending = node->IsAttachPending() && !node->IsAttached(); });
    EXPECT_TRUE(pending);
    ASSERT_NE(p.Command("thaw node").find("\"status\":0"), std::string::npos);
    ASSERT_TRUE(WaitUntil(
        [&] {
            bool attached = false;
            fixture_.OnWorker([&] { attached = node->IsAttached(); });
            return attached;
        },
        std::chrono::milliseconds(kLineMs)));

    CKySurfaceQV2ChanStrip* strip = nullptr;
    fixture_.OnWorker([&] {
        ASSERT_EQ(node->VisibleStrips().size(), 1U);
        strip = node->VisibleStrips()[0]->section->ChannelStrip();
        node->Activate();
    });
    ASSERT_NE(strip, nullptr);

    ASSERT_NE(p.Command("setindex strip1 6 0 512").find("\"status\":0"), std::string::npos);
    const CNodeEvent wanted{0, 6, 0, 512};
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::lock_guard<std::mutex> held(mutex);
            return std::find(stripEvents.begin(), stripEvents.end(), wanted) != stripEvents.end();
        },
        std::chrono::milliseconds(kLineMs)))
        << "no strip event (0, 6, 0, 512)";

    fixture_.OnWorker([&] { strip->SetFaderPosition(0, 1023); });
    EXPECT_TRUE(WaitUntil([&] { return p.Command("getindex strip1 6 0").find("\"index\":1023") != std::string::npos; },
                          std::chrono::milliseconds(kLineMs)))
        << "P's fader never reached 1023";
    p.Command("quit");
}

}  // namespace
