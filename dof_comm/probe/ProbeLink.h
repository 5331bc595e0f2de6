// Wiring of a probe server and probe clients over loopback TCP without the
// object broker: what the broker does when it registers a service (listening
// socket, ONLINE, receive thread) and when it pairs a client (socket, connect,
// ONLINE). Used by the probe program, the tests and the benchmark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dof_comm/probe/ProbeInterface.h"
#include "dof_comm/probe/ProbeObject.h"
#include "framework/ClientModule.h"
#include "framework/ServerModule.h"

namespace KyDOF::Probe {

inline constexpr uint32_t kLoopback = 0x7F000001;  // 127.0.0.1
inline constexpr const char* kServiceType = "RAZEV_Probe";

// A server module on 127.0.0.1 with the probe stub at object index 0.
class ProbeServer {
public:
    // Port 0 lets the system choose; Port() tells which.
    explicit ProbeServer(uint16_t port = 0, const std::string& serviceName = "probe");
    ~ProbeServer();

    bool Started() const { return port_ != 0; }
    uint16_t Port() const { return port_; }
    ProbeObject& Object() { return object_; }
    ServerModule& Module() { return module_; }

private:
    ProbeObject object_;
    ProbeStub stub_{&object_};
    ServerModule module_;
    uint16_t port_ = 0;
};

// Listens on 127.0.0.1:port (0: any free port) with the module's service
// socket, makes the module ONLINE and starts its receive thread; the port it
// listens on, or 0 when it could not listen.
uint16_t ServeOnLoopback(ServerModule& module, uint16_t port);

// Pairs a client module with the server at 127.0.0.1:port and makes it
// ONLINE; false when the connection could not be made.
bool ConnectClient(ClientModule& module, uint16_t port);

// A client module paired with a probe server and a proxy bound to index 0.
class ProbeClient {
public:
    explicit ProbeClient(uint16_t port);
    bool Connected() const { return connected_; }
    ProbeProxy& Proxy() { return proxy_; }
    ClientModule& Module() { return module_; }

private:
    ClientModule module_{kServiceType, "probe"};
    ProbeProxy proxy_;
    bool connected_ = false;
};

}  // namespace KyDOF::Probe
