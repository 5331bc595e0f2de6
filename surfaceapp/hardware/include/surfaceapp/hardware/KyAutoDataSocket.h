// KyAutoDataSocket: a stream socket with a read ring and a write ring and
// three threads of its own ("read N", "write N", "callback N"): writers
// append and return, the write thread sends, the read thread fills the read
// ring, and the callback thread calls OnDataReady whenever the ring holds
// the number of bytes the last call asked for. The first error stops the
// threads and is reported once through OnError.
// KyAutoDataSocketBoost calls two function objects instead.
#pragma once

#include "platform/CCircularBuffer.h"
#include "platform/KyDataSocket.h"
#include "platform/KyLock.h"
#include "platform/KySemaphore.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class KyDataSocketThread;

class KyAutoDataSocket : public KyDataSocket {
public:
    static constexpr uint32_t kReadRingError = 9;
    static constexpr uint32_t kPeekError = 10;
    static constexpr uint32_t kWriteRingError = 7;
    static constexpr uint32_t kWriteRingReadError = 11;
    static constexpr uint32_t kHung = 13;
    static constexpr uint32_t kThresholdTooLarge = 14;
    static constexpr uint32_t kThresholdCleared = 59;
    static constexpr int64_t kHungTimeout = 6000000;  // microseconds
    static constexpr uint32_t kReadPiece = 1024;
    static constexpr uint32_t kWritePiece = 102400;

    KyAutoDataSocket(uint32_t readThreshold, uint32_t writeThreshold, uint32_t readBufferSize,
                     uint32_t writeBufferSize);
    // Stops and joins the threads, then closes the socket.
    ~KyAutoDataSocket() override;

    using KyDataSocket::Close;
    using KyDataSocket::Read;

    // 14 when count is not below the read ring's capacity; 59 when a set
    // threshold is cleared from outside the callback thread; else 0. The
    // threshold is stored in every case.
    uint32_t SetReadThreshold(uint32_t count);
    uint32_t GetReadThreshold() const { return readThreshold_.load(std::memory_order_acquire); }
    // The base connect; on success the threads start.
    tKySocketResult Connect(const KySocketAddress& address);
    // A fault seam for tests: while set, every connect first asks it, and a
    // result other than 0 is returned without connecting (a unit that resets
    // the link it just accepted, 48, stands for one that refuses it).
    using ConnectFault = std::function<tKySocketResult(const KySocketAddress& address)>;
    static void SetConnectFault(ConnectFault fault);
    uint32_t StartThreads();
    // Stops the threads; with wait also joins them (never the calling thread).
    uint32_t StopThreads(bool wait);
    // Mode 1: the socket is shut down first, then the threads stopped; any
    // other mode stops the threads first. The handle is closed once the
    // threads are joined (at once with wait, else by the destructor).
    void Close(int mode, bool wait);

    // Appends to the write ring: 0, 7 (ring error) or 13 (the write thread
    // hung in a send while the ring was full; the socket is then closed).
    uint32_t BufferedWrite(const void* data, uint32_t length);
    // Takes (copies without taking) up to count bytes from the read ring.
    uint32_t Read(void* buffer, uint32_t& count);
    uint32_t Peek(uint32_t offset, void* buffer, uint32_t& count);
    uint32_t GetBufferedReadCount() const { return readRing_.GetCount(); }

    uint32_t GetLastError() const { return lastError_.load(std::memory_order_acquire); }
    // Records the first error only; with notify that first error reaches
    // OnError. Wakes both waiting threads.
    void SetError(uint32_t code, bool notify);
    // Whether the write thread has not woken for longer than 6 s by asOf.
    bool IsHung(int64_t asOf) const;

    uint32_t GetConnectionNumber() const { return connection_; }
    // Held by BufferedWrite; a writer holds it around pieces that must
    // stay together.
    KyLock& GetWriteLock() { return writeLock_; }

protected:
    virtual uint32_t OnDataReady() { return 0; }
    virtual void OnError(uint32_t) {}

private:
    friend class KyDataSocketThread;
    void ReadIteration(uint8_t* transfer);
    void CallbackIteration(bool drain);
    void WriteIteration(uint8_t* transfer, bool drain);
    bool OnCallbackThread() const;

    KyLock writeLock_;
    // Two threads may close the link at once (a failed write and the unit's
    // removal): one of them closes the handle.
    KyLock closeLock_{"KyAutoDataSocket close"};
    std::atomic<uint32_t> lastError_{0};
    CCircularBuffer readRing_;
    CCircularBuffer writeRing_;
    std::atomic<uint32_t> readThreshold_;
    uint32_t writeThreshold_;
    KySemaphore readSemaphore_;
    KySemaphore writeSemaphore_;
    uint32_t connection_;
    std::unique_ptr<KyDataSocketThread> readThread_;
    std::unique_ptr<KyDataSocketThread> writeThread_;
    std::unique_ptr<KyDataSocketThread> callbackThread_;
    std::atomic<bool> running_{false};
};

class KyAutoDataSocketBoost : public KyAutoDataSocket {
public:
    using KyAutoDataSocket::KyAutoDataSocket;
    ~KyAutoDataSocketBoost() override;

    // Set before the threads start; an empty function is not called.
    std::function<uint32_t()> dataReady;
    std::function<void(uint32_t)> error;

protected:
    uint32_t OnDataReady() override { return dataReady ? dataReady() : 0; }
    void OnError(uint32_t code) override
    {
        if (error)
            error(code);
    }
};
