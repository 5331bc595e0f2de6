/*
 * Builds both ends of a loopback TCP link and attaches the probe object and proxy to them. The
 * server side binds a socket, hands it to its module and only then goes online and receives; the
 * client side connects first and goes online last. Failure is reported as port 0 or false.
 */
#include "dof_comm/probe/ProbeLink.h"

#include <sys/socket.h>

#include "platform/KyDataSocket.h"
#include "platform/KyServiceSocket.h"

namespace KyDOF::Probe {

ProbeServer::ProbeServer(uint16_t port, const std::string& serviceName) : module_(kServiceType, serviceName, 1005)
{
    // Registered before the receive thread starts, so the first request already finds the stub.
    module_.RegisterStub(&stub_);
    port_ = ServeOnLoopback(module_, port);
}

ProbeServer::~ProbeServer()
{
    // Receiving stops before the members go: the module uses the stub, and the stub the object.
    module_.StopReceiving();
}

uint16_t ServeOnLoopback(ServerModule& module, uint16_t port)
{
    auto socket = std::make_unique<KyServiceSocket>();
    // Filled from the bound socket, so a request for port 0 still yields the real number.
    KySocketAddress local;
    if (socket->Open(AF_INET, KySocket::kStream) != kKySockRes_Success ||
        socket->Bind(KySocketAddress(kLoopback, port)) != kKySockRes_Success ||
        socket->GetLocalAddress(local) != kKySockRes_Success)
        return 0;
    module.SetServiceSocket(std::move(socket));
    module.SetState(ServerModule::kOnline);
    module.StartReceiving();
    return local.GetPort();
}

bool ConnectClient(ClientModule& module, uint16_t port)
{
    auto socket = KyDataSocketPtr(KyHeapNew<KyDataSocket>());
    if (socket->Open(AF_INET, KySocket::kStream) != kKySockRes_Success)
        return false;
    module.SetSingleSocket(std::move(socket), 0);
    Connection* connection = module.GetConnection();
    if (connection == nullptr || !connection->Connect(KySocketAddress(kLoopback, port))) {
        // Takes the unconnected socket out of the module again.
        module.SetSingleSocket(nullptr, 0);
        return false;
    }
    module.SetState(ClientModule::kOnline);
    return true;
}

ProbeClient::ProbeClient(uint16_t port)
{
    connected_ = ConnectClient(module_, port) && module_.BindInterface(proxy_, 0);
}

}  // namespace KyDOF::Probe
