// KySocket: the base of the socket classes; owns (or wraps) one system socket
// handle and offers the operations common to stream, datagram and listening
// sockets. Every operation returns a tKySocketResult and never throws.
//
// A socket object has no lock of its own: its owners serialise their use of
// it. The one exception is KySocket::Shutdown, which another thread may call
// to wake the owner out of a wait on the socket.
#pragma once

#include "platform/KySocketAddress.h"
#include "platform/KySocketResult.h"

#include <sys/socket.h>

#include <cstdint>

class KySocket {
public:
    static constexpr int kInvalidHandle = -1;
    static constexpr int32_t kStream = 1;    // TCP
    static constexpr int32_t kDatagram = 2;  // UDP

    KySocket() = default;
    // Wraps an existing handle; the object closes it only when owns is set.
    KySocket(int handle, bool owns);
    virtual ~KySocket();

    KySocket(const KySocket&) = delete;
    KySocket& operator=(const KySocket&) = delete;

    // 4 when already open; else creates a TCP (stream) or UDP socket.
    virtual tKySocketResult Open(int32_t family, int32_t type);
    // Closes an owned handle; 0 when there was nothing to close.
    virtual tKySocketResult Close();
    // 5 when not open, 8 when already bound.
    virtual tKySocketResult Bind(const KySocketAddress& address);

    tKySocketResult GetLocalAddress(KySocketAddress& address) const;
    tKySocketResult GetRemoteAddress(KySocketAddress& address) const;

    tKySocketResult SetBlocking(bool blocking);
    tKySocketResult SetReuseAddress(bool on);
    tKySocketResult SetBufferSizes(int32_t receive, int32_t send);
    tKySocketResult GetBufferSizes(int64_t& receive, int64_t& send) const;
    // Asks the system to stamp arriving data with its arrival time. On a
    // listening socket the links it accepts inherit it, and the system's
    // stamping is on before their first bytes arrive (it is switched on
    // some time after the first socket that asks for it).
    tKySocketResult EnableArrivalStamps();

    // Shuts both directions down without giving up the handle, so that a
    // thread waiting on the socket wakes and sees it closed; safe to call from
    // a thread other than the owner's. 5 when not open.
    tKySocketResult Shutdown();

    bool IsOpen() const { return m_handle != kInvalidHandle; }
    bool IsBound() const { return m_bound; }
    bool IsBlocking() const { return m_blocking; }
    int GetHandle() const { return m_handle; }
    int32_t GetFamily() const { return m_family; }
    int32_t GetType() const { return m_type; }

protected:
    tKySocketResult SetIntOption(int level, int name, int value);

    bool m_owns = false;
    bool m_blocking = true;
    int m_handle = kInvalidHandle;
    int32_t m_family = AF_INET;
    int32_t m_type = kStream;
    bool m_bound = false;
};
