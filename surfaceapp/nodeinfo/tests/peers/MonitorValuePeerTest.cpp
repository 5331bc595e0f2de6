// The monitor's source selection through the accessor, over the node of
// this process attached to the simulated application P (razev_mixer_app)
// publishing a monitor processor with four control-room sources: a screen's
// choice of a source presses that member of P's array. Needs the test
// namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "surfaceapp/node/tests/peers/PeerLibraryEnvironment.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

namespace {

using namespace NodeTest;

constexpr uint32_t kControlRoomSources = 3;

class MonitorValuePeerTest : public SectionPeerFixture {
protected:
    // P's current index of a primitive of a monitor control.
    int Index(const std::string& control)
    {
        const std::string line = p_->Command("getindex monitor " + control + " 0");
        const size_t at = line.find("\"index\":");
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 8);
    }
};

TEST_F(MonitorValuePeerTest, AChosenSourcePressesThatMemberOfTheApplicationsArray)
{
    Start("monitor.json", "MonitorApp", "MonitorValue");
    CQV2NodeInfo info;
    // No node yet: nothing to press.
    info.SetMonitorValue(kControlRoomSources, 2);
    CKyNodeQV2* node = AttachAs(u"Monitor App");
    ASSERT_NE(node, nullptr);
    manager_.OnWorker([&] { node->Activate(); });
    ASSERT_EQ(Index("5/2"), 0);

    info.SetMonitorValue(kControlRoomSources, 2);
    EXPECT_TRUE(WaitUntil([&] { return Index("5/2") == 1; }, std::chrono::milliseconds(kLineMs)));
    for (const char* other : {"5/0", "5/1", "5/3"})
        EXPECT_EQ(Index(other), 0) << other;
    // A member beyond the array presses nothing.
    info.SetMonitorValue(kControlRoomSources, 4);
    manager_.OnWorker([] {});
    for (const char* other : {"5/0", "5/1", "5/3"})
        EXPECT_EQ(Index(other), 0) << other;
}

}  // namespace
