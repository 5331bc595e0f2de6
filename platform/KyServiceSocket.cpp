#include "platform/KyServiceSocket.h"

#include <sys/socket.h>
#include <unistd.h>

tKySocketResult KyServiceSocket::Open(int32_t family, int32_t type)
{
    const tKySocketResult opened = KySocket::Open(family, type);
    if (opened != kKySockRes_Success)
        return opened;
    return SetReuseAddress(true);
}

tKySocketResult KyServiceSocket::Listen(int32_t backlog)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    if (::listen(m_handle, backlog) != 0)
        return KyLastSocketError();
    return kKySockRes_Success;
}

tKySocketResult KyServiceSocket::Accept(KyDataSocketPtr& socket)
{
    socket.reset();
    if (!IsOpen())
        return kKySockRes_NotOpen;
    const int handle = ::accept4(m_handle, nullptr, nullptr, SOCK_CLOEXEC);
    if (handle < 0)
        return KyLastSocketError();
    socket = CreateDataSocket(handle, true);
    if (!socket) {
        ::close(handle);
        return kKySockRes_NoBuffers;
    }
    return kKySockRes_Success;
}

KyDataSocketPtr KyServiceSocket::CreateDataSocket(int handle, bool owns)
{
    return KyDataSocketPtr(KyHeapNew<KyDataSocket>(handle, owns));
}
