// Fuzz target of a multicast datagram: one UDP datagram holding any number
// of length-prefixed calls, as the senders of multicast calls pack them,
// arrives on a server's datagram connection and goes through the datagram
// receive (the first block's length checked against what came) and the
// dispatch of every complete block in it to the probe stub. Two sockets on
// 127.0.0.1 carry it; the module and the stub are made once, and each
// input is one datagram to a socket and connection of its own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/Connection.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/ProbeServer.h"
#include "platform/KyDataSocket.h"
#include "platform/KySocketAddress.h"
#include "platform/KySocketResult.h"
#include "platform/LibraryHeap.h"

namespace {

// The largest datagram the loopback carries.
constexpr size_t kLargestDatagram = 65507;

// Replies and anything else sent back to it are never read.
int Sender()
{
    static const int sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    return sender;
}

// A datagram socket on a free port of the loopback; null without one.
KyDataSocketPtr LoopbackReceiver(sockaddr_in& address)
{
    KyDataSocketPtr socket(KyHeapNew<KyDataSocket>());
    KySocketAddress bound;
    if (socket == nullptr || socket->Open(AF_INET, KySocket::kDatagram) != kKySockRes_Success ||
        socket->Bind(KySocketAddress(127, 0, 0, 1)) != kKySockRes_Success ||
        socket->GetLocalAddress(bound) != kKySockRes_Success)
        return nullptr;
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(bound.GetPort());
    return socket;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ProbeServer* const server = new ProbeServer;
    sockaddr_in address{};
    KyDataSocketPtr receiver = LoopbackReceiver(address);
    Check(receiver != nullptr);
    const size_t sent = size < kLargestDatagram ? size : kLargestDatagram;
    Check(::sendto(Sender(), data, sent, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
          static_cast<ssize_t>(sent));
    KyDOF::Connection connection;
    connection.TakeSocket(std::move(receiver));
    // One datagram sent, one read.
    const KyDOF::Connection::Arrival arrival = connection.ReceiveAvailable();
    Check(arrival == KyDOF::Connection::Arrival::kData || sent == 0);
    if (arrival == KyDOF::Connection::Arrival::kData)
        server->module.DispatchReceived(connection);
    connection.Close();
    return 0;
}
