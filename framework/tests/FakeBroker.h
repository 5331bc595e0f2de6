// FakeBroker: the process's object broker over the fake DNS-SD library, with
// the steps a test plays as the DNS-SD daemon: discovering a service (browse,
// resolve, address, TXT), removing it, confirming or refusing registrations.
// Every step returns once the broker's thread has handled it.
#pragma once

#include <arpa/inet.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/KyTXTRecord.h"
#include "framework/ServerModule.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/KyServiceSocket.h"

// Binds the socket to 127.0.0.1 and a port of the system's choice; the
// address, with port 0 when something failed.
inline KySocketAddress BindLoopback(KyServiceSocket& socket, bool listen)
{
    KySocketAddress local;
    if (socket.Open(AF_INET, KySocket::kStream) != kKySockRes_Success ||
        socket.Bind(KySocketAddress(0x7F000001u, 0)) != kKySockRes_Success ||
        (listen && socket.Listen(8) != kKySockRes_Success) || socket.GetLocalAddress(local) != kKySockRes_Success)
        return KySocketAddress();
    return local;
}

// A listener on 127.0.0.1 whose one-place queue the fillers take: a connect
// to it gets no answer at all. The address, with port 0 when something failed.
inline KySocketAddress SilentLoopback(KyServiceSocket& silent, std::vector<KyDataSocket>& fillers)
{
    const KySocketAddress address = BindLoopback(silent, false);
    if (address.GetPort() == 0 || silent.Listen(0) != kKySockRes_Success)
        return KySocketAddress();
    fillers = std::vector<KyDataSocket>(2);
    for (KyDataSocket& filler : fillers) {
        if (filler.Open(AF_INET, KySocket::kStream) != kKySockRes_Success ||
            filler.SetBlocking(false) != kKySockRes_Success)
            return KySocketAddress();
        sockaddr_storage system;
        const socklen_t length = address.ToSystemAddress(system);
        ::connect(filler.GetHandle(), reinterpret_cast<sockaddr*>(&system), length);
    }
    return address;
}

class FakeBroker {
public:
    using Kind = FakeDNSSD::Kind;
    static constexpr uint32_t kLoopback = 0x7F000001;

    FakeBroker()
    {
        auto library = std::make_unique<FakeDNSSD>();
        fake = library.get();
        KyDOF::BonjORB::Destroy();
        KyDOF::BonjORB::Create(std::move(library));
        broker = KyDOF::BonjORB::Instance();
        browse = fake->Last(Kind::Browse);
    }
    ~FakeBroker() { KyDOF::BonjORB::Destroy(); }
    FakeBroker(const FakeBroker&) = delete;
    FakeBroker& operator=(const FakeBroker&) = delete;

    struct Discovered {
        FakeDNSSD::Operation* resolve = nullptr;
        FakeDNSSD::Operation* address = nullptr;
        FakeDNSSD::Operation* txt = nullptr;
    };

    // A browse "add" for the name; the broker starts resolving it.
    Discovered Add(const std::string& name)
    {
        fake->DeliverBrowse(browse, kKyDNSSDFlagsAdd, 1, name);
        fake->WaitProcessed(browse);
        Discovered found;
        for (auto* op : fake->Operations(Kind::Resolve)) {
            if (op->name == name)
                found.resolve = op;
        }
        return found;
    }
    // The resolve reply (host "host-<name>.local.", the port) with the TXT;
    // the broker starts its address and TXT queries.
    void Resolve(Discovered& service, uint16_t port, const KyTXTMap& txt)
    {
        const std::string host = "host" + std::to_string(++hosts_) + ".local.";
        const std::vector<uint8_t> bytes = KyBuildTXTRecord(txt);
        fake->DeliverResolve(service.resolve, service.resolve->name + "._KyDOF._tcp.local.", host, htons(port), bytes);
        fake->WaitProcessed(service.resolve);
        for (auto* op : fake->Operations(Kind::Query)) {
            if (op->recordType == kKyDNSSDTypeA && op->name == host)
                service.address = op;
            if (op->recordType == kKyDNSSDTypeTXT && op->name == service.resolve->name + "._KyDOF._tcp.local.")
                service.txt = op;
        }
    }
    // The address answer: 127.0.0.1 by default (event 3, pairing).
    void Address(Discovered& service, uint32_t address = kLoopback)
    {
        const std::vector<uint8_t> bytes{static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
                                         static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
        fake->DeliverQuery(service.address, kKyDNSSDFlagsAdd, kKyDNSSDTypeA, bytes);
        fake->WaitProcessed(service.address);
    }
    // A TXT answer (event 4: pairing and the multipoint check).
    void Txt(Discovered& service, const KyTXTMap& txt)
    {
        fake->DeliverQuery(service.txt, kKyDNSSDFlagsAdd, kKyDNSSDTypeTXT, KyBuildTXTRecord(txt));
        fake->WaitProcessed(service.txt);
    }
    // All of it: add, resolve, address, then the TXT answer.
    Discovered Discover(const std::string& name, uint16_t port, const KyTXTMap& txt, uint32_t address = kLoopback)
    {
        Discovered service = Add(name);
        Resolve(service, port, txt);
        Address(service, address);
        Txt(service, txt);
        return service;
    }
    void Remove(const std::string& name)
    {
        fake->DeliverBrowse(browse, 0, 1, name);
        fake->WaitProcessed(browse);
    }

    // The registration operation of the instance name (the last one).
    FakeDNSSD::Operation* Registration(const std::string& name)
    {
        FakeDNSSD::Operation* found = nullptr;
        for (auto* op : fake->Operations(Kind::Register)) {
            if (op->name == name)
                found = op;
        }
        return found;
    }
    // DNS-SD confirms the registration under the name (event 5).
    void Confirm(const std::string& requested, const std::string& registered)
    {
        FakeDNSSD::Operation* op = Registration(requested);
        fake->DeliverRegister(op, registered);
        fake->WaitProcessed(op);
    }
    // The TXT currently registered for the instance name.
    KyTXTMap RegisteredTxt(const std::string& name)
    {
        FakeDNSSD::Operation* op = Registration(name);
        return op == nullptr ? KyTXTMap{} : KyDecodeTXTRecord(op->txt.data(), op->txt.size());
    }
    // The local port a registration published.
    uint16_t RegisteredPort(const std::string& name)
    {
        FakeDNSSD::Operation* op = Registration(name);
        return op == nullptr ? 0 : ntohs(op->port);
    }
    // Registers the server module and confirms it under its own name.
    bool RegisterOnline(KyDOF::ServerModule& server, KyTXTMap txt = {})
    {
        if (!broker->RegisterService(server, txt))
            return false;
        const std::string name = KyDOF::BonjORB::InstanceName(server.GetServiceType(), server.GetServiceName());
        Confirm(name, name);
        return server.WaitForState(KyDOF::ServerModule::kOnline, 5000);
    }
    // Makes this process discover its own registration, as DNS-SD does.
    Discovered DiscoverOwn(const std::string& name)
    {
        return Discover(name, RegisteredPort(name), RegisteredTxt(name));
    }

    FakeDNSSD* fake = nullptr;
    KyDOF::BonjORB* broker = nullptr;
    FakeDNSSD::Operation* browse = nullptr;

private:
    int hosts_ = 0;
};
