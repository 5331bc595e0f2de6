/*
 * Runs a thread that waits for reconnect datagrams and calls the close callback registered for the
 * peer address each one names. Links are added and removed from other threads, and m_lock guards
 * the table they share with the receive thread. Run binds the socket, publishes the port, sets
 * m_bound and then stays in ReceiveLoop until Stop sets the flag, raises the wake signal and
 * joins. Sending uses a separate socket and does not need the thread.
 */
#include "framework/ReconnectServer.h"

#include "framework/KyDOFErrorReporter.h"
#include "framework/ReconnectDatagram.h"
#include "platform/LibraryHeap.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#define KYDOF_REPORT_SOURCE "framework/ReconnectServer"

namespace KyDOF {

namespace {

std::mutex g_theReconnectServerLock;
ReconnectServer* g_theReconnectServer = nullptr;

}  // namespace

ReconnectServer::WakeSignal::WakeSignal() : m_handle(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ReconnectServer::WakeSignal::~WakeSignal()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

// The count written here is never read back, so the handle stays readable: a signal raised before
// the thread reaches poll still ends that poll.
void ReconnectServer::WakeSignal::Raise()
{
    const uint64_t one = 1;
    ssize_t ignored = ::write(m_handle, &one, sizeof one);
    (void)ignored;
}

ReconnectServer* ReconnectServer::Instance()
{
    std::lock_guard<std::mutex> guard(g_theReconnectServerLock);
    // A failed allocation leaves the pointer null, so the next call tries again.
    if (g_theReconnectServer == nullptr)
        g_theReconnectServer = KyHeapNew<ReconnectServer>();
    return g_theReconnectServer;
}

void ReconnectServer::DestroyInstance()
{
    // The pointer is detached under the lock but deleted outside it, so that joining the thread
    // does not block callers of Instance.
    ReconnectServer* server = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_theReconnectServerLock);
        server = g_theReconnectServer;
        g_theReconnectServer = nullptr;
    }
    KyHeapDelete(server);  // stops and joins first
}

ReconnectServer::ReconnectServer()
{
    SetName("KyDOF ReconnectServer");
    KyScopedLock hold(m_lock);
    if (m_sendSocket.Open(AF_INET, KySocket::kDatagram) != kKySockRes_Success)
        KYDOF_REPORT(kError, "ReconnectService::ReconnectService - couldn't create client-side reconnect socket: ");
}

ReconnectServer::~ReconnectServer()
{
    // The thread must be joined here, while the members it uses still exist.
    Stop();
}

void ReconnectServer::Stop()
{
    // The flag goes first, so a loop that polls with a time limit also finds it set on its next
    // turn.
    m_stopping = true;
    m_wake.Raise();
    Join();
}

uint16_t ReconnectServer::WaitForPort(int32_t milliseconds)
{
    // The event is also set when opening or binding fails, so waiters do not hang; a timeout and
    // such a failure both return 0.
    m_bound.Wait(milliseconds);
    return m_port.load();
}

bool ReconnectServer::SendReconnectMessage(const KySocketAddress& destination, const KySocketAddress& about)
{
    const ReconnectDatagram bytes = EncodeReconnectDatagram(about);
    // WriteTo may change size, which is compared with the full length afterwards and therefore set
    // anew before the second attempt.
    size_t size = bytes.size();
    tKySocketResult result = m_sendSocket.WriteTo(destination, bytes.data(), size, about);
    if (result != kKySockRes_Success) {
        // The named address is not (or no longer) one of ours: let the system
        // choose the source; a receiver that checks senders will ignore it.
        size = bytes.size();
        result = m_sendSocket.WriteTo(destination, bytes.data(), size);
    }
    if (result != kKySockRes_Success || size < bytes.size()) {
        KYDOF_REPORT(kError, "ESocket::ReconnectService - error on client write: %d", result);
        return false;
    }
    return true;
}

void ReconnectServer::AddLink(const KySocketAddress& peer, const void* link, CloseLink close)
{
    KyScopedLock hold(m_lock);
    Entry& entry = m_links[peer];
    // A new entry has a null link and skips this. Adding the same link again only swaps its
    // callback, without calling the old one.
    if (entry.link != nullptr && entry.link != link && entry.close) {
        const CloseLink previous = entry.close;
        previous();
    }
    entry.link = link;
    entry.close = std::move(close);
}

void ReconnectServer::RemoveLink(const void* link)
{
    // Callbacks run with this lock held, so a caller on another thread waits here until a running
    // one has ended.
    KyScopedLock hold(m_lock);
    std::erase_if(m_links, [link](const auto& item) { return item.second.link == link; });
}

bool ReconnectServer::AddSocket(KySocket* socket)
{
    KySocketAddress peer;
    if (socket == nullptr || socket->GetRemoteAddress(peer) != kKySockRes_Success) {
        KYDOF_REPORT(kError, "ReconnectService::AddSocket(): GetRemoteAddress error");
        return false;
    }
    AddLink(peer, socket, [socket] { socket->Shutdown(); });
    return true;
}

void ReconnectServer::Run()
{
    KyDataSocket socket;
    tKySocketResult result = socket.Open(AF_INET, KySocket::kDatagram);
    if (result != kKySockRes_Success) {
        KYDOF_REPORT(kError, "ReconnectServer::Run - couldn't create server-side reconnect socket: %d", result);
        m_bound.Set();
        return;
    }
    result = socket.Bind(KySocketAddress(0u, m_port.load()));
    if (result != kKySockRes_Success) {
        socket.Close();
        KYDOF_REPORT(kError, "ReconnectServer::Run - couldn't bind server-side reconnect socket: %d", result);
        m_bound.Set();
        return;
    }
    // Binding to port 0 lets the system choose, so the real port has to be asked for; it is stored
    // before m_bound is set, as WaitForPort reads it right after waking.
    if (m_port.load() == 0) {
        KySocketAddress local;
        if (socket.GetLocalAddress(local) == kKySockRes_Success)
            m_port = local.GetPort();
    }
    m_bound.Set();
    ReceiveLoop(socket);
}

void ReconnectServer::ReceiveLoop(KyDataSocket& socket)
{
    // poll skips a negative handle, so without a wake signal only the socket is watched.
    pollfd waits[2] = {{socket.GetHandle(), POLLIN, 0}, {m_wake.Handle(), POLLIN, 0}};
    // Without a wake signal (none could be made) the loop looks at the stop
    // flag now and then instead.
    const int limit = m_wake.Handle() >= 0 ? -1 : 100;
    while (!m_stopping) {
        waits[0].revents = waits[1].revents = 0;
        const int ready = ::poll(waits, 2, limit);
        if (ready < 0 && errno == EINTR)
            continue;
        // The wake signal is looked at before the socket, so a stop wins over datagrams still
        // queued.
        if (ready < 0 || waits[1].revents != 0)
            return;
        // A timeout ends up here too and goes back to test the stop flag.
        if (waits[0].revents == 0)
            continue;
        // A longer datagram than this fails (34) and is dropped like any
        // other malformed one.
        uint8_t bytes[kReconnectDatagramSize];
        // Set on every turn, because ReadFrom replaces it with the length received.
        size_t size = sizeof bytes;
        KySocketAddress from;
        if (socket.ReadFrom(from, bytes, size) == kKySockRes_Success)
            HandleDatagram(from, bytes, size);
    }
}

// Drops a datagram silently unless it decodes, comes from the address it names and matches a
// registered link. Ports of sender and link are not compared, since the request is sent from a
// datagram socket and not from the link itself.
void ReconnectServer::HandleDatagram(const KySocketAddress& from, const uint8_t* data, size_t size)
{
    KySocketAddress about;
    if (!DecodeReconnectDatagram(data, size, about))
        return;
    // Only the host that holds the named address may ask for its link to be
    // closed: a datagram from anywhere else is a forgery.
    if (from.GetAddress() != about.GetAddress())
        return;
    KyScopedLock hold(m_lock);
    const auto found = m_links.find(about);
    if (found == m_links.end() || !found->second.close)
        return;
    const CloseLink close = found->second.close;  // the callback may remove its own entry
    close();
}

}  // namespace KyDOF

#undef KYDOF_REPORT_SOURCE
