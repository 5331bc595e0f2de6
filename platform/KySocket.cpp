#include "platform/KySocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

KySocket::KySocket(int handle, bool owns) : m_owns(owns), m_handle(handle) {}

KySocket::~KySocket()
{
    if (m_owns && m_handle != kInvalidHandle)
        ::close(m_handle);
}

tKySocketResult KySocket::Open(int32_t family, int32_t type)
{
    m_family = family;
    m_type = type;
    if (m_handle != kInvalidHandle)
        return kKySockRes_AlreadyOpen;
    const bool stream = type == kStream;
    const int handle =
        ::socket(family, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, stream ? IPPROTO_TCP : IPPROTO_UDP);
    if (handle < 0)
        return KyLastSocketError();
    m_handle = handle;
    m_owns = true;
    m_blocking = true;
    return kKySockRes_Success;
}

tKySocketResult KySocket::Close()
{
    if (!m_owns || m_handle == kInvalidHandle)
        return kKySockRes_Success;
    const int result = ::close(m_handle);
    const tKySocketResult code = result == 0 ? kKySockRes_Success : KyLastSocketError();
    m_handle = kInvalidHandle;
    m_bound = false;
    return code;
}

tKySocketResult KySocket::Bind(const KySocketAddress& address)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    if (m_bound)
        return kKySockRes_AlreadyBound;
    sockaddr_storage system;
    const socklen_t length = address.ToSystemAddress(system);
    if (::bind(m_handle, reinterpret_cast<sockaddr*>(&system), length) != 0)
        return KyLastSocketError();
    m_bound = true;
    return kKySockRes_Success;
}

namespace {

// getsockname or getpeername of the handle, as a KySocketAddress.
tKySocketResult QueryAddress(int (*query)(int, sockaddr*, socklen_t*), int handle, KySocketAddress& address)
{
    sockaddr_storage system{};
    socklen_t length = sizeof system;
    if (query(handle, reinterpret_cast<sockaddr*>(&system), &length) != 0)
        return KyLastSocketError();
    address = KySocketAddress::FromSystemAddress(reinterpret_cast<sockaddr*>(&system));
    return kKySockRes_Success;
}

}  // namespace

tKySocketResult KySocket::GetLocalAddress(KySocketAddress& address) const
{
    return QueryAddress(::getsockname, m_handle, address);
}

tKySocketResult KySocket::GetRemoteAddress(KySocketAddress& address) const
{
    return QueryAddress(::getpeername, m_handle, address);
}

tKySocketResult KySocket::SetBlocking(bool blocking)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    const int flags = ::fcntl(m_handle, F_GETFL);
    if (flags < 0)
        return KyLastSocketError();
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (::fcntl(m_handle, F_SETFL, wanted) != 0)
        return KyLastSocketError();
    m_blocking = blocking;
    return kKySockRes_Success;
}

tKySocketResult KySocket::SetIntOption(int level, int name, int value)
{
    if (::setsockopt(m_handle, level, name, &value, sizeof value) != 0)
        return KyLastSocketError();
    return kKySockRes_Success;
}

tKySocketResult KySocket::SetReuseAddress(bool on)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    return SetIntOption(SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0);
}

tKySocketResult KySocket::SetBufferSizes(int32_t receive, int32_t send)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    const tKySocketResult result = SetIntOption(SOL_SOCKET, SO_RCVBUF, receive);
    if (result != kKySockRes_Success)
        return result;
    return SetIntOption(SOL_SOCKET, SO_SNDBUF, send);
}

tKySocketResult KySocket::GetBufferSizes(int64_t& receive, int64_t& send) const
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    int values[2] = {0, 0};
    const int names[2] = {SO_RCVBUF, SO_SNDBUF};
    for (int i = 0; i < 2; ++i) {
        socklen_t length = sizeof values[i];
        if (::getsockopt(m_handle, SOL_SOCKET, names[i], &values[i], &length) != 0)
            return KyLastSocketError();
    }
    receive = values[0];
    send = values[1];
    return kKySockRes_Success;
}

tKySocketResult KySocket::EnableArrivalStamps()
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    return SetIntOption(SOL_SOCKET, SO_TIMESTAMPNS, 1);
}

tKySocketResult KySocket::Shutdown()
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    if (::shutdown(m_handle, SHUT_RDWR) != 0)
        return KyLastSocketError();
    return kKySockRes_Success;
}
