// razevnodepeer: a test peer of the node interface. Serves a node stub over a
// recording node, and its control stub, on 127.0.0.1 (port 0 or --port N),
// prints "PORT n m" (m: the loopback datagram port of its multicast
// connection) and runs until SIGTERM or SIGINT.
// With --attach INSTANCE --name NAME it publishes the recording node through
// DNS-SD under NAME instead, attaches it to the processor node INSTANCE and
// takes commands on standard input (NodePeerAttach.h).

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dof_comm/nodepeer/NodePeerAttach.h"
#include "dof_comm/nodepeer/NodePeerLink.h"
#include "dof_comm/probe/PeerProgram.h"
#include "framework/TransportTimeouts.h"
#include "platform/KyProgramHelp.h"

int main(int argc, char** argv)
{
    if (KyHelpAsked(argc, argv,
                    "usage: razevnodepeer [--port N]\n"
                    "       razevnodepeer --attach INSTANCE --name NAME\n"
                    "A test peer of the node interface: serves a recording node on 127.0.0.1, prints\n"
                    "\"PORT n m\" and runs until SIGTERM or SIGINT; with --attach it publishes the node under\n"
                    "NAME, attaches it to the processor node INSTANCE and takes commands on standard input."))
        return 0;
    if (argc == 5 && std::strcmp(argv[1], "--attach") == 0 && std::strcmp(argv[3], "--name") == 0) {
        KyDOF::ReadTimeoutSettings();
        return KyDOF::Node::RunAttachedNode(argv[2], argv[4]);
    }
    long port = 0;
    if (argc == 3 && std::strcmp(argv[1], "--port") == 0) {
        char* end = nullptr;
        port = std::strtol(argv[2], &end, 10);
        if (*end != '\0' || port < 0 || port > 65535)
            port = -1;
    } else if (argc != 1) {
        port = -1;
    }
    if (port < 0) {
        std::fprintf(stderr, "usage: razevnodepeer [--port N] | --attach INSTANCE --name NAME\n");
        return 2;
    }
    // The stop signals are taken by sigwait; every thread inherits the mask.
    KyDOF::Probe::BlockStopSignals();

    KyDOF::ReadTimeoutSettings();
    KyDOF::Node::NodePeerServer server(static_cast<uint16_t>(port));
    if (server.Port() == 0) {
        std::printf("cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    std::printf("PORT %u %u\n", server.Port(), server.MultiPort());
    std::fflush(stdout);
    KyDOF::Probe::WaitForStopSignal();
    return 0;
}
