// KyProcessorBatchSender: the process's one processor-side batch sender. It
// keeps the primitives' batch links that hold changes not sent yet, at most
// one entry per primitive (later changes coalesce into the queued entry),
// and writes them once per cycle of the periodic update thread into one
// batch (KyBatchLayout). It also holds the batching settings and the cycle's
// interval. Every operation takes the batch lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/KyThreadSafety.h"
#include "platform/TString.h"
#include "protocol/core/CIFFHelper.h"
#include "protocol/model/KyPrimitiveBatchLink.h"

class KyProcessorBatchSender {
public:
    static constexpr int32_t kProcessorInterval = 42;
    static constexpr int32_t kSurfaceInterval = 33;
    static constexpr int32_t kMinInterval = 1;
    static constexpr int32_t kMaxInterval = 1000;
    // Bit 31 of QueueIndex's word: queue even when the index is unchanged.
    static constexpr uint32_t kForceStamp = 0x80000000U;
    static constexpr std::size_t kReservedLinks = 64;
    static constexpr std::size_t kMinBufferCapacity = 2048;

    // The process's sender, made on first call.
    static KyProcessorBatchSender& GetInstance();

    // A sender of its own (tests): senderId 0 makes a new id.
    explicit KyProcessorBatchSender(uint32_t senderId = 0);
    KyProcessorBatchSender(const KyProcessorBatchSender&) = delete;
    KyProcessorBatchSender& operator=(const KyProcessorBatchSender&) = delete;
    ~KyProcessorBatchSender();

    // Settings: interval 42 (processor side) or 33, then "UseBatchProcessorSends"
    // when not read yet, then "ProcessorBatchSendInterval" or
    // "SurfaceBatchSendInterval" by the side, when present.
    void Configure(bool processorSide);
    // 0 gives 1 ms; negative values and values above 1000 give 1000 ms.
    void SetInterval(int32_t milliseconds);
    int32_t GetInterval() const { return interval_.load(); }
    bool IsProcessorSideConfigured() const { return processorSide_.load(); }
    // The remembered "UseBatchProcessorSends" (on unless present and 0).
    bool IsBatchingOn();
    // Forgets the remembered "UseBatchProcessorSends": the next use reads it
    // again (for tests that change the setting).
    void ForgetBatchingSetting();
    uint32_t GetSenderId() const { return senderId_; }

    void SetControlId(KyPrimitiveBatchLink& link, int32_t controlId);
    void SetPrimitiveId(KyPrimitiveBatchLink& link, uint8_t primitiveId);

    // The queue operations. Each queues a link that is not queued; a queued
    // link keeps its place and only its fields and kind change. What carries
    // nothing new (also against what the last batch carried) does nothing.
    void QueueIndex(KyPrimitiveBatchLink& link, uint32_t index, uint32_t timeStampWord);
    void QueueTexts(KyPrimitiveBatchLink& link, uint32_t index, const tString& longText, const tString& eightCharText,
                    const tString& fourCharText, float value);
    void QueueAlgorithmicInt(KyPrimitiveBatchLink& link, uint32_t index, int32_t value, const tString& longText,
                             const tString& eightCharText, const tString& fourCharText, uint32_t extra);
    void QueueAlgorithmicFloat(KyPrimitiveBatchLink& link, uint32_t index, float value, const tString& longText,
                               const tString& eightCharText, const tString& fourCharText, uint32_t extra);
    void QueueAlgorithmicTexts(KyPrimitiveBatchLink& link, uint32_t index, const tString& longText,
                               const tString& eightCharText, const tString& fourCharText, uint32_t extra);
    void QueueDrawPoint(KyPrimitiveBatchLink& link, float x, float y, uint32_t extra);
    void QueueClearPoint(KyPrimitiveBatchLink& link, uint32_t extra);

    // Takes the link out of the pending list (a primitive's reset or end).
    void Remove(KyPrimitiveBatchLink& link);
    void FreeExtension(KyPrimitiveBatchLink& link);
    // Empties the pending list.
    void Clear();
    std::size_t PendingCount();

    // Writes the pending links into buffer, at most one batch's worth
    // (records up to 1400 bytes; a single longer record goes out alone),
    // and takes the links written off the list; the rest stay queued in
    // their order. The number of records written (0: nothing to send,
    // buffer untouched).
    int32_t WriteBatch(std::vector<uint8_t>& buffer);

private:
    // The writing routine over a stream: a batch of at most limit records
    // from the front of the pending list (links that cannot be written are
    // dropped from it). The records' count; linksWritten the links taken.
    int32_t WriteRecords(CIFFHelper& helper, CIFFHelper::CStream& stream, int32_t limit, std::size_t& linksWritten);
    KyBatchLayout::Payload& Extension(KyPrimitiveBatchLink& link);
    void Append(KyPrimitiveBatchLink& link, uint8_t kind);
    // What the three algorithmic queue operations share: index, extra and
    // texts stored, the link queued with kind. Null, with nothing changed,
    // when repeats holds and the link's kind and texts are those given.
    KyBatchLayout::Payload* QueueAlgorithmic(KyPrimitiveBatchLink& link, uint8_t kind, uint32_t index,
                                             const tString& longText, const tString& eightCharText,
                                             const tString& fourCharText, uint32_t extra, bool repeats);
    static int32_t LimitInterval(int32_t milliseconds);
    static std::optional<int32_t> ReadSetting(const char* name);

    const uint32_t senderId_;
    std::vector<KyPrimitiveBatchLink*> pending_;  // under the batch lock
    std::optional<bool> batchingOn_;              // under the batch lock
    std::atomic<int32_t> interval_{kProcessorInterval};
    std::atomic<bool> processorSide_{false};
    // The two passes' streams and writers, made once and used under the
    // batch lock, so that writing a batch takes no memory but the buffer's.
    CIFFHelper::CStreamCalcSize counting_;
    CIFFHelper countingWriter_{counting_};
    CIFFHelper::CStreamMem bytes_{nullptr, 0};
    CIFFHelper bytesWriter_{bytes_};
};
