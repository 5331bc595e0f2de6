// Fuzz target of the server's request path: arbitrary bytes arrive on a
// server connection and go through the stream receive (block framing, size
// limit, carried-over bytes) and the dispatch of every complete block to the
// probe stub, whose handlers read the arguments and send replies.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "framework/Connection.h"
#include "fuzz/ProbeServer.h"
#include "platform/LibraryHeap.h"

namespace {

void Drain(int fd)
{
    uint8_t sink[4096];
    while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ProbeServer* const scene = new ProbeServer;
    scene->object.Forget();
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return 0;

    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::send(fds[1], data + written, size - written, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    ::shutdown(fds[1], SHUT_WR);  // the peer sends nothing more

    KyDOF::Connection connection;
    connection.TakeSocket(KyDataSocketPtr(KyHeapNew<KyDataSocket>(fds[0], true)));
    for (int turn = 0; turn < 4096 && connection.ReceiveAvailable() == KyDOF::Connection::Arrival::kData; ++turn) {
        scene->module.DispatchReceived(connection);
        Drain(fds[1]);
    }
    connection.Close();
    ::close(fds[1]);
    return 0;
}
