// Test support for server modules under faults: an echo server module on
// loopback, a client module paired with it, and a steady caller that notes
// how its calls went.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "framework/ClientModule.h"
#include "framework/RPCPacket.h"
#include "framework/ServerModule.h"
#include "framework/tests/ConnectionPair.h"
#include "framework/tests/EchoStub.h"

// Listens on 127.0.0.1, goes ONLINE and starts receiving; the port.
inline uint16_t ServeEcho(KyDOF::ServerModule& module)
{
    auto socket = std::make_unique<KyServiceSocket>();
    KySocketAddress local;
    if (socket->Open(AF_INET, KySocket::kStream) != 0 || socket->Bind(Loopback()) != 0 ||
        socket->GetLocalAddress(local) != 0)
        return 0;
    module.SetServiceSocket(std::move(socket));
    module.SetState(KyDOF::ServerModule::kOnline);
    module.StartReceiving();
    return local.GetPort();
}

// Pairs the client module with 127.0.0.1:port and makes it ONLINE.
inline bool ConnectEchoClient(KyDOF::ClientModule& module, uint16_t port)
{
    auto socket = KyDataSocketPtr(KyHeapNew<KyDataSocket>());
    if (socket->Open(AF_INET, KySocket::kStream) != 0)
        return false;
    module.SetSingleSocket(std::move(socket), 0);
    if (module.GetConnection() == nullptr || !module.GetConnection()->Connect(Loopback(port)))
        return false;
    module.SetState(KyDOF::ClientModule::kOnline);
    return true;
}

// Two-way echo calls through one client module, each timed.
class SteadyCaller {
public:
    using Clock = std::chrono::steady_clock;

    explicit SteadyCaller(uint16_t port) { connected_ = ConnectEchoClient(module_, port); }
    ~SteadyCaller() { module_.SetSingleSocket(nullptr, 0); }
    bool Connected() const { return connected_; }

    // One call; false when it failed.
    bool Call(double& milliseconds)
    {
        KyDOF::RPCPacket packet;
        FillEchoRequest(packet, EchoStub::kEcho, 8);
        const auto start = Clock::now();
        const bool ok = module_.SendRequestWithResponse(packet, false);
        milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return ok;
    }

    // Calls every 100 ms for the time; counts calls and failed calls.
    struct Record {
        int calls = 0;
        int failed = 0;
    };
    Record CallFor(std::chrono::milliseconds span)
    {
        const auto end = Clock::now() + span;
        return CallWhile([&](const Record&) { return Clock::now() < end; });
    }
    // Calls every 100 ms as long as go(the record so far) holds.
    Record CallWhile(const std::function<bool(const Record&)>& go)
    {
        Record record;
        while (go(record)) {
            const auto next = Clock::now() + std::chrono::milliseconds(100);
            double ms = 0;
            ++record.calls;
            if (!Call(ms))
                ++record.failed;
            std::this_thread::sleep_until(next);
        }
        return record;
    }

private:
    KyDOF::ClientModule module_{"RAZEV_Test", "link"};
    bool connected_ = false;
};
