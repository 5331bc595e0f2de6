// KyDOF::Connection: one end of a transport link between two processes, a TCP
// stream or a UDP datagram socket. It frames outgoing packets into a send
// buffer flushed on demand or by the send manager, reads incoming blocks into
// a receive buffer with time-outs and hands complete packets to the modules.
//
// Sending uses two locks: the send lock guards the queue that callers append
// to and is held only for appending and for taking the queue; the write lock
// serialises the writers of the socket and is the one held while a write
// waits for socket space. Lock order: write lock, then send lock. A block
// sent with a flush while nothing is queued goes straight behind what waits
// to be written, under the write lock alone; so does a one-way block on an
// idle connection.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/Buffer.h"
#include "platform/KyLock.h"
#include "platform/KySocketAddress.h"

#include "platform/KyServiceSocket.h"

namespace KyDOF {

class RPCPacket;
class SendManager;

// Which of the transport's two receive time-outs a blocking receive uses.
enum class ReceiveTimeout { kShort, kLong };

class Connection {
public:
    // Hears of a failed periodic flush (code 6) of the connection.
    class ErrorCallback {
    public:
        virtual ~ErrorCallback() = default;
        virtual void OnConnectionError(Connection& connection, int32_t code) = 0;
    };

    // The largest block a stream connection accepts from its peer. A block
    // announcing more is refused before anything is allocated and the receive
    // fails, so that the owner drops the link.
    static constexpr uint32_t kMaxBlockSize = 16u * 1024u * 1024u;
    // Code handed to the error callback for a failed periodic flush.
    static constexpr int32_t kFlushError = 6;
    // Replies the peer has not read yet that may wait in the send buffer
    // when a further reply is queued behind them (queued replies only).
    static constexpr uint64_t kReplyBacklogBytes = 1024u * 1024u;
    // A buffer that grew past this for a large block gets small storage back
    // once the block is gone.
    static constexpr uint64_t kKeptBufferBytes = 65536;

    // How a flush treats a socket that cannot take everything at once.
    enum class FlushMode {
        kWaitForRoom,   // wait up to the send time-out (the calling thread waits)
        kQueueReplies,  // write what the socket takes, keep the rest queued
    };

    // What a read of the bytes that are there already brought.
    enum class Arrival {
        kData,     // bytes were read
        kNothing,  // nothing there yet
        kClosed,   // the peer closed or the link failed: give it up
    };

    Connection();
    virtual ~Connection();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Installs the socket (owned from now on) and copies its bound flag into
    // rebind. The caller then calls SetOptions.
    void TakeSocket(KyDataSocketPtr socket);
    KyDataSocket* GetSocket() const { return socket_.get(); }

    bool SetOptions();
    // Connects the stream socket, retrying on time-outs and refusals.
    bool Connect(const KySocketAddress& address);
    // The stream socket was connected to address by its owner (pairing
    // connects without blocking before it installs the socket); Relink
    // goes back there. False without a stream socket.
    bool SetConnected(const KySocketAddress& address);
    // One connect attempt on a fresh stream socket to the address of the last
    // successful Connect; used to re-establish a link that was dropped.
    bool Relink();
    bool Close();

    // Sends one block of a one-way call. With a send manager set and the
    // connection idle (nothing queued or waiting to be written, no flush
    // armed, no writer at work) the caller writes it at once and arms a
    // flush; otherwise it is queued, and the send manager (when one is set)
    // writes it within its interval. A queue that the block would take past
    // kQueueLimitBytes is written by the caller first; a queue that a block
    // alone takes to the limit is written at once, with that block.
    bool SendPeriodic(const uint8_t* bytes, size_t n);
    // As SendPeriodic, but the block and what is queued before it are
    // written now, as far as the socket takes them without waiting (the rest
    // waits for the armed flush). While another writer is at work the block
    // is queued as any.
    bool SendAtOnce(const uint8_t* bytes, size_t n);
    // Queues one block and writes everything queued before returning.
    bool SendAndFlush(const uint8_t* bytes, size_t n);
    // Writes everything queued, waiting for socket space with the send
    // time-out. The caller must not hold the send lock.
    bool Flush();
    bool FlushIfPending();

    // What a periodic flush attempt did.
    enum class PeriodicFlush { kNothing, kFlushed, kFailed, kBusy };
    // Flushes when both locks are free, a socket is installed and at least 5
    // bytes wait; never waits for a lock (kBusy when one was taken).
    PeriodicFlush TryFlushPending();
    // As TryFlushPending, but what is queued is written as far as the socket
    // takes it now (the rest waits for the armed flush), whatever its size.
    // For a stream connection registered with a send manager only.
    PeriodicFlush TryFlushNow();
    // The manager told of the first write into an empty queue (none: nobody).
    void SetSendManager(SendManager* manager);

    // Queued bytes past which SendPeriodic writes them itself instead of
    // letting the queue grow further: the storage a connection keeps, so
    // that a stream of small blocks never grows a buffer that is then
    // given back (an allocation per burst).
    static constexpr uint64_t kQueueLimitBytes = kKeptBufferBytes;

    void SetFlushMode(FlushMode mode);
    // Queued replies: writes what the socket takes now; true while some are
    // still waiting for room.
    bool FlushQueued();
    // A queued reply could no longer be delivered: the peer left more than
    // kReplyBacklogBytes unread, or writing failed. The link is useless.
    bool ReplyFailed() const { return replyFailed_; }
    // The peer has shut its end (end of stream seen by the server's wait):
    // nothing it sent from now on asks for a reply it could still read.
    // This transport's callers never half-close a link, so a hung-up peer
    // is a caller that has gone. Set and read by the receive thread.
    void MarkPeerHungUp() { peerHungUp_ = true; }
    bool PeerHungUp() const { return peerHungUp_; }
    // Writes to the socket begun since the connection was made (a block
    // the socket took in parts counts once).
    uint64_t Writes() const { return writes_.load(std::memory_order_relaxed); }

    // Waits (with the short or long receive time-out) for the next block
    // and reads at least all of it. A stream receive reads what the socket
    // holds (several blocks when the peer sent several) and waits only for
    // the rest of the first block; what it read beyond stays for FillPacket
    // and the next receive.
    bool Receive(ReceiveTimeout timeout);
    // One read of what the socket holds now, without waiting: a stream keeps
    // a partial block for the next read. A datagram socket reads one
    // datagram (the caller has seen it readable). With stampAfter 0 or more,
    // a stream read less than stampAfter microseconds after the last read
    // that emptied the socket asks for no arrival stamp (LastArrival() 0):
    // what it brings cannot have waited longer than that.
    Arrival ReceiveAvailable(int64_t stampAfter = -1);
    // True when the last ReceiveAvailable on a stream filled all the room it
    // had: the socket may hold more already.
    bool ReadFilledRoom() const { return filled_; }
    // True when the receive buffer holds a whole block not yet taken.
    bool HasCompleteBlock() const;
    // True when the receive buffer holds the start of a block only.
    bool HasPartialBlock() const { return receiveBuffer_.Unread() != 0 && !HasCompleteBlock(); }
    // Monotonic microseconds (KyTime::Now) when the first byte of the
    // partial block was read.
    int64_t PartialBlockSince() const { return partialSince_; }
    // Wall-clock microseconds when the newest bytes of the last read reached
    // this machine; 0 when the system gave no stamp or none was asked for.
    int64_t LastArrival() const { return lastArrival_; }
    // Monotonic microseconds (KyTime::Now) just before the last stream read
    // that brought bytes.
    int64_t LastRead() const { return lastRead_; }
    // Blocks taken with FillPacket since the connection was made.
    uint64_t BlocksTaken() const { return blocksTaken_; }
    // Forgets whatever was received and not yet taken.
    void DiscardReceived();
    // Takes and forgets every whole block received; their count.
    uint32_t DiscardCompleteBlocks();
    bool FillPacket(RPCPacket& packet);
    void ReportError();
    // Gives back storage that grew for a large block once it is not needed;
    // true while bytes still wait to be written (queued or not yet taken by
    // the socket).
    bool ShrinkBuffers();

    const KySocketAddress& GetRemoteAddress() const { return remoteAddress_; }
    void SetRemoteAddress(const KySocketAddress& address) { remoteAddress_ = address; }
    // Sender of the last datagram read, or the peer of a stream socket.
    KySocketAddress GetPeerAddress() const;
    uint16_t GetReconnectPort() const { return reconnectPort_; }
    void SetReconnectPort(uint16_t port) { reconnectPort_ = port; }
    bool IsConnected() const { return connected_; }
    bool GetRebind() const { return rebind_; }
    void SetRebind(bool rebind) { rebind_ = rebind; }
    bool GetUseConnectTimeout() const { return useConnectTimeout_; }
    void SetUseConnectTimeout(bool use) { useConnectTimeout_ = use; }
    ErrorCallback* GetErrorCallback() const { return errorCallback_; }
    void SetErrorCallback(ErrorCallback* callback) { errorCallback_ = callback; }

    KyLock& GetSendLock() { return sendLock_; }
    // Bytes queued or waiting to be written.
    uint64_t PendingBytes();
    Buffer& GetReceiveBuffer() { return receiveBuffer_; }

    // The membership record of the connection group that holds it (the
    // group's business); null outside a group.
    void* GetGroupEntry() const { return groupEntry_; }
    void SetGroupEntry(void* entry) { groupEntry_ = entry; }

private:
    bool ReceiveStream(ReceiveTimeout timeout);
    Arrival ReceiveStreamAvailable(int64_t stampAfter);
    // Makes room behind the unread bytes for the rest of the block they
    // begin; false (reported) for a block over the limit.
    bool RoomForBlock();
    // Reads exactly n more bytes with the read time-out; stage names the
    // part of the block ("header" or "data") in reports.
    bool ReadMore(uint64_t n, const char* stage);
    // Moves the unread bytes of the receive buffer to its front.
    void CompactReceived();
    // Appends one block to the queue; the caller holds the send lock.
    bool Queue(const uint8_t* bytes, size_t n) KY_REQUIRES(sendLock_);
    // What QueuePeriodic did with a block: queued, queued and the queue has
    // reached its limit, or not queued (no room within the limit, unless
    // pastLimit, or no storage).
    enum class Queued { kYes, kFull, kNot };
    Queued QueuePeriodic(const uint8_t* bytes, size_t n, bool pastLimit) KY_EXCLUDES(sendLock_);
    // What SendIfIdle did with a block: written at once, its write failed,
    // or not sent (the connection was not idle, or no storage).
    enum class Idle { kSent, kFailed, kNo };
    Idle SendIfIdle(const uint8_t* bytes, size_t n) KY_REQUIRES(writeLock_) KY_EXCLUDES(sendLock_);
    // What WriteNow did: written, the write failed, or no storage for the
    // block (nothing written).
    enum class Written { kYes, kFailed, kNoRoom };
    // What a stream block does with a socket that takes only part of it:
    // the caller waits for room, or leaves the rest to the armed flush.
    enum class Room { kWait, kLeaveToFlush };
    // Writes the block behind what waits to be written.
    Written WriteNow(const uint8_t* bytes, size_t n, Room room) KY_REQUIRES(writeLock_) KY_EXCLUDES(sendLock_);
    // TryFlushPending (kWait) and TryFlushNow (kLeaveToFlush).
    PeriodicFlush TryFlush(Room room) KY_EXCLUDES(sendLock_);
    // Whether that flush has anything to write now: kWait at least the
    // smallest worthwhile amount, kLeaveToFlush anything, when what the
    // socket does not take may be left to the armed flush.
    bool FlushIsDue(Room room) const KY_REQUIRES(writeLock_, sendLock_);
    // Writes what TakeQueued took: kWait all of it, waiting for room;
    // kLeaveToFlush as much as the socket takes now.
    bool WriteTaken(Room room) KY_REQUIRES(writeLock_) KY_EXCLUDES(sendLock_);
    // A stream connection with a send manager and no queued replies: what the
    // socket does not take at once can be left to the armed flush.
    bool LeavesWithoutWaiting() const KY_REQUIRES(writeLock_, sendLock_);
    // Writes what waits to be written as far as the socket takes it now, and
    // arms the flush for the rest.
    bool WriteTakenOnce() KY_REQUIRES(writeLock_) KY_EXCLUDES(sendLock_);
    // Moves the queue behind what waits to be written; the caller holds both locks.
    void TakeQueued() KY_REQUIRES(writeLock_, sendLock_);
    // Publishes whether the queue is empty with small storage (queueIdle_);
    // called after every change of the queue.
    void NoteQueue() KY_REQUIRES(sendLock_);
    // Writes what waits to be written; the caller holds the write lock only.
    bool WriteOut() KY_REQUIRES(writeLock_) KY_EXCLUDES(sendLock_);
    bool WriteOutStream(const KyTime& timeout) KY_REQUIRES(writeLock_);
    // One write without waiting of what waits to be written on a stream;
    // the rest stays for the next flush.
    bool WriteOutOnce() KY_REQUIRES(writeLock_);
    // A block of at most kDirectBlockBytes with nothing queued or waiting
    // before it, on a stream: framed on the stack and written at once; what
    // the socket does not take waits to be written (as room says).
    bool WriteDirect(const uint8_t* bytes, size_t n, Room room) KY_REQUIRES(writeLock_) KY_EXCLUDES(sendLock_);
    static constexpr size_t kDirectBlockBytes = 2048;
    // Queued replies: writes what the socket takes now of what waits to be
    // written; the caller holds the write lock only.
    bool WriteOutNoWait() KY_REQUIRES(writeLock_);
    // Queued replies: false (and the replies given up) when a further reply
    // may not join those waiting; the caller holds the write lock only.
    bool RoomForReply() KY_REQUIRES(writeLock_) KY_EXCLUDES(sendLock_);
    void GiveUpReplies() KY_REQUIRES(writeLock_) KY_EXCLUDES(sendLock_);
    bool ReceiveDatagram();
    // A fresh pooled buffer holding the unread bytes of a grown one.
    static void Shrink(Buffer& buffer);

    KyDataSocketPtr socket_;
    KySocketAddress remoteAddress_;
    KySocketAddress connectedAddress_;  // target of the last successful Connect
    KySocketAddress lastSender_;        // sender of the last datagram
    uint16_t reconnectPort_ = 0;
    KyLock writeLock_ KY_ACQUIRED_BEFORE(sendLock_){"KyDOF::Connection write"};
    KyLock sendLock_{"KyDOF::Connection send"};
    Buffer sendBuffer_ KY_GUARDED_BY(sendLock_);  // the queue
    // True while the queue holds nothing and its storage has not grown: the
    // writer may then skip the send lock. Written under the send lock, read
    // under the write lock; a caller sees its own earlier queueing.
    std::atomic<bool> queueIdle_{true};
    Buffer outBuffer_ KY_GUARDED_BY(writeLock_);  // being written
    SendManager* sendManager_ KY_GUARDED_BY(sendLock_) = nullptr;
    bool flushArmed_ KY_GUARDED_BY(sendLock_) = false;
    std::atomic<uint64_t> writes_{0};
    Buffer receiveBuffer_;
    bool connected_ = false;
    bool rebind_ = false;
    bool useConnectTimeout_ = false;
    // Set under the write lock; read without it by the receive thread
    // (ReplyFailed()), hence atomic.
    std::atomic<bool> replyFailed_{false};
    bool peerHungUp_ = false;
    FlushMode flushMode_ KY_GUARDED_BY(writeLock_) = FlushMode::kWaitForRoom;
    ErrorCallback* errorCallback_ = nullptr;
    int64_t partialSince_ = 0;
    int64_t lastRead_ = 0;
    int64_t drainedAt_ = 0;  // before the last read that emptied the socket; 0 before any
    int64_t lastArrival_ = 0;
    bool filled_ = false;
    uint64_t unacknowledged_ = 0;  // bytes read since an acknowledgement was last asked for
    uint64_t blocksTaken_ = 0;
    void* groupEntry_ = nullptr;
};

// Owner of a connection made on the library heap.
struct ConnectionDelete {
    void operator()(Connection* connection) const noexcept;
};
using ConnectionPtr = std::unique_ptr<Connection, ConnectionDelete>;

// A new connection on the library heap; raises std::bad_alloc when the heap
// is exhausted.
ConnectionPtr MakeConnection();

}  // namespace KyDOF
