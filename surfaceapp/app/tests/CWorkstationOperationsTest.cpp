// The user's workstations as the application adds, removes and attaches
// them, with three simulated workstations (the first advertising this
// computer's host id): the limit of two, the unreachable one, the local
// injector (also once its workstation is connected again), a workstation
// bound to another surface application, a removal without a context, and
// the bound workstation's instance id. Runs inside the test namespace.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/tests/OwnHostId.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "framework/BonjORB.h"
#include "surfaceapp/app/CSurfaceNetworkService.h"
#include "surfaceapp/app/CWorkstationList.h"
#include "surfaceapp/app/src/CWorkstationContext.h"
#include "surfaceapp/app/tests/SimulatedWorkstations.h"
#include "surfaceapp/hardware/CInjector.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/service/include/DOF_QV2.h"

namespace {

constexpr int kDeadlineMilliseconds = 10000;
constexpr size_t kLocal = 0;
constexpr size_t kRemoteA = 1;
constexpr size_t kRemoteB = 2;

class WorkstationOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KyDOF::BonjORB::Create();
        service_ = std::make_unique<CSurfaceNetworkService>();
        // The service binds only while a node manager exists.
        nodes_ = std::make_unique<CKyNodeManager>(CNodeManagerSettings{});
        workstations_.Start("wsops", {KyDOF::KyHostId(), TestHostId(0x0A), TestHostId(0x0B)}, kDeadlineMilliseconds);
    }
    void TearDown() override
    {
        SetLocalInjector(nullptr);
        service_->ReleaseLocalWorkstation();
        nodes_.reset();
        CWorkstationContext::ClearAll();
        sims_.clear();
        service_.reset();
        KyDOF::BonjORB::Destroy();
    }

    std::string SimLine(size_t sim, const std::string& text)
    {
        return sims_[sim]->WaitForLineWith(text, kDeadlineMilliseconds);
    }
    // The key of the record among the user's workstations, empty when it is
    // not listed.
    std::string Listed(size_t sim) { return Application().WorkstationList().KeyOfHostId(records_[sim].hostId); }
    CServiceApplication& Application() { return service_->Application(); }

    std::unique_ptr<CSurfaceNetworkService> service_;
    std::unique_ptr<CKyNodeManager> nodes_;
    SimulatedWorkstations workstations_;
    std::vector<std::unique_ptr<ProbeProcess>>& sims_ = workstations_.sims;
    std::vector<RazevWSInfo>& records_ = workstations_.records;
    std::vector<std::string>& instances_ = workstations_.instances;
};

TEST_F(WorkstationOperationsTest, TwoWorkstationsAtMostAndAnUnreachableOneIsNeverAdded)
{
    RazevWSInfo unreachable;
    unreachable.hostName = "nobody";
    unreachable.hostId = "02-00-5E-56-00-99";
    struct Step {
        const char* name;
        RazevWSInfo* workstation;
        uint32_t status;
        size_t listedAfter;
    };
    const Step steps[] = {
        {"unreachable, empty list", &unreachable, CNetworkService::kNotReachable, 0},
        {"local", &records_[kLocal], 0, 1},
        {"local again: listed already", &records_[kLocal], uint32_t(DOF_QV2::kListRefused), 1},
        {"first remote", &records_[kRemoteA], 0, 2},
        {"third reachable", &records_[kRemoteB], CNetworkService::kWorkstationsFull, 2},
        {"unreachable, full list", &unreachable, CNetworkService::kNotReachable, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.workstation->reachable = !step.workstation->reachable;  // the add must set it
        EXPECT_EQ(service_->AddWorkstation(*step.workstation), step.status);
        EXPECT_EQ(step.workstation->reachable, step.status != CNetworkService::kNotReachable);
        EXPECT_EQ(Application().WorkstationList().Count(), step.listedAfter);
    }
    EXPECT_EQ(Listed(kLocal), instances_[kLocal]);
    EXPECT_EQ(Listed(kRemoteA), instances_[kRemoteA]);
    EXPECT_EQ(Listed(kRemoteB), "") << "the list is unchanged by the refused add";
}

TEST_F(WorkstationOperationsTest, OnlyTheLocalComputerSetsTheLocalInjector)
{
    ASSERT_EQ(service_->AddWorkstation(records_[kRemoteA]), 0u);
    EXPECT_TRUE(GetLocalInjector()->IsNullInjector()) << "a remote workstation leaves it";
    ASSERT_EQ(service_->AddWorkstation(records_[kLocal]), 0u);
    const std::shared_ptr<CInjector> local = GetLocalInjector();
    EXPECT_FALSE(local->IsNullInjector());
    EXPECT_EQ(local, CWorkstationContext::FindContext(records_[kLocal].hostId).Injector());
    // It reaches the local workstation's injectors.
    local->InjectKeyEvent(false, 0x41, 0, 0);
    EXPECT_NE(SimLine(kLocal, "\"method\":\"InjectKeyDown\"").find("\"vk\":65"), std::string::npos);
    ASSERT_EQ(service_->RemoveWorkstation(records_[kRemoteA]), uint32_t(DOF_QV2::kWorkstationRemoved));
    RazevWSInfo remoteAgain = records_[kRemoteB];
    ASSERT_EQ(service_->AddWorkstation(remoteAgain), 0u);
    EXPECT_EQ(GetLocalInjector(), local);
}

TEST_F(WorkstationOperationsTest, TheLocalWorkstationConnectedAgainStaysTheLocalInjector)
{
    ASSERT_EQ(service_->AddWorkstation(records_[kLocal]), 0u);
    CWorkstationContext& context = CWorkstationContext::FindContext(records_[kLocal].hostId);
    const std::shared_ptr<CInjector> before = GetLocalInjector();
    ASSERT_EQ(before, context.Injector());
    context.Disconnect();
    ASSERT_TRUE(CWorkstationContext::ConnectWorkstation(records_[kLocal].hostId));
    const std::shared_ptr<CInjector> local = GetLocalInjector();
    EXPECT_NE(local, before);
    EXPECT_EQ(local, context.Injector());
    ASSERT_FALSE(local->IsNullInjector());
    local->InjectKeyEvent(false, 0x43, 0, 0);
    EXPECT_NE(SimLine(kLocal, "\"method\":\"InjectKeyDown\"").find("\"vk\":67,"), std::string::npos);
}

TEST_F(WorkstationOperationsTest, AttachingBindsAndAWorkstationBoundElsewhereRefusesAndStaysBound)
{
    EXPECT_EQ(service_->GetBoundInstanceID(), "") << "nothing bound yet";
    ASSERT_EQ(service_->AddWorkstation(records_[kLocal]), 0u);
    ASSERT_EQ(service_->AddWorkstation(records_[kRemoteA]), 0u);
    EXPECT_EQ(service_->AttachWorkstation(records_[kLocal]), 0u);
    const std::string ours = service_->Service().GetInstanceName();
    EXPECT_NE(SimLine(kLocal, "\"method\":\"BindToQV\"").find("\"service\":\"" + ours + "\""), std::string::npos);
    EXPECT_EQ(service_->GetBoundInstanceID(), instances_[kLocal]);

    // The remote workstation binds itself to a surface application first
    // (this process's service is the one there is to find): bound, it
    // refuses the attach.
    ASSERT_TRUE(sims_[kRemoteA]->WriteLine("bind " + ours));
    ASSERT_NE(SimLine(kRemoteA, "\"status\"").find("\"status\":0"), std::string::npos);
    EXPECT_EQ(service_->AttachWorkstation(records_[kRemoteA]), uint32_t(DOF_QV2::kBindRefused));
    CWorkstationContext probe(records_[kRemoteA].hostId, true);
    EXPECT_EQ(probe.IsConnected(), 1) << "its binding is kept";
    EXPECT_EQ(service_->GetBoundInstanceID(), instances_[kLocal]) << "ours is kept too";

    RazevWSInfo unlisted = records_[kRemoteB];
    EXPECT_EQ(service_->AttachWorkstation(unlisted), uint32_t(DOF_QV2::kNoSuchWorkstation));
}

TEST_F(WorkstationOperationsTest, RemovingAWorkstationWithoutAContextAnswersNoContextAndChangesNothing)
{
    ASSERT_EQ(service_->AddWorkstation(records_[kLocal]), 0u);
    ASSERT_EQ(service_->AttachWorkstation(records_[kLocal]), 0u);
    EXPECT_EQ(service_->RemoveWorkstation(records_[kRemoteA]), uint32_t(DOF_QV2::kNoContext));
    EXPECT_EQ(Application().WorkstationList().Count(), 1u);
    EXPECT_EQ(service_->GetBoundInstanceID(), instances_[kLocal]);
    // Removing the bound one unbinds it.
    EXPECT_EQ(service_->RemoveWorkstation(records_[kLocal]), uint32_t(DOF_QV2::kWorkstationRemoved));
    EXPECT_FALSE(SimLine(kLocal, "\"method\":\"UnbindFromQV\"").empty());
    EXPECT_EQ(Application().WorkstationList().Count(), 0u);
    EXPECT_EQ(service_->GetBoundInstanceID(), "");
}

}  // namespace
