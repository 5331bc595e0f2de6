#include "framework/Connection.h"

#include <sys/socket.h>

#include <cstring>
#include <string>

#include "framework/KyDOFErrorReporter.h"
#include "framework/RPCPacket.h"
#include "framework/ReconnectServer.h"
#include "framework/TransportTimeouts.h"
#include "platform/KyDataSocket.h"

#define REPORT(severity, ...) KyDOFErrorReporter(severity, "framework/Connection", __LINE__, __VA_ARGS__)

namespace KyDOF {
namespace {

constexpr int32_t kStreamSocket = KySocket::kStream;
constexpr int32_t kDatagramSocket = KySocket::kDatagram;
constexpr int32_t kStreamReceiveBufferBytes = 65536;
constexpr int32_t kDatagramReceiveBufferBytes = 262144;
constexpr int32_t kSendBufferBytes = 16384;
constexpr int kTimeoutTries = 20;
constexpr int kRefusedTries = 10;
constexpr int64_t kRefusedPauseMilliseconds = 100;
// A flush writes nothing until at least one block (length and a byte) waits.
constexpr uint64_t kMinPendingBytes = 5;

void Empty(Buffer& buffer)
{
    buffer.Reset();
}

}  // namespace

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
    socket_->SetNoDelay(true);       // refused by a datagram socket; that is fine
    socket_->SetReuseAddress(true);
    const int32_t receive =
        socket_->GetType() == kDatagramSocket ? kDatagramReceiveBufferBytes : kStreamReceiveBufferBytes;
    if (socket_->SetBufferSizes(receive, kSendBufferBytes) != kKySockRes_Success) {
        socket_->Close();
        REPORT(2, "Connection::SetOptions(): SetBufferSizes error");
        return false;
    }
    return true;
}

bool Connection::Connect(const KySocketAddress& address)
{
    if (socket_ == nullptr || socket_->GetType() != kStreamSocket)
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
            REPORT(2, "Connection::Connect(): error %d", r);
            break;
        }
        KySocketAddress local;
        if (socket_->GetLocalAddress(local) != kKySockRes_Success) {
            REPORT(2, "Connection::Connect(): GetRemoteAddress error");
            break;
        }
        if (socket_->Close() != kKySockRes_Success) {
            REPORT(2, "Connection::Connect(): Close error");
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
        if (socket_->Open(AF_INET, kStreamSocket) != kKySockRes_Success) {
            REPORT(2, "Connection::Connect(): re-open error ");
            break;
        }
        SetOptions();
        if (useConnectTimeout_)
            socket_->SetConnectTimeout(GetTimeoutTime(kConnectTimeout));
        if (rebind_ && socket_->Bind(local) != kKySockRes_Success) {
            REPORT(2, "Connection::Connect(): failed re-bind");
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

bool Connection::Relink()
{
    KyScopedLock guard(sendLock_);
    if (socket_ != nullptr && connected_)
        return true;
    if (connectedAddress_.GetAddress() == 0 && connectedAddress_.GetPort() == 0)
        return false;
    if (socket_ == nullptr)
        socket_ = KyDataSocketPtr(KyHeapNew<KyDataSocket>());
    else
        socket_->Close();
    if (socket_->Open(AF_INET, kStreamSocket) != kKySockRes_Success)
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
    KyScopedLock guard(sendLock_);
    if (socket_ != nullptr) {
        const tKySocketResult r = socket_->Close();
        socket_.reset();
        if (r != kKySockRes_Success)
            REPORT(2, "Connection::Close(): error on socket close");
    }
    connected_ = false;
    rebind_ = false;
    return true;
}

bool Connection::SendPeriodic(const uint8_t* bytes, size_t n)
{
    KyScopedLock guard(sendLock_);
    if (sendBuffer_.WriteBlock(bytes, n))
        return true;
    if (!Flush())
        return false;
    if (sendBuffer_.WriteBlock(bytes, n))
        return true;
    REPORT(2, "Connection::SendPeriodic - Network buffer length exceeded!");
    return false;
}

bool Connection::SendAndFlush(const uint8_t* bytes, size_t n)
{
    KyScopedLock guard(sendLock_);
    return SendPeriodic(bytes, n) && Flush();
}

bool Connection::Flush()
{
    if (socket_ == nullptr) {
        Empty(sendBuffer_);
        return false;
    }
    const KyTime timeout = GetTimeoutTime(kSendTimeout);
    const tKySocketResult w = socket_->WaitForWriteReady(timeout);
    if (w == kKySockRes_Timeout) {
        REPORT(0, "Connection::Flush(): WaitForWriteReady timeout");
        return false;
    }
    if (w != kKySockRes_Success) {
        REPORT(1, "Connection::Flush(): WaitForWriteReady error");
        return false;
    }
    socket_->SetWriteTimeout(timeout);
    const uint8_t* data = sendBuffer_.Data() + sendBuffer_.ReadPos();
    size_t n = static_cast<size_t>(sendBuffer_.Unread());
    bool ok = true;
    if (socket_->GetType() == kStreamSocket) {
        const tKySocketResult e = socket_->WriteAll(data, n);
        if (e != kKySockRes_Success) {
            REPORT(1, "Connection::Flush(): WriteAll error %d", e);
            ok = false;
        }
    } else if (socket_->GetType() == kDatagramSocket) {
        const tKySocketResult e = socket_->WriteTo(remoteAddress_, data, n);
        if (e != kKySockRes_Success) {
            REPORT(1, "Connection::Flush(): WriteTo error %d", e);
            ok = false;
        }
    } else {
        REPORT(2, "Connection::Flush(): Unknown socket type");
        ok = false;
    }
    Empty(sendBuffer_);
    return ok;
}

Connection::PeriodicFlush Connection::TryFlushPending()
{
    if (!sendLock_.TryLock())
        return PeriodicFlush::kNothing;  // the holder flushes
    PeriodicFlush result = PeriodicFlush::kNothing;
    if (socket_ != nullptr && sendBuffer_.Unread() >= kMinPendingBytes)
        result = Flush() ? PeriodicFlush::kFlushed : PeriodicFlush::kFailed;
    sendLock_.Unlock();
    return result;
}

bool Connection::FlushIfPending()
{
    return TryFlushPending() != PeriodicFlush::kFailed;
}

uint64_t Connection::PendingBytes() const
{
    return sendBuffer_.Unread();
}

bool Connection::Receive(bool longTimeout)
{
    Empty(receiveBuffer_);
    if (socket_ == nullptr)
        return false;
    switch (socket_->GetType()) {
    case kStreamSocket:
        return ReceiveStream(longTimeout);
    case kDatagramSocket:
        return ReceiveDatagram();
    default:
        REPORT(2, "Connection::Receive(): unknown socket type");
        return false;
    }
}

bool Connection::ReceiveStream(bool longTimeout)
{
    const KyTime timeout = GetTimeoutTime(longTimeout ? kLongReceiveTimeout : kShortReceiveTimeout);
    const tKySocketResult w = socket_->WaitForReadReady(timeout);
    if (w == kKySockRes_Timeout) {
        REPORT(0, "Connection::Receive(): WaitForReadReady timeout");
        return false;
    }
    if (w != kKySockRes_Success) {
        REPORT(2, "Connection::Receive(): WaitForReadReady error");
        return false;
    }
    socket_->SetReadTimeout(timeout);
    size_t got = 4;
    tKySocketResult r = socket_->ReadAll(receiveBuffer_.Data(), got);
    if (r != kKySockRes_Success) {
        if (r == kKySockRes_Timeout)
            REPORT(0, "Connection::Receive(): read header timeout");
        else if (r != kKySockRes_Closed && r != kKySockRes_ConnectionReset)
            REPORT(1, "Connection::Receive(): read header error %d", r);
        return false;
    }
    receiveBuffer_.SetWritePos(4);
    const uint32_t size = receiveBuffer_.GetBlockSize();
    if (size > kMaxBlockSize) {
        REPORT(2, "Connection::Receive(): block size %u exceeds the limit of %u", size, kMaxBlockSize);
        return false;
    }
    if (receiveBuffer_.Capacity() - 4 < size && !receiveBuffer_.Extend(size)) {
        REPORT(2, "Connection::Receive() Error: block size exceeds buffer capacity");
        return false;
    }
    if (size == 0)
        return true;
    got = size;
    r = socket_->ReadAll(receiveBuffer_.Data() + 4, got);
    if (r == kKySockRes_Timeout) {
        REPORT(0, "Connection::Receive(): read data timeout");
        return false;
    }
    if (r != kKySockRes_Success) {
        REPORT(2, "Connection::Receive(): read data error %d", r);
        return false;
    }
    if (got < size) {
        REPORT(2, "Connection::Receive(): not enough read data");
        return false;
    }
    receiveBuffer_.SetWritePos(4 + uint64_t{size});
    return true;
}

bool Connection::ReceiveDatagram()
{
    size_t n = static_cast<size_t>(receiveBuffer_.Capacity());
    const tKySocketResult e = socket_->ReadFrom(lastSender_, receiveBuffer_.Data(), n);
    if (e != kKySockRes_Success) {
        REPORT(1, "Connection::Receive(): ReadFrom() error %d", e);
        return false;
    }
    receiveBuffer_.SetWritePos(n);
    if (n >= 4) {
        const uint32_t size = receiveBuffer_.GetBlockSize();
        if (n - 4 < size) {
            REPORT(1, "Connection::Receive(): ReadFrom() size error %zu %u", n, size);
            Empty(receiveBuffer_);
        }
    }
    return true;
}

bool Connection::FillPacket(RPCPacket& packet)
{
    if (receiveBuffer_.Unread() == 0)
        return false;
    const uint32_t size = receiveBuffer_.GetBlockSize();
    packet.Reset();
    if (packet.Capacity() < size && !packet.Extend(size))
        return false;
    const uint8_t* payload = nullptr;
    const uint32_t n = receiveBuffer_.ReadBlockPtr(&payload);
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
        REPORT(1, "Connection error %d", kFlushError);
}

KySocketAddress Connection::GetPeerAddress() const
{
    if (socket_ != nullptr && socket_->GetType() == kDatagramSocket)
        return lastSender_;
    KySocketAddress peer;
    if (socket_ != nullptr)
        socket_->GetRemoteAddress(peer);
    return peer;
}

}  // namespace KyDOF
