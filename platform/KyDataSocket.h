// KyDataSocket: a TCP stream or UDP datagram socket with connect, read and
// write time-outs, whole-block transfers, datagram send and receive, and the
// broadcast and multicast options.
#pragma once

#include "platform/KySocket.h"
#include "platform/KyTime.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class KyDataSocket : public KySocket {
public:
    // Largest single write of KyDataSocket::WriteAll.
    static constexpr size_t kMaxWriteChunk = 0xF000;

    KyDataSocket() = default;
    KyDataSocket(int handle, bool owns) : KySocket(handle, owns) {}

    // Connects with the connect time-out (2 when it runs out; 55 when the peer
    // refuses). A failed attempt marks the socket, and the next Connect
    // re-opens it first.
    tKySocketResult Connect(const KySocketAddress& address);
    // Close, then Open with the recorded family and type.
    virtual tKySocketResult Reopen();
    tKySocketResult Close() override;

    // One receive of at most size bytes; size becomes the count. 3 when the
    // peer closed; an interrupted call counts as success with size 0.
    virtual tKySocketResult Read(void* buffer, size_t& size);
    // One send of size bytes (never raises SIGPIPE); size becomes the count.
    virtual tKySocketResult Write(const void* data, size_t& size);
    // Transfer exactly size bytes or fail; size becomes the count transferred.
    // 2 when no byte moved for longer than the read (write) time-out.
    virtual tKySocketResult ReadAll(void* buffer, size_t& size);
    virtual tKySocketResult WriteAll(const void* data, size_t& size);
    // One transfer that never waits: size becomes the count moved, 0 when the
    // socket had nothing to give (no room to take) right now; 3 when the peer
    // closed, 5 when not open.
    tKySocketResult ReadNoWait(void* buffer, size_t& size)
    {
        return IsOpen() ? ReceiveSome(static_cast<char*>(buffer), size) : kKySockRes_NotOpen;
    }
    tKySocketResult WriteNoWait(const void* data, size_t& size)
    {
        return IsOpen() ? SendSome(static_cast<const char*>(data), size) : kKySockRes_NotOpen;
    }
    // ReadNoWait that also tells when the newest of the bytes read reached
    // this machine (wall-clock microseconds since 1970), once arrival stamps
    // are on; arrival stays 0 when the system gave no stamp.
    tKySocketResult ReadNoWaitStamped(void* buffer, size_t& size, int64_t& arrival);
    // TCP keep-alive: the first probe after idleSeconds without traffic,
    // then one every intervalSeconds; the link fails after count unanswered.
    tKySocketResult SetKeepAlive(int idleSeconds, int intervalSeconds, int count);
    // One receive that waits at most time for the first byte: size becomes
    // the count; 2 when nothing came in time, 3 when the peer closed, 5 when
    // not open. A blocking socket waits inside the receive itself, with time
    // as its system receive time-out, so that data not there yet costs one
    // system call instead of a wait and a read. That time-out stays on the
    // socket (it is set again only when time changes): a later Read on it
    // waits no longer than time either.
    tKySocketResult ReadWait(void* buffer, size_t& size, const KyTime& time);
    // One datagram; a datagram longer than the buffer fails with 34, size 0.
    virtual tKySocketResult ReadFrom(KySocketAddress& address, void* buffer, size_t& size);
    virtual tKySocketResult WriteTo(const KySocketAddress& address, const void* data, size_t& size);
    // The same, sent from the given source address of this machine (the
    // socket need not be bound to it); 0.0.0.0 lets the system choose.
    tKySocketResult WriteTo(const KySocketAddress& address, const void* data, size_t& size,
                            const KySocketAddress& source);

    virtual tKySocketResult SetReadTimeout(const KyTime& time);
    virtual tKySocketResult SetWriteTimeout(const KyTime& time);
    void SetConnectTimeout(const KyTime& time) { m_connectTimeout = time; }
    const KyTime& GetReadTimeout() const { return m_readTimeout; }
    const KyTime& GetWriteTimeout() const { return m_writeTimeout; }
    const KyTime& GetConnectTimeout() const { return m_connectTimeout; }

    // When this socket last wrote (KyTime::Now's clock, microseconds): stamped
    // by Write and by whoever calls StampLastWrite; any thread may read it.
    int64_t GetLastWriteTime() const { return m_lastWrite.load(std::memory_order_acquire); }
    void StampLastWrite();

    // 0 when the socket becomes readable (writable) within the time, else 2.
    tKySocketResult WaitForReadReady(const KyTime& time);
    tKySocketResult WaitForWriteReady(const KyTime& time);

    tKySocketResult SetBroadcast(bool on);  // datagram sockets only (else 35)
    tKySocketResult SetNoDelay(bool on);    // stream sockets only (else 35)
    // Acknowledges what was received at once instead of after the delayed
    // acknowledgement's wait; holds until the system's own heuristics
    // delay again (stream sockets only, else 35).
    tKySocketResult AcknowledgeNow();
    // 24 for a multicast address; the address is recorded even when the
    // socket then proves closed (5) or not a datagram socket (35).
    tKySocketResult SetMulticastInterface(const KySocketAddress& address);
    // Joins a multicast group on the recorded interface; 24 for a group that is
    // not a multicast address.
    tKySocketResult JoinMulticastGroup(const KySocketAddress& group);
    uint32_t GetMulticastInterface() const { return m_multicastInterface; }

private:
    // One transfer step of ReadAll/WriteAll that never blocks: 0 with count 0
    // when the socket had nothing to give (or take) after all.
    tKySocketResult ReceiveSome(char* buffer, size_t& count);
    tKySocketResult SendSome(const char* data, size_t& count);
    tKySocketResult DatagramOptionCheck() const;
    tKySocketResult WaitReady(short events, const KyTime& time, const char* failureText);
    // The loop of ReadAll and WriteAll: wait for the events, then one step.
    template <typename Byte, typename Step>
    tKySocketResult TransferAll(Byte* data, size_t& size, short events, const KyTime& timeout, const char* timeoutText,
                                Step step);

    // Sets the system receive time-out unless it already has that value.
    tKySocketResult SetReceiveTimeoutOption(int64_t microseconds);

    bool m_reopenNeeded = false;
    int64_t m_receiveTimeoutOption = 0;  // system receive time-out in force; 0 for none
    KyTime m_connectTimeout{4000000};
    KyTime m_readTimeout = KyTime::Forever();
    KyTime m_writeTimeout = KyTime::Forever();
    uint32_t m_multicastInterface = 0;
    std::atomic<int64_t> m_lastWrite{0};
};
