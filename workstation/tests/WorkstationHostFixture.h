// Test support: the workstation's service object published through the fake
// DNS-SD layer beside an in-process surface application ("RAZEV_QV studio"),
// and a caller's link to the workstation's object 0, as the surface
// application has it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DOF_WSWorkstation.h"
#include "dof_comm/WSWorkstationInterface.h"
#include "framework/ClientModule.h"
#include "framework/tests/FakeBroker.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "platform/tests/QLSTestCapture.h"
#include "workstation/tests/FakeProcessFacts.h"
#include "workstation/tests/RecordingHost.h"

class WorkstationHostTest : public QLSTest {
protected:
    static constexpr const char* kHostId = "AA-BB-CC-00-11-22";
    static constexpr const char* kHostInstance = "RAZEV_QV studio";

    void SetUp() override
    {
        QLSTest::SetUp();
        hostServer_.RegisterStub(&hostStub_);
        ASSERT_TRUE(broker.RegisterOnline(hostServer_));
        broker.DiscoverOwn(kHostInstance);

        workstation =
            std::make_unique<DOF_WSWorkstation>(kHostId, std::make_unique<FakeProcessFacts>(facts), std::move(devices));
        workstation->WorkstationServer().SetServiceName(kHostId);
        ASSERT_TRUE(broker.RegisterOnline(workstation->WorkstationServer(),
                                          {{"Host_ID", kHostId}, {"Razev_BE_Ver", "2"}, {"QV_Name", ""}}));
        workstationInstance = std::string(kWorkstationServiceType) + " " + kHostId;
        broker.DiscoverOwn(workstationInstance);
        link = std::make_unique<KyDOF::ClientModule>(kWorkstationServiceType, workstationInstance);
        ASSERT_TRUE(broker.broker->AddClientModule(*link));
        ASSERT_TRUE(link->WaitForState(KyDOF::ClientModule::kOnline, 5000));
        ASSERT_TRUE(link->BindInterface(proxy, 0));
    }
    void TearDown() override
    {
        if (link != nullptr)
            broker.broker->RemoveClientModule(*link);
        proxy.Unbind();
        link.reset();
        if (workstation != nullptr) {
            broker.broker->UnregisterService(workstation->WorkstationServer());
            workstation.reset();
        }
        broker.broker->UnregisterService(hostServer_);
        QLSTest::TearDown();
    }

    std::string QVName() { return broker.RegisteredTxt(workstationInstance)["QV_Name"]; }
    bool Bind()
    {
        bool bound = false;
        proxy.BindToQV(kHostInstance, bound);
        return bound;
    }

    KyTestSettingsHome home;
    FakeBroker broker;
    // The processes the table asks about: a workstation application and the
    // bridge that publishes its node.
    std::map<uint64_t, FakeProcessFacts::Process> facts = {{777, {u"TestDAW", false, 0, 0}},
                                                           {4242, {u"CalderHUI", true, 1, 0}}};
    RecordingHost host{u"Studio A"};
    // What the injectors send to; a test sets them before SetUp.
    WSInputDevices devices;
    std::unique_ptr<DOF_WSWorkstation> workstation;
    std::string workstationInstance;
    std::unique_ptr<KyDOF::ClientModule> link;
    IDOF_WSWorkstation proxy;

protected:
    RecordingHostStub hostStub_{&host};
    KyDOF::ServerModule hostServer_{kHostServiceType, "studio", 1005};
};
