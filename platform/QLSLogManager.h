// QLS::CLogManager: the process-wide centre of QLS logging. It holds the tag
// table, the enabled flag, the sequence counter, every thread's log context
// and the output callbacks; its collection thread merges the records of all
// contexts in sequence order and prints them.
#pragma once

#include "platform/KyLock.h"
#include "platform/QLSLogContext.h"
#include "platform/QLSLogFormatter.h"
#include "platform/QLSTags.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace QLS {

// One complete line: prefix, indentation, message and "\n".
using OutputCallback = void (*)(const char* line);
// The bare message with the record's fields.
using StructuredOutputCallback = void (*)(const char* message, const char* contextName, uint8_t depth, uint8_t tagCount,
                                          const uint8_t* tags, uint32_t seconds, uint32_t microseconds);
// The clock that stamps records: seconds since 1970 and the microseconds.
using ClockFn = void (*)(uint32_t& seconds, uint32_t& microseconds);

// Starts logging (creates the manager and its collection thread); no-op when running.
void Start();
// Prints every complete record, then destroys the contexts and the manager.
void Stop();
void SetEnabled(bool enabled);
inline std::atomic<bool> g_enabled{false};
inline bool IsEnabled()
{
    return g_enabled.load(std::memory_order_relaxed);
}

// The default plain output: the line to the standard error stream.
void WriteStandardError(const char* line);
// The default clock: the calendar time of the machine.
void RealTimeClock(uint32_t& seconds, uint32_t& microseconds);

class CLogManager {
public:
    static constexpr int32_t kDefaultBufferSize = 262144;

    virtual ~CLogManager();

    static bool IsCreated() { return Instance() != nullptr; }
    static CLogManager* Instance() { return s_instance.load(std::memory_order_acquire); }

    // Tag table and names (process-wide; a tag is taken modulo 256).
    static void SetTagEnabled(int tag, bool enabled);
    static bool IsTagEnabled(int tag);
    static bool AnyTagEnabled(const uint8_t* tags);
    static void SetTagName(int tag, const std::string& name);
    static std::string GetTagName(int tag);
    static bool CheckCategoryRange(int first, int last);

    // The calling thread's context, created on first use. Call it inside a
    // CLogWriterGuard (QLS::Log does) so that Stop cannot free it meanwhile.
    CLogContext* GetContext();
    // Hands the calling thread's context to the collector, which prints what
    // it still holds and then frees it. Safe to call at any time.
    static void ReleaseThreadContext();
    // The calling thread's context of the current run, or null; never creates one.
    static CLogContext* PeekContext();
    // Counts the runs of the manager (each Start begins a new one).
    static uint64_t Epoch();

    static OutputCallback SetOutputCallback(OutputCallback callback);
    static StructuredOutputCallback SetStructuredOutputCallback(StructuredOutputCallback callback);
    static OutputCallback GetOutputCallback();
    static StructuredOutputCallback GetStructuredOutputCallback();
    static bool IsStructuredOutput();
    // Replaces the record clock (tests fix it); returns the previous one.
    static ClockFn SetClock(ClockFn clock);
    static ClockFn GetClock();

    int32_t GetBufferSize() const { return m_bufferSize.load(std::memory_order_relaxed); }
    void SetBufferSize(int32_t bytes) { m_bufferSize.store(bytes, std::memory_order_relaxed); }
    uint32_t NextSequence() { return m_sequence.fetch_add(1, std::memory_order_acq_rel) + 1; }
    KyLock& GetLogLock() { return m_logLock; }

    // One collection pass; returns the stop flag as read at its end.
    bool CollectOnce();

    // Cuts the collection thread's wait short: a writer's ring is filling.
    static void WakeCollector();
    // Counts the collection passes; a writer wakes the collector once per pass.
    uint32_t PassCount() const { return m_passes.load(std::memory_order_relaxed); }
    // Called by a writer whose ring is at its high mark: wakes the collector
    // and waits until the ring is below the mark again, at most
    // kRoomWaitMilliseconds. False when it did not get there in time (or the
    // caller is the collection thread itself); the caller then drops.
    bool AwaitRoom(CLogContext& context);
    static constexpr int kRoomWaitMilliseconds = 1000;
    // The collection thread marks itself, so that it never waits for itself.
    static void MarkCollectionThread();

private:
    friend class CLogContext;
    friend void Start();
    friend void Stop();
    CLogManager() = default;

    struct Entry {
        CLogContext* context;
        int32_t count;
        int32_t remaining;
        uint32_t sequence;
    };
    bool ReadRecordStart(Entry& entry);
    // Waits a little for writers that have taken a number and not yet made
    // their record pending; false when one is still writing.
    bool AwaitWriters() KY_REQUIRES(m_logLock);
    void FormatLine(CLogContext& context, uint32_t sequence);
    void Enter(CLogContext* context);
    void Leave(CLogContext* context);
    void FreeRetired() KY_REQUIRES(m_logLock);

    static inline std::atomic<CLogManager*> s_instance{nullptr};

    std::atomic<uint32_t> m_sequence{0};
    std::atomic<uint32_t> m_passes{0};
    // Writers waiting for room sleep on this; every pass ends with a notice.
    // A leaf lock: nothing else is taken under it.
    std::mutex m_roomLock;
    std::condition_variable m_roomFreed;
    std::atomic<int32_t> m_bufferSize{kDefaultBufferSize};

    // Lock order (all locks: docs/ARCHITECTURE.md): the log lock is the innermost lock of logging; the output
    // callbacks run under it and must not take locks that a logging thread
    // holds while it creates or releases its context.
    KyLock m_logLock;
    bool m_stop KY_GUARDED_BY(m_logLock) = false;
    std::vector<CLogContext*> m_allContexts KY_GUARDED_BY(m_logLock);     // every context, in creation order
    std::vector<CLogContext*> m_threadContexts KY_GUARDED_BY(m_logLock);  // created by GetContext, owned here

    CLogFormatter m_formatter;  // collection thread only
    uint32_t m_previousSeconds = 0;
    uint32_t m_previousMicroseconds = 0;
    std::string m_name;
    std::string m_line;
};

// Holds off QLS::Stop for the length of a log call: while any guard is alive
// the manager and its contexts stay. Manager() is null when logging is not
// running (or is stopping), and then nothing may be logged.
class CLogWriterGuard {
public:
    CLogWriterGuard();
    ~CLogWriterGuard();
    CLogWriterGuard(const CLogWriterGuard&) = delete;
    CLogWriterGuard& operator=(const CLogWriterGuard&) = delete;
    CLogManager* Manager() const { return m_manager; }

private:
    CLogManager* m_manager;
    bool m_counted = false;
};

}  // namespace QLS
