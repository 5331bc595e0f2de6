// Test support: an attribute service on 127.0.0.1 (a server module with the
// attribute stub over a FakeAttributeTarget at object index 0, wired the way
// the broker wires a registered service), and a client with an attribute
// proxy paired with such a service.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <memory>

#include "dof_comm/probe/ProbeLink.h"
#include "dof_comm/tests/FakeAttributeTarget.h"
#include "framework/ServerModule.h"
#include "platform/KyServiceSocket.h"

inline constexpr const char* kAttributeServiceType = "RAZEV_Attribute";

class AttributeService {
public:
    // Port 0 lets the system choose; Port() tells which (0: not serving). A
    // stub of the caller's (kept alive by the caller) may stand in for the
    // service's own; it gets the same target.
    explicit AttributeService(uint16_t port = 0, SDOF_KyAttribute* stub = nullptr)
        : module_(kAttributeServiceType, "fake", 1005)
    {
        if (stub == nullptr)
            stub = &stub_;
        stub->SetTarget(&target_);
        module_.RegisterStub(stub);
        auto socket = std::make_unique<KyServiceSocket>();
        KySocketAddress local;
        if (socket->Open(AF_INET, KySocket::kStream) != kKySockRes_Success ||
            socket->Bind(KySocketAddress(KyDOF::Probe::kLoopback, port)) != kKySockRes_Success ||
            socket->GetLocalAddress(local) != kKySockRes_Success)
            return;
        module_.SetServiceSocket(std::move(socket));
        module_.SetState(KyDOF::ServerModule::kOnline);
        module_.StartReceiving();
        port_ = local.GetPort();
    }
    ~AttributeService() { module_.StopReceiving(); }

    AttributeService(const AttributeService&) = delete;
    AttributeService& operator=(const AttributeService&) = delete;

    uint16_t Port() const { return port_; }
    FakeAttributeTarget& Target() { return target_; }
    KyDOF::ServerModule& Module() { return module_; }

private:
    FakeAttributeTarget target_;
    SDOF_KyAttribute stub_{&target_};
    KyDOF::ServerModule module_;
    uint16_t port_ = 0;
};

// A client module paired with the attribute service at 127.0.0.1:port and a
// proxy bound to the object index.
class AttributeClient {
public:
    explicit AttributeClient(uint16_t port, int32_t objectIndex = 0)
    {
        connected_ = KyDOF::Probe::ConnectClient(module_, port) && module_.BindInterface(proxy_, objectIndex);
    }
    bool Connected() const { return connected_; }
    IDOF_KyAttribute& Proxy() { return proxy_; }
    KyDOF::ClientModule& Module() { return module_; }

private:
    KyDOF::ClientModule module_{kAttributeServiceType, "fake"};
    IDOF_KyAttribute proxy_;
    bool connected_ = false;
};
