// Fuzz target of the server's request path: arbitrary bytes arrive on a
// server connection and go through the stream receive (block framing, size
// limit, carried-over bytes) and the dispatch of every complete block to the
// probe stub, whose handlers read the arguments and send replies.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "dof_comm/probe/ProbeInterface.h"
#include "dof_comm/probe/ProbeObject.h"
#include "framework/Connection.h"
#include "framework/ServerModule.h"
#include "framework/TransportTimeouts.h"
#include "platform/LibraryHeap.h"

namespace {

// The probe object without its one slow operation.
class QuickProbe : public KyDOF::Probe::ProbeObject {
public:
    int32_t Pause(int32_t milliseconds, int32_t& paused) override
    {
        paused = milliseconds;
        return 0;
    }
};

void Drain(int fd)
{
    uint8_t sink[4096];
    while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return 0;
    // A block cut short waits no longer than this for the rest.
    KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 5);
    KyDOF::SetThreadTimeoutOverride(KyDOF::kSendTimeout, 5);

    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::send(fds[1], data + written, size - written, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    ::shutdown(fds[1], SHUT_WR);  // the peer sends nothing more

    QuickProbe object;
    KyDOF::Probe::SDOF_Probe stub(&object);
    KyDOF::ServerModule module("RAZEV_Probe", "fuzz", 1005);
    module.RegisterStub(&stub);
    KyDOF::Connection connection;
    connection.TakeSocket(KyDataSocketPtr(KyHeapNew<KyDataSocket>(fds[0], true)));
    for (int turn = 0; turn < 4096 && connection.ReceiveAvailable() == KyDOF::Connection::Arrival::kData; ++turn) {
        module.DispatchReceived(connection);
        Drain(fds[1]);
    }
    connection.Close();
    ::close(fds[1]);
    return 0;
}
