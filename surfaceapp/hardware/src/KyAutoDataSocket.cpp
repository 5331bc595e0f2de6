#include "surfaceapp/hardware/KyAutoDataSocket.h"

#include "platform/KyThread.h"
#include "platform/KyTime.h"
#include "platform/QLSLog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

constexpr int32_t kSemaphoreMaximum = 0x7fffffff;
constexpr int32_t kReadPollMs = 500;
constexpr int32_t kWritePeriodMs = 10;
const uint8_t* const kTags = QLS::kTags<QLS::kVerbose, 121>;
const uint8_t* const kErrorTags = QLS::kTags<QLS::kError, 121>;

std::atomic<uint32_t> g_connections{0};

CCircularBuffer MakeRing(uint32_t size)
{
    return CCircularBuffer(1, size, &std::malloc, &std::free, &std::memcpy);
}

}  // namespace

// One of the socket's three threads: its body repeats one iteration until
// told to stop or the socket has an error, then runs a final one.
class KyDataSocketThread : public KyThread {
public:
    enum class Kind : uint8_t { Read, Write, Callback };

    KyDataSocketThread(KyAutoDataSocket& socket, Kind kind) : socket_(socket), kind_(kind)
    {
        static const char* const prefixes[] = {"read ", "write ", "callback "};
        static const int32_t priorities[] = {1013, 1014, 1015};
        SetName(prefixes[int(kind)] + std::to_string(socket.GetConnectionNumber()));
        SetPriority(priorities[int(kind)]);
        if (kind == Kind::Read)
            transfer_.resize(KyAutoDataSocket::kReadPiece);
        else if (kind == Kind::Write)
            transfer_.resize(KyAutoDataSocket::kWritePiece);
    }
    ~KyDataSocketThread() override
    {
        stop_.store(true);
        Join();
    }

    void Run() override
    {
        systemId_.store(uint32_t(::gettid()), std::memory_order_release);
        while (!stop_.load()) {
            Iterate(false);
            const uint32_t error = socket_.GetLastError();
            if (error != 0) {
                QLS::Log(kTags, "%s thread will abort (error: %u)", GetName().c_str(), error);
                stop_.store(true);
            }
        }
        stop_.store(false);
        Iterate(true);
        systemId_.store(0, std::memory_order_release);
    }

    void Stop() { stop_.store(true); }
    bool Stopping() const { return stop_.load(); }
    bool IsCallingThread() const { return systemId_.load(std::memory_order_acquire) == uint32_t(::gettid()); }

private:
    void Iterate(bool final)
    {
        switch (kind_) {
            case Kind::Read:
                if (!final)
                    socket_.ReadIteration(transfer_.data());
                break;
            case Kind::Write:
                socket_.WriteIteration(transfer_.data(), final);
                break;
            case Kind::Callback:
                socket_.CallbackIteration(final);
                break;
        }
    }

    KyAutoDataSocket& socket_;
    Kind kind_;
    std::atomic<bool> stop_{false};
    std::atomic<uint32_t> systemId_{0};
    std::vector<uint8_t> transfer_;
};

KyAutoDataSocket::KyAutoDataSocket(uint32_t readThreshold, uint32_t writeThreshold, uint32_t readBufferSize,
                                   uint32_t writeBufferSize)
    : writeLock_("KyAutoDataSocket write"),
      readRing_(MakeRing(readBufferSize)),
      writeRing_(MakeRing(writeBufferSize)),
      readThreshold_(readThreshold),
      writeThreshold_(writeThreshold),
      readSemaphore_(0, kSemaphoreMaximum),
      writeSemaphore_(0, kSemaphoreMaximum),
      connection_(g_connections.fetch_add(1) + 1)
{
    readRing_.SetPartialWrites(true);
    writeRing_.SetPartialWrites(true);
    StampLastWrite();
    readThread_ = std::make_unique<KyDataSocketThread>(*this, KyDataSocketThread::Kind::Read);
    writeThread_ = std::make_unique<KyDataSocketThread>(*this, KyDataSocketThread::Kind::Write);
    callbackThread_ = std::make_unique<KyDataSocketThread>(*this, KyDataSocketThread::Kind::Callback);
}

KyAutoDataSocket::~KyAutoDataSocket()
{
    StopThreads(true);
    KyDataSocket::Close();
}

KyAutoDataSocketBoost::~KyAutoDataSocketBoost()
{
    // The threads call this class's operations: they end before it does.
    StopThreads(true);
}

bool KyAutoDataSocket::OnCallbackThread() const
{
    return callbackThread_->IsCallingThread();
}

uint32_t KyAutoDataSocket::SetReadThreshold(uint32_t count)
{
    const uint32_t before = readThreshold_.exchange(count);
    const bool callbackThread = OnCallbackThread();
    if (!callbackThread && count != 0)
        readSemaphore_.Post();
    if (count >= readRing_.GetCapacity())
        return kThresholdTooLarge;
    if (before != 0 && count == 0 && !callbackThread)
        return kThresholdCleared;
    return 0;
}

namespace {

std::mutex g_faultMutex;
KyAutoDataSocket::ConnectFault g_connectFault;

}  // namespace

void KyAutoDataSocket::SetConnectFault(ConnectFault fault)
{
    std::lock_guard<std::mutex> held(g_faultMutex);
    g_connectFault = std::move(fault);
}

tKySocketResult KyAutoDataSocket::Connect(const KySocketAddress& address)
{
    ConnectFault fault;
    {
        std::lock_guard<std::mutex> held(g_faultMutex);
        fault = g_connectFault;
    }
    if (fault) {
        const tKySocketResult injected = fault(address);
        if (injected != kKySockRes_Success)
            return injected;
    }
    const tKySocketResult result = KyDataSocket::Connect(address);
    if (result == kKySockRes_Success)
        StartThreads();
    return result;
}

uint32_t KyAutoDataSocket::StartThreads()
{
    if (running_.exchange(true))
        return 0;
    readThread_->Start();
    writeThread_->Start();
    callbackThread_->Start();
    return 0;
}

uint32_t KyAutoDataSocket::StopThreads(bool wait)
{
    // Also after an earlier stop without waiting: a waiting stop joins what
    // still runs, so that nothing calls into an owner that is going.
    running_.store(false);
    const auto stop = [wait](KyDataSocketThread& thread, KySemaphore* wake) {
        thread.Stop();
        if (wake != nullptr)
            wake->Post();
        if (wait && !thread.IsCallingThread())
            thread.Join();
    };
    stop(*readThread_, nullptr);
    stop(*writeThread_, &writeSemaphore_);
    stop(*callbackThread_, &readSemaphore_);
    return 0;
}

void KyAutoDataSocket::Close(int mode, bool wait)
{
    if (mode == 1) {
        // Under the lock another closer closes the handle under: a handle
        // closed meanwhile (its number maybe given to another socket) is not
        // shut down.
        KyScopedLock guard(closeLock_);
        Shutdown();
    }
    StopThreads(wait);
    // A handle still used by a thread that was not joined (the reader polls
    // it, the writer may be inside a send) stays open until the destructor
    // has joined them: closed under them, the number could be reused.
    if (wait || (!readThread_->IsRunning() && !writeThread_->IsRunning())) {
        KyScopedLock guard(closeLock_);
        KyDataSocket::Close();
    }
}

void KyAutoDataSocket::SetError(uint32_t code, bool notify)
{
    uint32_t expected = 0;
    const bool first = code != 0 && lastError_.compare_exchange_strong(expected, code);
    if (first && notify)
        OnError(code);
    writeSemaphore_.Post();
    readSemaphore_.Post();
}

bool KyAutoDataSocket::IsHung(int64_t asOf) const
{
    const int64_t lastWrite = GetLastWriteTime();
    QLS::Log(kTags, "KyAutoDataSocket::IsHung() (con: %u, wht: %f, asOfTime: %f, timeout: %f, asOf - wht: %f",
             connection_, double(lastWrite) / 1e6, double(asOf) / 1e6, double(kHungTimeout) / 1e6,
             double(asOf - lastWrite) / 1e6);
    return asOf > lastWrite && asOf - lastWrite > kHungTimeout;
}

uint32_t KyAutoDataSocket::Read(void* buffer, uint32_t& count)
{
    if (readRing_.Read(buffer, count) != CCircularBuffer::kOk) {
        SetError(kReadRingError, false);
        return kReadRingError;
    }
    return 0;
}

uint32_t KyAutoDataSocket::Peek(uint32_t offset, void* buffer, uint32_t& count)
{
    if (readRing_.Peek(offset, buffer, count) != CCircularBuffer::kOk) {
        SetError(kPeekError, false);
        return kPeekError;
    }
    return 0;
}

uint32_t KyAutoDataSocket::BufferedWrite(const void* data, uint32_t length)
{
    QLS::Log(kTags, "KyAutoDataSocket::BufferedWrite() starting, %u bytes...", length);
    KyScopedLock guard(writeLock_);
    const auto* next = static_cast<const uint8_t*>(data);
    uint32_t left = length;
    while (left > 0) {
        const uint32_t held = writeRing_.GetCount();
        uint32_t count = left;
        if (writeRing_.Write(next, count) != CCircularBuffer::kOk) {
            QLS::Log(kErrorTags, "KyAutoDataSocket::BufferedWrite() error writing to cb: %d, kysockerr: %u",
                     int(writeRing_.GetLastStatus()), GetLastError());
            SetError(kWriteRingError, false);
            return kWriteRingError;
        }
        next += count;
        left -= count;
        const uint32_t now = held + count;
        // A write into an empty ring wakes the write thread at once, as does
        // crossing the threshold; the 10 ms period covers the rest.
        if (count > 0 && (held == 0 || (held < writeThreshold_ && now >= writeThreshold_))) {
            QLS::Log(kTags, "KyAutoDataSocket::BufferedWrite() raising mWriteThresholdSem");
            writeSemaphore_.Post();
        }
        if (left == 0)
            break;
        QLS::Log(kTags, "KyAutoDataSocket::BufferedWrite() write cb full--couldn't write all. %u/%u are left.", left,
                 length);
        KyTime time;
        if (IsHung(KyTime::Now(time))) {
            QLS::Log(kErrorTags, "KyAutoDataSocket::BufferedWrite() write timed out: %u/%u left", left, length);
            SetError(kHung, true);
            Close(1, false);
            return kHung;
        }
        if (GetLastError() != 0)
            return GetLastError();
        KySleepMilliseconds(2);
    }
    return 0;
}

void KyAutoDataSocket::ReadIteration(uint8_t* transfer)
{
    const tKySocketResult ready = WaitForReadReady(KyTime(kReadPollMs * 1000));
    if (ready == kKySockRes_Timeout)
        return;
    if (ready != kKySockRes_Success) {
        SetError(ready, true);
        return;
    }
    const uint32_t room = std::min(readRing_.GetFree(), kReadPiece);
    if (room == 0) {
        QLS::Log(kTags, "CB is full, sleep a bit...");
        KySleepMilliseconds(50);
        return;
    }
    size_t size = room;
    const tKySocketResult received = KyDataSocket::Read(transfer, size);
    if (received != kKySockRes_Success) {
        QLS::Log(kTags, received == kKySockRes_Closed ? "Connection has been closed" : "Error while reading: %d",
                 int(received));
        SetError(received, true);
        return;
    }
    uint32_t count = uint32_t(size);
    if (readRing_.Write(transfer, count) != CCircularBuffer::kOk || count != size) {
        SetError(kReadRingError, true);
        return;
    }
    const uint32_t threshold = GetReadThreshold();
    if (threshold > 0 && readRing_.GetCount() >= threshold)
        readSemaphore_.Post();
}

void KyAutoDataSocket::CallbackIteration(bool drain)
{
    if (drain) {
        // Calls while bytes remain, but only as long as each call consumes
        // some: a parser that cannot use the last bytes ends the drain.
        while (GetReadThreshold() > 0 && readRing_.GetCount() > 0) {
            const uint32_t before = readRing_.GetCount();
            readThreshold_.store(OnDataReady());
            if (readRing_.GetCount() == before)
                break;
        }
        return;
    }
    if (!readSemaphore_.Wait(kReadPollMs))
        return;
    uint32_t threshold = GetReadThreshold();
    while (threshold > 0 && !callbackThread_->Stopping() && readRing_.GetCount() >= threshold) {
        threshold = OnDataReady();
        readThreshold_.store(threshold);
    }
}

void KyAutoDataSocket::WriteIteration(uint8_t* transfer, bool drain)
{
    if (!drain)
        writeSemaphore_.Wait(kWritePeriodMs);
    StampLastWrite();
    while ((drain || !writeThread_->Stopping()) && writeRing_.GetCount() > 0) {
        if (drain && GetLastError() != 0)
            return;
        uint32_t count = kWritePiece;
        if (writeRing_.Read(transfer, count) != CCircularBuffer::kOk) {
            QLS::Log(kErrorTags, "Error while writing (cb->read): [cb err: %d]", int(writeRing_.GetLastStatus()));
            SetError(kWriteRingReadError, true);
            return;
        }
        size_t size = count;
        const tKySocketResult written = WriteAll(transfer, size);
        if (written != kKySockRes_Success) {
            QLS::Log(kErrorTags, "Error while writing (WriteAll): %d", int(written));
            SetError(written, true);
            return;
        }
    }
}
