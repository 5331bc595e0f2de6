// A node server on 127.0.0.1 with a node stub over a recording node at object
// index 0 and the control stub at index 1, and the client side that reaches
// both: what the node peer program runs and what the tests call through.
// The server's multicast connection is a datagram socket on a loopback port,
// which carries the one-way-to-all calls of the client.
#pragma once

#include <cstdint>

#include "dof_comm/IDOF_KyNode.h"
#include "dof_comm/SDOF_KyNode.h"
#include "dof_comm/nodepeer/RecordingNode.h"
#include "framework/ClientModule.h"
#include "framework/ServerModule.h"

namespace KyDOF::Node {

inline constexpr const char* kNodeServiceType = "RAZEV_Node_Browser";

class NodePeerServer {
public:
    // Port 0 lets the system choose; Port() tells which (0: not listening).
    explicit NodePeerServer(uint16_t port = 0);
    ~NodePeerServer();

    uint16_t Port() const { return port_; }
    // The loopback datagram port of the multicast connection (0: none).
    uint16_t MultiPort() const { return multiPort_; }
    RecordingNode& Node() { return node_; }
    ServerModule& Module() { return module_; }

private:
    RecordingNode node_;
    SDOF_KyNode nodeStub_{&node_};
    NodePeerControlStub controlStub_{&node_};
    ServerModule module_;
    uint16_t port_ = 0;
    uint16_t multiPort_ = 0;
};

// A client module paired with a node server, the node proxy bound to index
// 0 and the control proxy to index 1; with a multiPort, its multicast
// connection sends to that loopback datagram port.
class NodePeerClient {
public:
    explicit NodePeerClient(uint16_t port, uint16_t multiPort = 0);
    bool Connected() const { return connected_; }
    IDOF_KyNode& Node() { return node_; }
    NodePeerControlProxy& Control() { return control_; }
    ClientModule& Module() { return module_; }

private:
    ClientModule module_{kNodeServiceType, "nodepeer"};
    IDOF_KyNode node_;
    NodePeerControlProxy control_;
    bool connected_ = false;
};

}  // namespace KyDOF::Node
