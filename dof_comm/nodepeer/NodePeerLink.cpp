#include "dof_comm/nodepeer/NodePeerLink.h"

#include <sys/socket.h>

#include "dof_comm/probe/ProbeLink.h"
#include "platform/KyDataSocket.h"

namespace KyDOF::Node {

NodePeerServer::NodePeerServer(uint16_t port) : module_(kNodeServiceType, "nodepeer", 1005)
{
    module_.RegisterStub(&nodeStub_);
    module_.RegisterStub(&controlStub_);
    auto multi = KyDataSocketPtr(KyHeapNew<KyDataSocket>());
    KySocketAddress local;
    if (multi->Open(AF_INET, KySocket::kDatagram) == kKySockRes_Success &&
        multi->Bind(KySocketAddress(Probe::kLoopback, 0)) == kKySockRes_Success &&
        multi->GetLocalAddress(local) == kKySockRes_Success) {
        multiPort_ = local.GetPort();
        module_.SetMultiSocket(std::move(multi));
    }
    port_ = Probe::ServeOnLoopback(module_, port);
}

NodePeerServer::~NodePeerServer()
{
    module_.StopReceiving();
}

NodePeerClient::NodePeerClient(uint16_t port, uint16_t multiPort)
{
    connected_ =
        Probe::ConnectClient(module_, port) && module_.BindInterface(node_, 0) && module_.BindInterface(control_, 1);
    if (connected_ && multiPort != 0) {
        auto multi = KyDataSocketPtr(KyHeapNew<KyDataSocket>());
        connected_ = multi->Open(AF_INET, KySocket::kDatagram) == kKySockRes_Success;
        if (connected_) {
            module_.SetMultiSocket(std::move(multi));
            module_.GetMultiConnection()->SetRemoteAddress(KySocketAddress(Probe::kLoopback, multiPort));
        }
    }
}

}  // namespace KyDOF::Node
