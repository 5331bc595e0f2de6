#include "platform/KyDataSocket.h"

#include "platform/QLSLog.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// The log category of socket transfers: failed writes and time-outs carry
// (Error, 62), failed readiness waits the category alone.
constexpr uint8_t kSocketLogCategory = 62;
constexpr const uint8_t* kSocketErrorTags = QLS::kTags<QLS::kError, kSocketLogCategory>;
constexpr const uint8_t* kSocketWaitTags = QLS::kTags<kSocketLogCategory>;

int64_t NowMicroseconds()
{
    KyTime now;
    return KyTime::Now(now);
}

// What is left of a finite limit that started at startUs; forever stays forever.
KyTime TimeLeft(const KyTime& limit, int64_t startUs)
{
    if (limit.forever)
        return limit;
    return KyTime(std::max<int64_t>(0, limit.microseconds - (NowMicroseconds() - startUs)));
}

// Waits until the handle shows one of the events (errors and hang-ups count
// as ready: the next call reports them) or the time runs out: 0, 2 or the
// mapped error of poll. Interrupted waits resume with what is left.
tKySocketResult WaitForEvents(int handle, short events, const KyTime& limit)
{
    const int64_t start = limit.forever ? 0 : NowMicroseconds();
    for (;;) {
        int milliseconds = -1;
        if (!limit.forever) {
            const int64_t left = TimeLeft(limit, start).microseconds;
            milliseconds = int(std::min<int64_t>((left + 999) / 1000, INT_MAX));
        }
        pollfd entry{handle, events, 0};
        const int ready = ::poll(&entry, 1, milliseconds);
        if (ready > 0)
            return kKySockRes_Success;
        if (ready == 0)
            return kKySockRes_Timeout;
        if (errno != EINTR)
            return KyLastSocketError();
    }
}

bool IsTransient(int errnum)
{
    return errnum == EINTR || errnum == EAGAIN || errnum == EWOULDBLOCK;
}

// The outcome of one system transfer that returned n: size becomes the count
// (0 on failure); zeroResult is the code when nothing moved without an error.
// An interrupted call stays 16 here, for the caller to fold into success.
tKySocketResult TransferOutcome(ssize_t n, size_t& size, tKySocketResult zeroResult)
{
    size = n > 0 ? size_t(n) : 0;
    if (n > 0)
        return kKySockRes_Success;
    return n == 0 ? zeroResult : KyLastSocketError();
}

tKySocketResult Uninterrupted(tKySocketResult code)
{
    return code == kKySockRes_IntSysCall ? kKySockRes_Success : code;
}

void LogWriteError(tKySocketResult code)
{
    QLS::Log(kSocketErrorTags, "received error %d trying to write these messages...", code);
}

}  // namespace

tKySocketResult KyDataSocket::Reopen()
{
    Close();
    return Open(m_family, m_type);
}

tKySocketResult KyDataSocket::Close()
{
    m_receiveTimeoutOption = 0;  // a new handle starts without one
    return KySocket::Close();
}

tKySocketResult KyDataSocket::Connect(const KySocketAddress& address)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    if (m_reopenNeeded) {
        const tKySocketResult reopened = Reopen();
        if (reopened != kKySockRes_Success)
            return reopened;
        m_reopenNeeded = false;
    }
    const bool wasBlocking = m_blocking;
    if (wasBlocking) {
        const tKySocketResult switched = SetBlocking(false);
        if (switched != kKySockRes_Success) {
            m_reopenNeeded = true;
            return switched;
        }
    }

    sockaddr_storage system;
    const socklen_t length = address.ToSystemAddress(system);
    tKySocketResult result = kKySockRes_Success;
    if (::connect(m_handle, reinterpret_cast<sockaddr*>(&system), length) != 0) {
        const int errnum = errno;
        if (errnum != EINPROGRESS && errnum != EINTR && errnum != EAGAIN) {
            // Refused or unreachable at once; the handle stays non-blocking
            // until it is re-opened.
            m_reopenNeeded = true;
            return KyMapSocketError(errnum);
        }
        result = WaitForEvents(m_handle, POLLOUT, m_connectTimeout);
        if (result == kKySockRes_Success) {
            // Writable also means failed: the pending error tells which.
            int pending = 0;
            socklen_t size = sizeof pending;
            if (::getsockopt(m_handle, SOL_SOCKET, SO_ERROR, &pending, &size) != 0)
                result = KyLastSocketError();
            else
                result = KyMapSocketError(pending);
        }
    }
    if (wasBlocking) {
        const tKySocketResult restored = SetBlocking(true);
        if (result == kKySockRes_Success)
            result = restored;
    }
    if (result != kKySockRes_Success)
        m_reopenNeeded = true;
    return result;
}

tKySocketResult KyDataSocket::Read(void* buffer, size_t& size)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    if (size == 0)
        return kKySockRes_Success;
    const ssize_t received = ::recv(m_handle, buffer, size, 0);
    return Uninterrupted(TransferOutcome(received, size, kKySockRes_Closed));
}

void KyDataSocket::StampLastWrite()
{
    KyTime now;
    m_lastWrite.store(KyTime::Now(now), std::memory_order_release);
}

tKySocketResult KyDataSocket::Write(const void* data, size_t& size)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    StampLastWrite();
    const ssize_t sent = ::send(m_handle, data, size, MSG_NOSIGNAL);
    const tKySocketResult code = TransferOutcome(sent, size, kKySockRes_Success);
    if (code == kKySockRes_Success)
        return code;
    if (code == kKySockRes_IntSysCall) {
        QLS::Log(kSocketErrorTags, "PIGPIG send() returned kKySockRes_IntSysCall (not really an error)");
        return kKySockRes_Success;
    }
    LogWriteError(code);
    return code;
}

tKySocketResult KyDataSocket::ReceiveSome(char* buffer, size_t& count)
{
    const ssize_t received = ::recv(m_handle, buffer, count, MSG_DONTWAIT);
    if (received > 0) {
        count = size_t(received);
        return kKySockRes_Success;
    }
    count = 0;
    if (received == 0)
        return kKySockRes_Closed;
    return IsTransient(errno) ? kKySockRes_Success : KyLastSocketError();
}

tKySocketResult KyDataSocket::ReadNoWaitStamped(void* buffer, size_t& size, int64_t& arrival)
{
    arrival = 0;
    if (!IsOpen())
        return kKySockRes_NotOpen;
    iovec part{buffer, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t received = ::recvmsg(m_handle, &message, MSG_DONTWAIT);
    if (received <= 0) {
        size = 0;
        if (received == 0)
            return kKySockRes_Closed;
        return IsTransient(errno) ? kKySockRes_Success : KyLastSocketError();
    }
    size = size_t(received);
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_TIMESTAMPNS &&
            c->cmsg_len >= CMSG_LEN(sizeof(timespec))) {
            timespec stamp;
            std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
            arrival = int64_t(stamp.tv_sec) * 1000000 + stamp.tv_nsec / 1000;
        }
    }
    return kKySockRes_Success;
}

tKySocketResult KyDataSocket::SetKeepAlive(int idleSeconds, int intervalSeconds, int count)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    if (m_type != kStream)
        return kKySockRes_WrongType;
    tKySocketResult result = SetIntOption(SOL_SOCKET, SO_KEEPALIVE, 1);
    if (result == kKySockRes_Success)
        result = SetIntOption(IPPROTO_TCP, TCP_KEEPIDLE, idleSeconds);
    if (result == kKySockRes_Success)
        result = SetIntOption(IPPROTO_TCP, TCP_KEEPINTVL, intervalSeconds);
    if (result == kKySockRes_Success)
        result = SetIntOption(IPPROTO_TCP, TCP_KEEPCNT, count);
    return result;
}

tKySocketResult KyDataSocket::SendSome(const char* data, size_t& count)
{
    const ssize_t sent = ::send(m_handle, data, std::min(count, kMaxWriteChunk), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0) {
        count = size_t(sent);
        return kKySockRes_Success;
    }
    count = 0;
    if (IsTransient(errno))
        return kKySockRes_Success;
    const tKySocketResult code = KyLastSocketError();
    LogWriteError(code);
    return code;
}

// Both whole-block transfers wait for readiness before every step, so a
// finite time-out holds even on a blocking socket: the limit counts from the
// last step that moved bytes.
template <typename Byte, typename Step>
tKySocketResult KyDataSocket::TransferAll(Byte* data, size_t& size, short events, const KyTime& timeout,
                                          const char* timeoutText, Step step)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    size_t done = 0;
    tKySocketResult result = kKySockRes_Success;
    int64_t idleSince = NowMicroseconds();
    while (done < size) {
        result = WaitForEvents(m_handle, events, TimeLeft(timeout, idleSince));
        if (result == kKySockRes_Timeout)
            QLS::Log(kSocketErrorTags, timeoutText);
        if (result != kKySockRes_Success)
            break;
        size_t count = size - done;
        result = (this->*step)(data + done, count);
        if (result != kKySockRes_Success)
            break;
        if (count > 0) {
            done += count;
            idleSince = NowMicroseconds();
        }
    }
    size = done;
    return result;
}

tKySocketResult KyDataSocket::ReadAll(void* buffer, size_t& size)
{
    return TransferAll(static_cast<char*>(buffer), size, POLLIN, m_readTimeout, "KyDataSocket::ReadAll():  timed out!",
                       &KyDataSocket::ReceiveSome);
}

tKySocketResult KyDataSocket::WriteAll(const void* data, size_t& size)
{
    return TransferAll(static_cast<const char*>(data), size, POLLOUT, m_writeTimeout,
                       "KyDataSocket::WriteAll():  timed out!", &KyDataSocket::SendSome);
}

tKySocketResult KyDataSocket::SetReceiveTimeoutOption(int64_t microseconds)
{
    if (microseconds == m_receiveTimeoutOption)
        return kKySockRes_Success;
    const timeval limit{time_t(microseconds / 1000000), suseconds_t(microseconds % 1000000)};
    if (::setsockopt(m_handle, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0)
        return KyLastSocketError();
    m_receiveTimeoutOption = microseconds;
    return kKySockRes_Success;
}

tKySocketResult KyDataSocket::ReadWait(void* buffer, size_t& size, const KyTime& time)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    // A receive time-out of 0 would mean forever to the system, and a
    // non-blocking socket ignores it: those wait in poll first.
    if (!m_blocking || time.forever || time.microseconds <= 0) {
        const size_t room = size;
        size = 0;
        const tKySocketResult ready = WaitForEvents(m_handle, POLLIN, time);
        if (ready != kKySockRes_Success)
            return ready;
        size = room;
        return ReceiveSome(static_cast<char*>(buffer), size);
    }
    const int64_t start = NowMicroseconds();
    const size_t room = size;
    int64_t limit = time.microseconds;
    for (;;) {
        size = 0;
        const tKySocketResult armed = SetReceiveTimeoutOption(limit);
        if (armed != kKySockRes_Success)
            return armed;
        const ssize_t received = ::recv(m_handle, buffer, room, 0);
        if (received > 0) {
            size = size_t(received);
            return kKySockRes_Success;
        }
        if (received == 0)
            return kKySockRes_Closed;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return kKySockRes_Timeout;
        if (errno != EINTR)
            return KyLastSocketError();
        // Interrupted: wait again for what is left of the time.
        limit = TimeLeft(time, start).microseconds;
        if (limit <= 0)
            return kKySockRes_Timeout;
    }
}

tKySocketResult KyDataSocket::ReadFrom(KySocketAddress& address, void* buffer, size_t& size)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    sockaddr_storage sender{};
    socklen_t length = sizeof sender;
    // MSG_TRUNC gives the datagram's real length, so that one longer than the
    // buffer is reported instead of silently cut.
    const ssize_t received =
        ::recvfrom(m_handle, buffer, size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sender), &length);
    if (received < 0)
        return Uninterrupted(TransferOutcome(received, size, kKySockRes_Success));
    address = KySocketAddress::FromSystemAddress(reinterpret_cast<sockaddr*>(&sender));
    if (size_t(received) > size) {
        size = 0;
        return kKySockRes_MessageSize;
    }
    size = size_t(received);
    return kKySockRes_Success;
}

tKySocketResult KyDataSocket::WriteTo(const KySocketAddress& address, const void* data, size_t& size)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    sockaddr_storage system;
    const socklen_t length = address.ToSystemAddress(system);
    const ssize_t sent = ::sendto(m_handle, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&system), length);
    return Uninterrupted(TransferOutcome(sent, size, kKySockRes_Success));
}

tKySocketResult KyDataSocket::WriteTo(const KySocketAddress& address, const void* data, size_t& size,
                                      const KySocketAddress& source)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    if (source.GetAddress() == 0)
        return WriteTo(address, data, size);
    sockaddr_storage system;
    iovec part{const_cast<void*>(data), size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &system;
    message.msg_namelen = address.ToSystemAddress(system);
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_spec_dst.s_addr = htonl(source.GetAddress());
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    const ssize_t sent = ::sendmsg(m_handle, &message, MSG_NOSIGNAL);
    return Uninterrupted(TransferOutcome(sent, size, kKySockRes_Success));
}

tKySocketResult KyDataSocket::SetReadTimeout(const KyTime& time)
{
    m_readTimeout = time;
    return kKySockRes_Success;
}

tKySocketResult KyDataSocket::SetWriteTimeout(const KyTime& time)
{
    m_writeTimeout = time;
    return kKySockRes_Success;
}

tKySocketResult KyDataSocket::WaitReady(short events, const KyTime& time, const char* failureText)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    const tKySocketResult result = WaitForEvents(m_handle, events, time);
    const int errnum = errno;  // the wait's own error number, for the log
    if (result != kKySockRes_Success && result != kKySockRes_Timeout)
        QLS::Log(kSocketWaitTags, failureText, errnum);
    return result;
}

tKySocketResult KyDataSocket::WaitForReadReady(const KyTime& time)
{
    return WaitReady(POLLIN, time, "KyDataSocket::WaitForReadReady():  select() returned an error: %d");
}

tKySocketResult KyDataSocket::WaitForWriteReady(const KyTime& time)
{
    return WaitReady(POLLOUT, time, "KyDataSocket::WaitForWriteReady():  select() returned an error: %d");
}

tKySocketResult KyDataSocket::DatagramOptionCheck() const
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    return m_type == kDatagram ? kKySockRes_Success : kKySockRes_WrongType;
}

tKySocketResult KyDataSocket::SetBroadcast(bool on)
{
    const tKySocketResult check = DatagramOptionCheck();
    return check != kKySockRes_Success ? check : SetIntOption(SOL_SOCKET, SO_BROADCAST, on ? 1 : 0);
}

tKySocketResult KyDataSocket::SetNoDelay(bool on)
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    if (m_type != kStream)
        return kKySockRes_WrongType;
    return SetIntOption(IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0);
}

tKySocketResult KyDataSocket::AcknowledgeNow()
{
    if (!IsOpen())
        return kKySockRes_NotOpen;
    if (m_type != kStream)
        return kKySockRes_WrongType;
    return SetIntOption(IPPROTO_TCP, TCP_QUICKACK, 1);
}

tKySocketResult KyDataSocket::SetMulticastInterface(const KySocketAddress& address)
{
    if (address.IsMulticast())
        return kKySockRes_InvalidArgument;
    m_multicastInterface = address.GetAddress();
    const tKySocketResult check = DatagramOptionCheck();
    if (check != kKySockRes_Success)
        return check;
    in_addr interface {
        htonl(m_multicastInterface)
    };
    if (::setsockopt(m_handle, IPPROTO_IP, IP_MULTICAST_IF, &interface, sizeof interface) != 0)
        return KyLastSocketError();
    return kKySockRes_Success;
}

tKySocketResult KyDataSocket::JoinMulticastGroup(const KySocketAddress& group)
{
    const tKySocketResult check = DatagramOptionCheck();
    if (check != kKySockRes_Success)
        return check;
    if (!group.IsMulticast())
        return kKySockRes_InvalidArgument;
    ip_mreq request{};
    request.imr_multiaddr.s_addr = htonl(group.GetAddress());
    request.imr_interface.s_addr = htonl(m_multicastInterface);
    if (::setsockopt(m_handle, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) != 0)
        return KyLastSocketError();
    return kKySockRes_Success;
}
