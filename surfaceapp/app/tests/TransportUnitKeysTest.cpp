// The transport unit's numeric pad through to a workstation: with the
// simulated workstation connected and current, a pad key that carries no
// commands reaches the workstation's key injector (its method 1) as one
// key record on press and on release; the Return key is an extended key.
// Runs inside the test namespace.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dof_comm/tests/OwnHostId.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "framework/BonjORB.h"
#include "surfaceapp/app/CSurfaceNetworkService.h"
#include "surfaceapp/app/CWorkstationList.h"
#include "surfaceapp/app/src/CWorkstationContext.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/units/transport/SurfaceInfoTU.h"
#include "surfaceapp/units/transport/TransportUnitPersonality.h"

namespace {

constexpr int kDeadlineMilliseconds = 10000;

// Another computer's host id, of this run alone: a workstation of an
// earlier run may still be known to DNS-SD under its own.
const std::string kSimHostId = TestHostId(0x5E);

class TransportUnitKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KyDOF::BonjORB::Create();
        service_ = std::make_unique<CSurfaceNetworkService>();
        const std::string name = "tukeys" + std::to_string(getpid());
        sim_ = std::make_unique<ProbeProcess>(std::vector<std::string>{"--host-id", kSimHostId, "--name", name},
                                              std::vector<std::string>{}, RAZEV_WORKSTATION_SIM_PATH, true);
        ASSERT_FALSE(sim_->WaitForLineWith("\"kind\":\"ready\"", kDeadlineMilliseconds).empty());
        // Connected once DNS-SD has found and resolved it.
        const std::string instance = "RAZEV_Workstation " + name;
        const auto found = [&] {
            for (const CFoundWorkstation& workstation : CWorkstationList::FindAll())
                if (workstation.instanceName == instance && workstation.hostId == kSimHostId)
                    return true;
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMilliseconds);
        while (!found() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(found()) << instance;
        ASSERT_TRUE(CWorkstationContext::ConnectWorkstation(kSimHostId));
        CWorkstationContext::SetCurrentWorkstation(kSimHostId);

        CQV2Surface::SetCurrent(&root_);
        unit_ = std::make_shared<SurfaceInfoTU>("VO Rizizavuv Evi (Keys)", "MAC:02-00-5E-54-55-02", KySocketAddress());
        unit_->SetSelf(unit_);
        mine_.Add(unit_);
        unit_->BuildControls(0);
        TransportUnitPersonality::Environment environment = TransportUnitPersonality::DefaultEnvironment();
        environment.units = [this] { return &mine_; };
        personality_ = std::make_shared<TransportUnitPersonality>(std::move(environment));
        personality_->BuildHandlerTable();
    }
    void TearDown() override
    {
        if (unit_)
            unit_->RemoveControls();
        personality_.reset();
        CQV2Surface::SetCurrent(nullptr);
        CWorkstationContext::ClearAll();
        sim_.reset();
        service_.reset();
        KyDOF::BonjORB::Destroy();
    }

    std::unique_ptr<CSurfaceNetworkService> service_;
    std::unique_ptr<ProbeProcess> sim_;
    CQV2Surface root_;
    QV2SurfaceList mine_;
    std::shared_ptr<SurfaceInfoTU> unit_;
    std::shared_ptr<TransportUnitPersonality> personality_;
};

TEST_F(TransportUnitKeysTest, PadKeysWithoutCommandsReachTheWorkstationsKeyInjector)
{
    struct Row {
        uint32_t control;  // of the pad
        int virtualKey;
        int flags;  // of the press; the release adds 2
    };
    // "NumpadSoftKey11" (number-pad 0), "NumpadSoftKey1" (7), "ENTER".
    const Row rows[] = {{0, 0x60, 0}, {7, 0x67, 0}, {15, 0x0D, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        for (int pressed : {1, 0}) {
            unit_->OnControl(2, row.control, 0, pressed, 0);
            const std::string line = sim_->WaitForLineWith("\"method\":\"InjectKeySequence\"", kDeadlineMilliseconds);
            const std::string expected = R"("object":"keys","method":"InjectKeySequence","number":1,"keys":[{"vk":)" +
                                         std::to_string(row.virtualKey) +
                                         ",\"flags\":" + std::to_string(row.flags | (pressed ? 0 : 2)) +
                                         ",\"extra\":0}]";
            EXPECT_NE(line.find(expected), std::string::npos) << line;
        }
    }
}

}  // namespace
