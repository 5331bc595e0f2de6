// QLS::CLogContext: one thread's log context. Log calls write byte-encoded
// records into the context's own ring without locking or formatting; the
// collection thread of the log manager reads and prints them.
#pragma once

#include "platform/CCircularBuffer.h"
#include "platform/QLSLogArgument.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace QLS {

class CLogManager;

class CLogContext {
public:
    static constexpr int kMaxArguments = 9;

    // bufferSize 0 takes the manager's current buffer size.
    CLogContext(const std::string& name, int32_t bufferSize, CCircularBuffer::AllocateFn allocate,
                CCircularBuffer::FreeFn free);
    virtual ~CLogContext();

    CLogContext(const CLogContext&) = delete;
    CLogContext& operator=(const CLogContext&) = delete;

    // Appends one record, or the dropped-messages record, or nothing (see .cpp).
    template <typename... A>
    requires(sizeof...(A) <= kMaxArguments) void LogMessage(const uint8_t* tags, const char* format, const A&... args)
    {
        const std::array<CLogArgument, sizeof...(A)> list{CLogArgument(args)...};
        LogMessageList(tags, format, list.data(), int(list.size()));
    }
    void LogMessageList(const uint8_t* tags, const char* format, const CLogArgument* args, int count);
    // The same for a caller that already holds a CLogWriterGuard of manager.
    void LogMessageGuarded(CLogManager& manager, const uint8_t* tags, const char* format, const CLogArgument* args,
                           int count);

    void SetName(const std::string& name);
    std::string GetName() const;  // under the log lock

    int32_t GetDepth() const { return m_depth; }
    void RaiseDepth() { ++m_depth; }
    void LowerDepth() { --m_depth; }
    void SetDepth(int32_t depth) { m_depth = depth; }

    bool IsDropping() const { return m_dropping; }
    int32_t GetHighMark() const { return m_highMark; }
    int32_t GetLowMark() const { return m_lowMark; }
    int32_t GetWakeMark() const { return m_wakeMark; }
    int32_t GetPending() const { return m_pending.load(std::memory_order_acquire); }
    CCircularBuffer& GetRing() { return *m_ring; }

private:
    friend class CLogManager;
    class Stager;

    void WakeCollectorPastMark(CLogManager& manager);
    void WriteRecord(const uint8_t* tags, std::string_view format, const CLogArgument* args, int count);
    void WriteHeader(Stager& out, const uint8_t* tags);
    void WriteString(Stager& out, const char* text, uint32_t length);
    void WriteWideString(Stager& out, const char16_t* text, uint32_t length);
    void WriteArgument(Stager& out, const CLogArgument& argument);
    bool Fits(uint32_t bytes) const { return bytes <= m_ring->GetFree(); }

    std::unique_ptr<CCircularBuffer> m_ring;
    std::atomic<int32_t> m_pending{0};
    // Set from before the writer takes a record's sequence number until the
    // record is pending, so that the collector can tell when every number it
    // has seen handed out stands in a ring.
    std::atomic<bool> m_writing{false};
    std::string m_name;   // guarded by the log lock
    int32_t m_depth = 0;  // owning thread only
    bool m_dropping = false;
    int32_t m_highMark = 0;
    int32_t m_lowMark = 0;
    // Past this the writer wakes the collector, once per collection pass.
    int32_t m_wakeMark = 0;
    uint32_t m_wakePass = 0;
    bool m_woke = false;
    // Collector's marks: a thread context whose thread has ended, and a ring
    // the collector could not parse (never expected; then it is skipped).
    bool m_retired = false;
    bool m_damaged = false;
    // The collector's own: a record whose start it has read but left for a
    // later pass, since its number came after that pass's limit.
    bool m_startHeld = false;
    uint32_t m_heldSequence = 0;
};

}  // namespace QLS
