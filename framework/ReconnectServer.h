// KyDOF::ReconnectServer: the process's reconnect service. A thread receives
// reconnect datagrams on a UDP port of its own and closes the accepted link
// whose peer is the address and port a datagram names, so that a client
// whose connect timed out can connect again from the same local address.
// Client connections send such datagrams to their server's reconnect port.
//
// Links register by peer address with a callback that closes them. The
// callback runs under the server's lock, on the reconnect thread (for a
// datagram) or on the registering thread (when a newer link with the same
// peer replaces it); it must be short and must not take a lock that anyone
// holds while calling into this server. Lock order: a connection group's
// lock before the reconnect server's lock; all locks: docs/ARCHITECTURE.md.
#pragma once

#include "platform/KyDataSocket.h"
#include "platform/KyEvent.h"
#include "platform/KyLock.h"
#include "platform/KySocketAddress.h"
#include "platform/KyThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>

namespace KyDOF {

class ReconnectServer : public KyThread {
public:
    using CloseLink = std::function<void()>;

    // The process-wide server, created (not started) on first use; null only
    // when the library heap is exhausted.
    static ReconnectServer* Instance();
    // Stops and deletes the process-wide server; the next Instance makes a new one.
    static void DestroyInstance();

    ReconnectServer();
    // Stops the thread first.
    ~ReconnectServer() override;

    // The UDP port of the receive socket; 0 until the thread has bound it.
    uint16_t GetPort() const { return m_port.load(); }
    // Waits until the thread has bound its socket (or given up); the port.
    uint16_t WaitForPort(int32_t milliseconds);

    // Sends one reconnect datagram naming about to destination, from about's
    // address so that the receiver can tell it is genuine. False (reported)
    // when it was not sent whole.
    bool SendReconnectMessage(const KySocketAddress& destination, const KySocketAddress& about);

    // Registers link under its peer address. A link registered before under
    // the same peer address is closed and replaced.
    void AddLink(const KySocketAddress& peer, const void* link, CloseLink close);
    // Removes every registration of link; no callback of it runs afterwards.
    void RemoveLink(const void* link);

    // An accepted socket as a link keyed by its peer address; a reconnect
    // shuts it down (KySocket::Shutdown), which wakes its owner's wait, and
    // the owner closes it. False (reported) when its peer address is unknown.
    // Remove the socket before closing or destroying it.
    bool AddSocket(KySocket* socket);
    void RemoveSocket(const KySocket* socket) { RemoveLink(socket); }

    // Ends the receive loop, closes its socket and joins the thread. The
    // server cannot be started again afterwards.
    void Stop();

    // The thread body: bind, then receive until stopped.
    void Run() override;

private:
    class WakeSignal {
    public:
        WakeSignal();
        ~WakeSignal();
        WakeSignal(const WakeSignal&) = delete;
        WakeSignal& operator=(const WakeSignal&) = delete;
        void Raise();
        int Handle() const { return m_handle; }

    private:
        int m_handle;
    };

    struct Entry {
        const void* link = nullptr;
        CloseLink close;
    };

    void ReceiveLoop(KyDataSocket& socket);
    void HandleDatagram(const KySocketAddress& from, const uint8_t* data, size_t size);

    KyLock m_lock{"KyDOF ReconnectServer"};
    std::map<KySocketAddress, Entry, KySocketAddressLess> m_links KY_GUARDED_BY(m_lock);
    std::atomic<uint16_t> m_port{0};
    KyDataSocket m_sendSocket;
    KyEvent m_bound{0, 0};
    WakeSignal m_wake;
    std::atomic<bool> m_stopping{false};
};

}  // namespace KyDOF
