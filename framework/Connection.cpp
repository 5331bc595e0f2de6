#include "framework/Connection.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "framework/BigEndian.h"
#include "framework/BufferPool.h"
#include "framework/KyDOFErrorReporter.h"
#include "framework/RPCPacket.h"
#include "framework/ReconnectServer.h"
#include "framework/SendManager.h"
#include "framework/TransportTimeouts.h"
#include "platform/KyDataSocket.h"
#include "platform/KyTime.h"
#include "platform/LibraryHeap.h"

#define KYDOF_REPORT_SOURCE "framework/Connection"

namespace KyDOF {
namespace {

constexpr int32_t kStreamReceiveBufferBytes = 65536;
constexpr int32_t kDatagramReceiveBufferBytes = 262144;
constexpr int32_t kSendBufferBytes = 16384;
constexpr int kTimeoutTries = 20;
constexpr int kRefusedTries = 10;
constexpr int64_t kRefusedPauseMilliseconds = 100;
// A flush writes nothing until at least one block (length and a byte) waits.
constexpr uint64_t kMinPendingBytes = 5;
// Bytes read since the last acknowledgement asked for past which the read
// that empties the socket acknowledges at once: a peer that sent that much
// may be waiting for room in its send buffer (a transport connection's is
// this size), and the system's delayed acknowledgement would hold it for
// tens of milliseconds. Streams of large segments meet it; a request and
// reply exchange carries its acknowledgements with the replies.
constexpr uint64_t kBulkReadBytes = 16384;
// Keep-alive on every stream link: a peer that vanished without closing is
// noticed after about two minutes of silence.
constexpr int kKeepAliveIdleSeconds = 60;
constexpr int kKeepAliveIntervalSeconds = 10;
constexpr int kKeepAliveProbes = 6;

int64_t NowMicroseconds()
{
    KyTime now;
    return KyTime::Now(now);
}

void Empty(Buffer& buffer)
{
    buffer.Reset();
}

}  // namespace

void ConnectionDelete::operator()(Connection* connection) const noexcept
{
    KyHeapDelete(connection);
}

ConnectionPtr MakeConnection()
{
    Connection* connection = KyHeapNew<Connection>();
    if (connection == nullptr)
        throw std::bad_alloc();
    return ConnectionPtr(connection);
}

Connection::Connection() = default;

Connection::~Connection()
{
    Close();
}

void Connection::TakeSocket(KyDataSocketPtr socket)
{
    socket_ = std::move(socket);
    rebind_ = socket_ != nullptr && socket_->IsBound();
}

bool Connection::SetOptions()
{
    if (socket_ == nullptr)
        return false;
    socket_->SetNoDelay(true);  // refused by a datagram socket; that is fine
    socket_->SetReuseAddress(true);
    const int32_t receive =
        socket_->GetType() == KySocket::kDatagram ? kDatagramReceiveBufferBytes : kStreamReceiveBufferBytes;
    if (socket_->SetBufferSizes(receive, kSendBufferBytes) != kKySockRes_Success) {
        socket_->Close();
        KYDOF_REPORT(kError, "Connection::SetOptions(): SetBufferSizes error");
        return false;
    }
    if (socket_->GetType() == KySocket::kStream)  // refused by a local stream pair; that is fine
        socket_->SetKeepAlive(kKeepAliveIdleSeconds, kKeepAliveIntervalSeconds, kKeepAliveProbes);
    return true;
}

bool Connection::Connect(const KySocketAddress& address)
{
    if (socket_ == nullptr || socket_->GetType() != KySocket::kStream)
        return false;
    if (useConnectTimeout_)
        socket_->SetConnectTimeout(GetTimeoutTime(kConnectTimeout));

    connected_ = false;
    int timeoutTries = kTimeoutTries;
    int refusedTries = kRefusedTries;
    for (;;) {
        const tKySocketResult r = socket_->Connect(address);
        if (r == kKySockRes_Success) {
            connected_ = true;
            connectedAddress_ = address;
            break;
        }
        if (r != kKySockRes_Timeout && r != kKySockRes_ConnectionRefused) {
            KYDOF_REPORT(kError, "Connection::Connect(): error %d", r);
            break;
        }
        KySocketAddress local;
        if (socket_->GetLocalAddress(local) != kKySockRes_Success) {
            KYDOF_REPORT(kError, "Connection::Connect(): GetRemoteAddress error");
            break;
        }
        if (socket_->Close() != kKySockRes_Success) {
            KYDOF_REPORT(kError, "Connection::Connect(): Close error");
            break;
        }
        if (r == kKySockRes_Timeout) {
            --timeoutTries;
            if (reconnectPort_ != 0) {
                KySocketAddress target = address;
                target.SetPort(reconnectPort_, false);
                if (ReconnectServer* reconnect = ReconnectServer::Instance())
                    reconnect->SendReconnectMessage(target, local);
            }
        }
        if (socket_->Open(AF_INET, KySocket::kStream) != kKySockRes_Success) {
            KYDOF_REPORT(kError, "Connection::Connect(): re-open error ");
            break;
        }
        SetOptions();
        if (useConnectTimeout_)
            socket_->SetConnectTimeout(GetTimeoutTime(kConnectTimeout));
        if (rebind_ && socket_->Bind(local) != kKySockRes_Success) {
            KYDOF_REPORT(kError, "Connection::Connect(): failed re-bind");
            break;
        }
        if (r == kKySockRes_ConnectionRefused) {
            --refusedTries;
            KySleepMilliseconds(kRefusedPauseMilliseconds);
        }
        if (timeoutTries == 0 || refusedTries == 0)
            break;
    }
    return connected_;
}

bool Connection::SetConnected(const KySocketAddress& address)
{
    KyScopedLock writing(writeLock_);
    KyScopedLock guard(sendLock_);
    if (socket_ == nullptr || socket_->GetType() != KySocket::kStream)
        return false;
    connected_ = true;
    connectedAddress_ = address;
    return true;
}

bool Connection::Relink()
{
    KyScopedLock writing(writeLock_);
    KyScopedLock guard(sendLock_);
    if (socket_ != nullptr && connected_)
        return true;
    if (connectedAddress_.GetAddress() == 0 && connectedAddress_.GetPort() == 0)
        return false;
    if (socket_ == nullptr)
        socket_ = KyDataSocketPtr(KyHeapNew<KyDataSocket>());
    else
        socket_->Close();
    if (socket_->Open(AF_INET, KySocket::kStream) != kKySockRes_Success)
        return false;
    rebind_ = false;
    SetOptions();
    socket_->SetBlocking(true);
    if (useConnectTimeout_)
        socket_->SetConnectTimeout(GetTimeoutTime(kConnectTimeout));
    connected_ = socket_->Connect(connectedAddress_) == kKySockRes_Success;
    if (!connected_)
        socket_->Close();
    return connected_;
}

bool Connection::Close()
{
    KyScopedLock writing(writeLock_);
    KyScopedLock guard(sendLock_);
    if (socket_ != nullptr) {
        const tKySocketResult r = socket_->Close();
        socket_.reset();
        if (r != kKySockRes_Success)
            KYDOF_REPORT(kError, "Connection::Close(): error on socket close");
    }
    connected_ = false;
    rebind_ = false;
    Empty(receiveBuffer_);  // nothing read from a closed link is ever taken
    return true;
}

void Connection::SetSendManager(SendManager* manager)
{
    KyScopedLock guard(sendLock_);
    sendManager_ = manager;
    flushArmed_ = false;
    if (manager != nullptr && sendBuffer_.Unread() != 0) {
        flushArmed_ = true;
        manager->ArmFlush();
    }
}

bool Connection::Queue(const uint8_t* bytes, size_t n)
{
    if (!sendBuffer_.WriteBlock(bytes, n))
        return false;
    NoteQueue();
    if (!flushArmed_ && sendManager_ != nullptr) {
        flushArmed_ = true;
        sendManager_->ArmFlush();
    }
    return true;
}

Connection::Queued Connection::QueuePeriodic(const uint8_t* bytes, size_t n, bool pastLimit)
{
    KyScopedLock guard(sendLock_);
    // What is queued already leaves before the block would take the queue
    // past its limit; a block alone may.
    const uint64_t used = sendBuffer_.WritePos();
    if (!pastLimit && used != 0 && (used > kQueueLimitBytes || 4 + uint64_t{n} > kQueueLimitBytes - used))
        return Queued::kNot;
    if (!Queue(bytes, n))
        return Queued::kNot;
    return sendBuffer_.Unread() >= kQueueLimitBytes ? Queued::kFull : Queued::kYes;
}

Connection::Idle Connection::SendIfIdle(const uint8_t* bytes, size_t n)
{
    {
        KyScopedLock guard(sendLock_);
        // Idle: nothing queued or waiting to be written and no flush armed,
        // so nothing can be ahead of the block. Its write arms a flush, and
        // the blocks that follow it collect until then. A block too small to
        // be worth a write waits as any.
        if (sendManager_ == nullptr || flushArmed_ || sendBuffer_.Unread() != 0 || outBuffer_.Unread() != 0 ||
            socket_ == nullptr || flushMode_ != FlushMode::kWaitForRoom || 4 + uint64_t{n} < kMinPendingBytes)
            return Idle::kNo;
        flushArmed_ = true;
        sendManager_->ArmFlush();
    }
    switch (WriteNow(bytes, n, Room::kLeaveToFlush)) {
        case Written::kYes:
            return Idle::kSent;
        case Written::kFailed:
            return Idle::kFailed;
        default:
            return Idle::kNo;  // no storage for it: it joins the queue, flushed as armed
    }
}

bool Connection::SendPeriodic(const uint8_t* bytes, size_t n)
{
    // A writer at work or a block queued: the connection is not idle.
    if (queueIdle_.load(std::memory_order_acquire) && writeLock_.TryLock()) {
        const Idle idle = SendIfIdle(bytes, n);
        writeLock_.Unlock();
        if (idle != Idle::kNo)
            return idle == Idle::kSent;
    }
    Queued queued = QueuePeriodic(bytes, n, false);
    if (queued == Queued::kNot) {
        // The queue is full, or has no room even after growing: write what
        // is queued, then try again.
        if (!Flush())
            return false;
        queued = QueuePeriodic(bytes, n, true);
        if (queued == Queued::kNot) {
            KYDOF_REPORT(kError, "Connection::SendPeriodic - Network buffer length exceeded!");
            return false;
        }
    }
    return queued == Queued::kYes || Flush();
}

bool Connection::SendAtOnce(const uint8_t* bytes, size_t n)
{
    // A writer at work: the block joins the queue it will take or flush.
    if (!writeLock_.TryLock())
        return SendPeriodic(bytes, n);
    bool taken = false;
    {
        KyScopedLock guard(sendLock_);
        if (LeavesWithoutWaiting() && sendBuffer_.WriteBlock(bytes, n)) {
            TakeQueued();  // behind what was queued before it
            taken = true;
        }
    }
    if (!taken) {
        writeLock_.Unlock();
        return SendPeriodic(bytes, n);
    }
    const bool written = WriteTakenOnce();
    writeLock_.Unlock();
    return written;
}

bool Connection::LeavesWithoutWaiting() const
{
    return sendManager_ != nullptr && socket_ != nullptr && socket_->GetType() == KySocket::kStream &&
           flushMode_ == FlushMode::kWaitForRoom;
}

bool Connection::WriteTakenOnce()
{
    const bool written = outBuffer_.Unread() == 0 || WriteOutOnce();
    // What the socket did not take now leaves with the flush.
    KyScopedLock guard(sendLock_);
    if ((outBuffer_.Unread() != 0 || sendBuffer_.Unread() != 0) && !flushArmed_ && sendManager_ != nullptr) {
        flushArmed_ = true;
        sendManager_->ArmFlush();
    }
    return written;
}

bool Connection::SendAndFlush(const uint8_t* bytes, size_t n)
{
    KyScopedLock writing(writeLock_);
    if (flushMode_ == FlushMode::kQueueReplies && !RoomForReply())
        return false;
    // Nothing queued by another caller: the block goes straight behind what
    // waits to be written, as taking the empty queue would place it.
    if (queueIdle_.load(std::memory_order_acquire)) {
        const Written written = WriteNow(bytes, n, Room::kWait);
        if (written != Written::kNoRoom)
            return written == Written::kYes;
    }
    bool queued = false;
    {
        KyScopedLock guard(sendLock_);
        queued = sendBuffer_.WriteBlock(bytes, n);
        TakeQueued();
    }
    if (!queued) {
        // No room even after growing: write what is queued, then try again.
        if (!WriteOut())
            return false;
        KyScopedLock guard(sendLock_);
        if (!sendBuffer_.WriteBlock(bytes, n)) {
            KYDOF_REPORT(kError, "Connection::SendPeriodic - Network buffer length exceeded!");
            return false;
        }
        TakeQueued();
    }
    return WriteOut();
}

Connection::Written Connection::WriteNow(const uint8_t* bytes, size_t n, Room room)
{
    // With nothing waiting at all, a small block leaves from the stack.
    if (n <= kDirectBlockBytes && outBuffer_.Unread() == 0 && socket_ != nullptr &&
        socket_->GetType() == KySocket::kStream)
        return WriteDirect(bytes, n, room) ? Written::kYes : Written::kFailed;
    if (!outBuffer_.WriteBlock(bytes, n))
        return Written::kNoRoom;
    if (room == Room::kLeaveToFlush && socket_ != nullptr && socket_->GetType() == KySocket::kStream)
        return WriteOutOnce() ? Written::kYes : Written::kFailed;
    return WriteOut() ? Written::kYes : Written::kFailed;
}

bool Connection::WriteOutOnce()
{
    writes_.fetch_add(1, std::memory_order_relaxed);
    size_t sent = static_cast<size_t>(outBuffer_.Unread());
    const tKySocketResult e = socket_->WriteNoWait(outBuffer_.Data() + outBuffer_.ReadPos(), sent);
    if (e != kKySockRes_Success) {
        KYDOF_REPORT(kWarning, "Connection::Flush(): WriteAll error %d", e);
        Empty(outBuffer_);
        return false;
    }
    outBuffer_.SetReadPos(outBuffer_.ReadPos() + sent);
    if (outBuffer_.Unread() == 0)
        Empty(outBuffer_);
    return true;  // what the socket did not take waits for the armed flush
}

bool Connection::WriteDirect(const uint8_t* bytes, size_t n, Room room)
{
    writes_.fetch_add(1, std::memory_order_relaxed);
    uint8_t block[4 + kDirectBlockBytes];
    StoreBigEndian<uint32_t>(block, static_cast<uint32_t>(n));
    std::memcpy(block + 4, bytes, n);
    size_t sent = 4 + n;
    const tKySocketResult e = socket_->WriteNoWait(block, sent);
    if (e != kKySockRes_Success) {
        KYDOF_REPORT(kWarning, "Connection::Flush(): WriteAll error %d", e);
        if (flushMode_ == FlushMode::kQueueReplies)
            GiveUpReplies();
        return false;
    }
    if (sent == 4 + n)
        return true;
    // The socket took part of it: the rest waits to be written as any block.
    if (!outBuffer_.Write(block + sent, 4 + n - sent)) {
        KYDOF_REPORT(kError, "Connection::SendPeriodic - Network buffer length exceeded!");
        return false;
    }
    return room == Room::kLeaveToFlush || WriteOut();
}

bool Connection::Flush()
{
    KyScopedLock writing(writeLock_);
    {
        KyScopedLock guard(sendLock_);
        TakeQueued();
    }
    return WriteOut();
}

void Connection::TakeQueued()
{
    flushArmed_ = false;
    if (sendBuffer_.Unread() == 0)
        return;
    if (outBuffer_.Unread() == 0) {
        // The usual case: the queue becomes the buffer to write, and the
        // (empty) buffer written last becomes the queue.
        std::swap(outBuffer_, sendBuffer_);
        Empty(sendBuffer_);
    } else if (outBuffer_.Write(sendBuffer_.Data() + sendBuffer_.ReadPos(), sendBuffer_.Unread())) {
        Empty(sendBuffer_);  // joined behind what an earlier write could not take
    } else {
        KYDOF_REPORT(kError, "Connection::Flush(): cannot join the queue to the unwritten bytes");
        // the queue stays for the next flush
    }
    NoteQueue();
}

void Connection::NoteQueue()
{
    queueIdle_.store(sendBuffer_.Unread() == 0 && sendBuffer_.Capacity() <= kKeptBufferBytes,
                     std::memory_order_release);
}

bool Connection::WriteOut()
{
    if (socket_ == nullptr) {
        Empty(outBuffer_);
        KyScopedLock guard(sendLock_);
        Empty(sendBuffer_);
        NoteQueue();
        return false;
    }
    if (outBuffer_.Unread() == 0)
        return true;
    writes_.fetch_add(1, std::memory_order_relaxed);
    if (socket_->GetType() == KySocket::kStream && flushMode_ == FlushMode::kQueueReplies)
        return WriteOutNoWait();
    const KyTime timeout = GetTimeoutTime(kSendTimeout);
    if (socket_->GetType() == KySocket::kStream)
        return WriteOutStream(timeout);

    const tKySocketResult w = socket_->WaitForWriteReady(timeout);
    if (w == kKySockRes_Timeout) {
        KYDOF_REPORT(kInfo, "Connection::Flush(): WaitForWriteReady timeout");
        return false;
    }
    if (w != kKySockRes_Success) {
        KYDOF_REPORT(kWarning, "Connection::Flush(): WaitForWriteReady error");
        return false;
    }
    socket_->SetWriteTimeout(timeout);
    bool ok = true;
    if (socket_->GetType() == KySocket::kDatagram) {
        // Every waiting block leaves in one datagram.
        size_t n = static_cast<size_t>(outBuffer_.Unread());
        const tKySocketResult e = socket_->WriteTo(remoteAddress_, outBuffer_.Data() + outBuffer_.ReadPos(), n);
        if (e != kKySockRes_Success) {
            KYDOF_REPORT(kWarning, "Connection::Flush(): WriteTo error %d", e);
            ok = false;
        }
    } else {
        KYDOF_REPORT(kError, "Connection::Flush(): Unknown socket type");
        ok = false;
    }
    Empty(outBuffer_);
    return ok;
}

bool Connection::WriteOutStream(const KyTime& timeout)
{
    // The socket almost always has room: write at once and wait for it only
    // for what it could not take. Waiting first would cost a system call per
    // flush and change nothing else.
    size_t sent = static_cast<size_t>(outBuffer_.Unread());
    tKySocketResult e = socket_->WriteNoWait(outBuffer_.Data() + outBuffer_.ReadPos(), sent);
    if (e == kKySockRes_Success) {
        outBuffer_.SetReadPos(outBuffer_.ReadPos() + sent);
        if (outBuffer_.Unread() == 0) {
            Empty(outBuffer_);
            return true;
        }
        const tKySocketResult w = socket_->WaitForWriteReady(timeout);
        if (w == kKySockRes_Timeout) {
            KYDOF_REPORT(kInfo, "Connection::Flush(): WaitForWriteReady timeout");
            return false;  // what did not go out stays for the next flush
        }
        if (w != kKySockRes_Success) {
            KYDOF_REPORT(kWarning, "Connection::Flush(): WaitForWriteReady error");
            return false;
        }
        socket_->SetWriteTimeout(timeout);
        size_t n = static_cast<size_t>(outBuffer_.Unread());
        e = socket_->WriteAll(outBuffer_.Data() + outBuffer_.ReadPos(), n);
    }
    if (e != kKySockRes_Success)
        KYDOF_REPORT(kWarning, "Connection::Flush(): WriteAll error %d", e);
    Empty(outBuffer_);
    return e == kKySockRes_Success;
}

bool Connection::WriteOutNoWait()
{
    while (outBuffer_.Unread() != 0) {
        size_t n = static_cast<size_t>(outBuffer_.Unread());
        const tKySocketResult e = socket_->WriteNoWait(outBuffer_.Data() + outBuffer_.ReadPos(), n);
        if (e != kKySockRes_Success) {
            KYDOF_REPORT(kWarning, "Connection::Flush(): WriteAll error %d", e);
            GiveUpReplies();
            return false;
        }
        if (n == 0)
            return true;  // the rest waits until the socket has room
        outBuffer_.SetReadPos(outBuffer_.ReadPos() + n);
    }
    Empty(outBuffer_);
    return true;
}

void Connection::GiveUpReplies()
{
    replyFailed_ = true;
    Empty(outBuffer_);
    KyScopedLock guard(sendLock_);
    Empty(sendBuffer_);
    NoteQueue();
}

bool Connection::RoomForReply()
{
    if (replyFailed_)
        return false;
    if (outBuffer_.Unread() > kReplyBacklogBytes) {
        KYDOF_REPORT(kWarning, "Connection::SendPeriodic(): the peer left %llu bytes of replies unread; link given up",
                     static_cast<unsigned long long>(outBuffer_.Unread()));
        GiveUpReplies();
        return false;
    }
    if (outBuffer_.ReadPos() != 0) {  // what waits moves to the front, so the buffer stays small
        const uint64_t unread = outBuffer_.Unread();
        std::memmove(outBuffer_.Data(), outBuffer_.Data() + outBuffer_.ReadPos(), unread);
        outBuffer_.Reset();
        outBuffer_.SetWritePos(unread);
    }
    return true;
}

void Connection::SetFlushMode(FlushMode mode)
{
    KyScopedLock writing(writeLock_);
    flushMode_ = mode;
}

bool Connection::FlushQueued()
{
    KyScopedLock writing(writeLock_);
    if (socket_ == nullptr || replyFailed_)
        return false;
    {
        KyScopedLock guard(sendLock_);
        TakeQueued();
    }
    WriteOutNoWait();
    return outBuffer_.Unread() != 0 && !replyFailed_;
}

Connection::PeriodicFlush Connection::TryFlushPending()
{
    return TryFlush(Room::kWait);
}

Connection::PeriodicFlush Connection::TryFlushNow()
{
    return TryFlush(Room::kLeaveToFlush);
}

Connection::PeriodicFlush Connection::TryFlush(Room room)
{
    if (!writeLock_.TryLock())
        return PeriodicFlush::kBusy;  // a writer is at work; the queue waits for the next flush
    if (!sendLock_.TryLock()) {
        writeLock_.Unlock();
        return PeriodicFlush::kBusy;  // a caller is queueing
    }
    const bool due = FlushIsDue(room);
    if (due)
        TakeQueued();
    else if (room == Room::kWait)
        flushArmed_ = false;  // the next write arms again
    sendLock_.Unlock();
    PeriodicFlush result = PeriodicFlush::kNothing;
    if (due)
        result = WriteTaken(room) ? PeriodicFlush::kFlushed : PeriodicFlush::kFailed;
    writeLock_.Unlock();
    return result;
}

bool Connection::FlushIsDue(Room room) const
{
    const uint64_t waiting = sendBuffer_.Unread() + outBuffer_.Unread();
    if (room == Room::kWait)
        return socket_ != nullptr && waiting >= kMinPendingBytes;
    return LeavesWithoutWaiting() && waiting != 0;
}

bool Connection::WriteTaken(Room room)
{
    return room == Room::kWait ? WriteOut() : WriteTakenOnce();
}

bool Connection::FlushIfPending()
{
    return TryFlushPending() != PeriodicFlush::kFailed;
}

uint64_t Connection::PendingBytes()
{
    KyScopedLock writing(writeLock_);
    KyScopedLock guard(sendLock_);
    return sendBuffer_.Unread() + outBuffer_.Unread();
}

bool Connection::Receive(ReceiveTimeout timeout)
{
    if (socket_ == nullptr) {
        Empty(receiveBuffer_);
        return false;
    }
    switch (socket_->GetType()) {
        case KySocket::kStream:
            return ReceiveStream(timeout);
        case KySocket::kDatagram:
            Empty(receiveBuffer_);
            return ReceiveDatagram();
        default:
            Empty(receiveBuffer_);
            KYDOF_REPORT(kError, "Connection::Receive(): unknown socket type");
            return false;
    }
}

Connection::Arrival Connection::ReceiveAvailable(int64_t stampAfter)
{
    if (socket_ == nullptr) {
        Empty(receiveBuffer_);
        return Arrival::kClosed;
    }
    switch (socket_->GetType()) {
        case KySocket::kStream:
            return ReceiveStreamAvailable(stampAfter);
        case KySocket::kDatagram:
            Empty(receiveBuffer_);
            lastArrival_ = 0;
            filled_ = false;
            return ReceiveDatagram() ? Arrival::kData : Arrival::kClosed;
        default:
            Empty(receiveBuffer_);
            KYDOF_REPORT(kError, "Connection::Receive(): unknown socket type");
            return Arrival::kClosed;
    }
}

bool Connection::RoomForBlock()
{
    const uint64_t unread = receiveBuffer_.Unread();
    if (unread >= 4) {
        const uint32_t size = receiveBuffer_.GetBlockSize();
        if (size > kMaxBlockSize) {
            KYDOF_REPORT(kError, "Connection::Receive(): block size %u exceeds the limit of %u", size, kMaxBlockSize);
            return false;
        }
        const uint64_t need = 4 + uint64_t{size};
        // The room grows with what has come, by at most as much as is held,
        // so that a length with nothing behind it costs no memory.
        if (unread < need) {
            const uint64_t wanted = std::min(need - unread, std::max<uint64_t>(unread, BufferPool::kBlockSize));
            if (receiveBuffer_.Capacity() - receiveBuffer_.WritePos() < wanted && !receiveBuffer_.Extend(wanted)) {
                KYDOF_REPORT(kError, "Connection::Receive() Error: block size exceeds buffer capacity");
                return false;
            }
        }
    }
    if (receiveBuffer_.Capacity() == receiveBuffer_.WritePos() && !receiveBuffer_.Extend(BufferPool::kBlockSize)) {
        KYDOF_REPORT(kError, "Connection::Receive() Error: block size exceeds buffer capacity");
        return false;
    }
    return true;
}

Connection::Arrival Connection::ReceiveStreamAvailable(int64_t stampAfter)
{
    CompactReceived();
    if (receiveBuffer_.Capacity() > kKeptBufferBytes && receiveBuffer_.Unread() <= BufferPool::kBlockSize)
        Shrink(receiveBuffer_);
    if (!RoomForBlock())
        return Arrival::kClosed;
    const bool fresh = receiveBuffer_.Unread() == 0;
    const size_t room = static_cast<size_t>(receiveBuffer_.Capacity() - receiveBuffer_.WritePos());
    uint8_t* to = receiveBuffer_.Data() + receiveBuffer_.WritePos();
    // Bytes there now arrived after the last read that emptied the socket:
    // soon after it, they need no stamp (the stamp costs a larger system call).
    const int64_t now = NowMicroseconds();
    const bool stamp = stampAfter < 0 || drainedAt_ == 0 || now - drainedAt_ >= stampAfter;
    size_t n = room;
    int64_t arrival = 0;
    const tKySocketResult r = stamp ? socket_->ReadNoWaitStamped(to, n, arrival) : socket_->ReadNoWait(to, n);
    if (r != kKySockRes_Success) {
        if (r != kKySockRes_Closed && r != kKySockRes_ConnectionReset)
            KYDOF_REPORT(kWarning, "Connection::Receive(): read header error %d", r);
        return Arrival::kClosed;
    }
    filled_ = n == room;
    unacknowledged_ += n;
    if (!filled_) {
        drainedAt_ = now;
        if (unacknowledged_ >= kBulkReadBytes) {
            socket_->AcknowledgeNow();
            unacknowledged_ = 0;
        }
    }
    if (n == 0)
        return Arrival::kNothing;
    receiveBuffer_.SetWritePos(receiveBuffer_.WritePos() + n);
    lastRead_ = now;
    lastArrival_ = arrival;
    if (fresh)
        partialSince_ = lastRead_;
    return Arrival::kData;
}

void Connection::Shrink(Buffer& buffer)
{
    Buffer small;
    if (buffer.Unread() != 0 && !small.Write(buffer.Data() + buffer.ReadPos(), buffer.Unread()))
        return;  // keep the large one rather than lose bytes
    buffer = std::move(small);
}

bool Connection::ShrinkBuffers()
{
    auto shrink = [](Buffer& buffer) {
        if (buffer.Capacity() > kKeptBufferBytes && buffer.Unread() <= BufferPool::kBlockSize)
            Shrink(buffer);
    };
    shrink(receiveBuffer_);
    KyScopedLock writing(writeLock_);
    shrink(outBuffer_);
    const bool unwritten = outBuffer_.Unread() != 0;
    if (queueIdle_.load(std::memory_order_acquire))
        return unwritten;  // an idle queue holds nothing and has small storage
    KyScopedLock guard(sendLock_);
    shrink(sendBuffer_);
    NoteQueue();
    return unwritten || sendBuffer_.Unread() != 0;
}

uint32_t Connection::DiscardCompleteBlocks()
{
    uint32_t count = 0;
    const uint8_t* payload = nullptr;
    while (HasCompleteBlock()) {
        receiveBuffer_.ReadBlockPtr(&payload);
        ++count;
    }
    return count;
}

void Connection::CompactReceived()
{
    const uint64_t unread = receiveBuffer_.Unread();
    if (unread != 0 && receiveBuffer_.ReadPos() != 0)
        std::memmove(receiveBuffer_.Data(), receiveBuffer_.Data() + receiveBuffer_.ReadPos(), unread);
    receiveBuffer_.Reset();
    receiveBuffer_.SetWritePos(unread);
}

bool Connection::HasCompleteBlock() const
{
    const uint64_t unread = receiveBuffer_.Unread();
    return unread >= 4 && unread - 4 >= LoadBigEndian<uint32_t>(receiveBuffer_.Data() + receiveBuffer_.ReadPos());
}

void Connection::DiscardReceived()
{
    Empty(receiveBuffer_);
}

bool Connection::ReadMore(uint64_t n, const char* stage)
{
    size_t got = static_cast<size_t>(n);
    const tKySocketResult r = socket_->ReadAll(receiveBuffer_.Data() + receiveBuffer_.WritePos(), got);
    receiveBuffer_.SetWritePos(receiveBuffer_.WritePos() + got);
    const bool header = std::strcmp(stage, "header") == 0;
    if (r == kKySockRes_Timeout) {
        KYDOF_REPORT(kInfo, "Connection::Receive(): read %s timeout", stage);
        return false;
    }
    if (r != kKySockRes_Success) {
        if (!header)
            KYDOF_REPORT(kError, "Connection::Receive(): read data error %d", r);
        else if (r != kKySockRes_Closed && r != kKySockRes_ConnectionReset)
            KYDOF_REPORT(kWarning, "Connection::Receive(): read header error %d", r);
        return false;
    }
    if (got < n) {
        KYDOF_REPORT(kError, "Connection::Receive(): not enough read data");
        return false;
    }
    return true;
}

bool Connection::ReceiveStream(ReceiveTimeout which)
{
    // Bytes that came with the previous read stay; a block that is already
    // complete needs no read at all.
    CompactReceived();
    if (HasCompleteBlock())
        return true;
    const KyTime timeout = GetTimeoutTime(which == ReceiveTimeout::kLong ? kLongReceiveTimeout : kShortReceiveTimeout);
    socket_->SetReadTimeout(timeout);

    // One read of whatever the socket holds: usually the whole block, often
    // with the blocks behind it. With nothing received yet, that read itself
    // waits (with the time-out) for the first bytes: a reply that has not
    // arrived yet costs one system call.
    if (receiveBuffer_.Capacity() > kKeptBufferBytes && receiveBuffer_.Unread() <= BufferPool::kBlockSize)
        Shrink(receiveBuffer_);
    size_t n = static_cast<size_t>(receiveBuffer_.Capacity() - receiveBuffer_.WritePos());
    if (n > 0) {
        uint8_t* to = receiveBuffer_.Data() + receiveBuffer_.WritePos();
        const bool wait = receiveBuffer_.Unread() == 0;
        const tKySocketResult r = wait ? socket_->ReadWait(to, n, timeout) : socket_->ReadNoWait(to, n);
        if (r == kKySockRes_Timeout) {
            KYDOF_REPORT(kInfo, "Connection::Receive(): WaitForReadReady timeout");
            return false;
        }
        if (r != kKySockRes_Success) {
            if (r != kKySockRes_Closed && r != kKySockRes_ConnectionReset)
                KYDOF_REPORT(kWarning, "Connection::Receive(): read header error %d", r);
            return false;
        }
        receiveBuffer_.SetWritePos(receiveBuffer_.WritePos() + n);
    }

    // The rest of the first block, with the read time-out, and no further.
    if (receiveBuffer_.Unread() < 4 && !ReadMore(4 - receiveBuffer_.Unread(), "header"))
        return false;
    const uint32_t size = receiveBuffer_.GetBlockSize();
    if (size > kMaxBlockSize) {
        KYDOF_REPORT(kError, "Connection::Receive(): block size %u exceeds the limit of %u", size, kMaxBlockSize);
        return false;
    }
    const uint64_t need = 4 + uint64_t{size};
    const uint64_t have = receiveBuffer_.Unread();
    if (have >= need)
        return true;
    if (receiveBuffer_.Capacity() - receiveBuffer_.WritePos() < need - have && !receiveBuffer_.Extend(need - have)) {
        KYDOF_REPORT(kError, "Connection::Receive() Error: block size exceeds buffer capacity");
        return false;
    }
    return ReadMore(need - have, "data");
}

bool Connection::ReceiveDatagram()
{
    size_t n = static_cast<size_t>(receiveBuffer_.Capacity());
    const tKySocketResult e = socket_->ReadFrom(lastSender_, receiveBuffer_.Data(), n);
    if (e != kKySockRes_Success) {
        KYDOF_REPORT(kWarning, "Connection::Receive(): ReadFrom() error %d", e);
        return false;
    }
    receiveBuffer_.SetWritePos(n);
    if (n >= 4) {
        const uint32_t size = receiveBuffer_.GetBlockSize();
        if (n - 4 < size) {
            KYDOF_REPORT(kWarning, "Connection::Receive(): ReadFrom() size error %zu %u", n, size);
            Empty(receiveBuffer_);
        }
    }
    return true;
}

bool Connection::FillPacket(RPCPacket& packet)
{
    if (receiveBuffer_.Unread() == 0)
        return false;
    const uint8_t* payload = nullptr;
    // Only a block that is wholly present may size the packet: the length
    // of a block still on its way (or cut short in a datagram) is unchecked.
    if (!HasCompleteBlock()) {
        if (socket_ == nullptr || socket_->GetType() != KySocket::kStream)
            receiveBuffer_.ReadBlockPtr(&payload);  // reports, takes nothing
        return false;                               // on a stream the rest comes with the next receive
    }
    const uint32_t size = receiveBuffer_.GetBlockSize();
    packet.Reset();
    if (packet.Capacity() < size && !packet.Extend(size))
        return false;
    const uint32_t n = receiveBuffer_.ReadBlockPtr(&payload);
    ++blocksTaken_;
    partialSince_ = lastRead_;  // what follows came with the last read
    if (n == 0)
        return false;
    std::memcpy(packet.Data(), payload, n);
    packet.SetWritePos(n);
    return true;
}

void Connection::ReportError()
{
    if (errorCallback_ != nullptr)
        errorCallback_->OnConnectionError(*this, kFlushError);
    else
        KYDOF_REPORT(kWarning, "Connection error %d", kFlushError);
}

KySocketAddress Connection::GetPeerAddress() const
{
    if (socket_ != nullptr && socket_->GetType() == KySocket::kDatagram)
        return lastSender_;
    KySocketAddress peer;
    if (socket_ != nullptr)
        socket_->GetRemoteAddress(peer);
    return peer;
}

}  // namespace KyDOF

#undef KYDOF_REPORT_SOURCE
