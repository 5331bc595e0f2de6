// The user's workstations over the namespace's DNS-SD daemon, with the
// simulated workstation: a workstation is listed only once DNS-SD has found
// it, once; its link binds it to this process's service, asks whether it is
// bound and unbinds it; the search for a host id finds the workstation that
// advertises it. Runs inside the test namespace.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dof_comm/tests/ProbeProcess.h"
#include "framework/BonjORB.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "surfaceapp/app/CQVNetworkService.h"
#include "surfaceapp/app/CWorkstationList.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/service/include/DOF_QV2.h"

namespace {

constexpr int kDeadlineMilliseconds = 10000;
constexpr const char* kSimHostId = "02-00-5E-45-45-45";

class WorkstationListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KyDOF::BonjORB::Create();
        service_ = std::make_unique<CQVNetworkService>();
        const std::string name = "wslist" + std::to_string(getpid());
        sim_ = std::make_unique<ProbeProcess>(std::vector<std::string>{"--host-id", kSimHostId, "--name", name},
                                              std::vector<std::string>{}, RAZEV_WORKSTATION_SIM_PATH, true);
        ASSERT_FALSE(SimLine("\"kind\":\"ready\"").empty());
        simInstance_ = "RAZEV_Workstation " + name;
        // Found once DNS-SD has reported and resolved it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMilliseconds);
        while (!Found() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(Found()) << simInstance_;
    }
    void TearDown() override
    {
        sim_.reset();
        service_.reset();
        KyDOF::BonjORB::Destroy();
    }

    bool Found()
    {
        for (const CFoundWorkstation& found : CWorkstationList::FindAll()) {
            if (found.instanceName == simInstance_ && found.hostId == kSimHostId)
                return true;
        }
        return false;
    }
    // The next line of the workstation that holds the text, or empty.
    std::string SimLine(const std::string& text) { return sim_->WaitForLineWith(text, kDeadlineMilliseconds); }

    std::unique_ptr<CQVNetworkService> service_;
    std::unique_ptr<ProbeProcess> sim_;
    std::string simInstance_;
};

TEST_F(WorkstationListTest, ListsFoundWorkstationsOnceAndLinksThem)
{
    CWorkstationList list;
    EXPECT_FALSE(list.Add("RAZEV_Workstation nobody")) << "DNS-SD has not found it";
    ASSERT_TRUE(list.Add(simInstance_));
    EXPECT_FALSE(list.Add(simInstance_)) << "listed already";
    EXPECT_EQ(list.NextKey(""), simInstance_);
    EXPECT_EQ(list.NextKey(simInstance_), "");

    KyScopedLock global(KyGlobalAppLock());
    QVWorkstationContext* context = list.Find(simInstance_);
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(context->IsConnectedAndBound());
    const std::string ours = service_->Service().GetInstanceName();
    EXPECT_TRUE(context->Bind(ours));
    EXPECT_NE(SimLine("\"method\":\"Bind\"").find("\"bound\":true"), std::string::npos);
    EXPECT_TRUE(context->IsConnectedAndBound());
    EXPECT_EQ(context->HostName(), KyGetHostName()) << "as the workstation tells it";
    context->Unbind();
    EXPECT_FALSE(SimLine("\"method\":\"Unbind\"").empty());

    list.Remove(simInstance_);
    EXPECT_EQ(list.Find(simInstance_), nullptr);
}

TEST_F(WorkstationListTest, SearchForAHostIdFindsTheWorkstationThatAdvertisesIt)
{
    EXPECT_EQ(service_->BindLocalWorkstation("02-00-5E-00-00-01"), CNetworkService::kLocalWorkstationNotFound);
    // Found: listed among the user's workstations and bound, which leaves
    // the workstation alone while no node manager exists.
    EXPECT_EQ(service_->BindLocalWorkstation(kSimHostId), 0);
    KyScopedLock global(KyGlobalAppLock());
    EXPECT_EQ(service_->Service().BoundKey(), "");
    EXPECT_NE(service_->Service().RemoveWorkstation(simInstance_), DOF_QV2::kNoContext) << "it was listed";
}

}  // namespace
