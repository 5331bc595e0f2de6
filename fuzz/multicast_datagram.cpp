// Fuzz target of a multicast datagram: one UDP datagram holding any number
// of length-prefixed calls, as the senders of multicast calls pack them,
// arrives on a server's datagram connection and goes through the datagram
// receive (the first block's length checked against what came) and the
// dispatch of every complete block in it to the probe stub. Two sockets on
// 127.0.0.1 carry it; the module and the stub are made once, and each
// input is one datagram to a socket and connection of its own. The same
// bytes go to the batched meter datagram decoder, as a reader of the meter
// port receives them: what it takes encodes back to the same bytes and is
// read only within the slots it carries.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/Connection.h"
#include "framework/KyMeterDatagram.h"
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

void CheckMeterDatagram(const uint8_t* data, size_t size)
{
    KyMeterDatagram::Decoded decoded;
    if (KyMeterDatagram::Decode(data, size, decoded) != KyMeterDatagram::DecodeFault::kNone)
        return;
    const KyMeterDatagram::Header& header = decoded.GetHeader();
    const uint32_t words = decoded.WordsPerSlot();
    const uint32_t count = decoded.SlotCount();
    Check(header.first <= header.last && count == uint32_t{header.last} - header.first + 1u);
    Check(size == KyMeterDatagram::Size(count, words) && size <= KyMeterDatagram::kMaxSize);
    std::vector<uint32_t> slotWords;
    std::vector<uint8_t> tags;
    for (uint32_t slot = header.first; slot <= header.last; ++slot) {
        for (uint32_t word = 0; word < words; ++word) {
            uint32_t value = 0;
            Check(decoded.Word(slot, word, value));
            slotWords.push_back(value);
        }
        uint8_t tag = 0;
        Check(decoded.Tag(slot, tag));
        tags.push_back(tag);
    }
    uint32_t outside = 0;
    uint8_t outsideTag = 0;
    Check(!decoded.Word(header.first, words, outside) && !decoded.Word(uint32_t{header.last} + 1u, 0, outside) &&
          !decoded.Tag(uint32_t{header.last} + 1u, outsideTag));
    if (header.first > 0)
        Check(!decoded.Word(header.first - 1u, 0, outside) && !decoded.Tag(header.first - 1u, outsideTag));
    std::vector<uint8_t> again(size);
    Check(KyMeterDatagram::Encode(again.data(), header, slotWords.data(), tags.data(), count, words) == size);
    // The reserved bytes are not read back.
    again[6] = data[6];
    again[7] = data[7];
    Check(std::memcmp(again.data(), data, size) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckMeterDatagram(data, size);
    static ProbeServer* const server = new ProbeServer;
    server->object.Forget();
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
