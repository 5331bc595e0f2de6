// Test support: the network service published through the fake DNS-SD layer,
// with its log captured, and a workstation's link to it (a client module of
// this process and the service's proxy).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "dof_comm/QVNetInterface.h"
#include "framework/ClientModule.h"
#include "framework/tests/FakeBroker.h"
#include "platform/tests/QLSTestCapture.h"
#include "surfaceapp/service/include/DOF_QV2.h"
#include "surfaceapp/service/tests/FakeQVApplication.h"

// The name of the last registration of the service type, empty when none.
inline std::string QVRegistrationName(FakeBroker& broker)
{
    std::string found;
    for (FakeDNSSD::Operation* op : broker.fake->Operations(FakeDNSSD::Kind::Register)) {
        if (op->name.rfind(std::string(DOF_QV_Net::kServiceType) + " ", 0) == 0)
            found = op->name;
    }
    return found;
}

// Polls until the log holds a line with the text; false after the deadline.
inline bool WaitForLogged(const std::string& text, int milliseconds = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!QLSCapture::Logged(text)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Lines of the log that contain the text.
inline int CountLogged(const std::string& text)
{
    return QLSCapture::Count(text);
}

class QVServiceTest : public QLSTest {
protected:
    void TearDown() override
    {
        Disconnect();
        service.reset();
        QLSTest::TearDown();
    }

    // Starts the service; DNS-SD confirms its registration unless told not to.
    bool Start(std::string& error, bool confirm = true, DOF_QV_Net::Timing timing = {})
    {
        service = std::make_unique<DOF_QV2>(app, timing);
        std::thread confirming;
        if (confirm) {
            // A registration withdrawn before stays in the fake's list.
            const std::string before = QVRegistrationName(broker);
            confirming = std::thread([this, before] {
                std::string name;
                while ((name = QVRegistrationName(broker)).empty() || name == before)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                broker.Confirm(name, name);
            });
        }
        const bool started = service->Start(error);
        if (confirming.joinable())
            confirming.join();
        return started;
    }

    // Pairs a client module with the service and binds the proxy to it.
    bool Connect()
    {
        const std::string instance = service->GetInstanceName();
        broker.DiscoverOwn(instance);
        client = std::make_unique<KyDOF::ClientModule>(DOF_QV_Net::kServiceType, instance);
        return broker.broker->AddClientModule(*client) && client->WaitForState(KyDOF::ClientModule::kOnline, 5000) &&
               client->BindInterface(proxy, 0);
    }
    void Disconnect()
    {
        if (client != nullptr)
            broker.broker->RemoveClientModule(*client);
        proxy.Unbind();
        client.reset();
    }

    FakeBroker broker;
    FakeQVApplication app;
    std::unique_ptr<DOF_QV2> service;
    std::unique_ptr<KyDOF::ClientModule> client;
    IDOF_QV_Net proxy;
};
