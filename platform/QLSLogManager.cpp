#include "platform/QLSLogManager.h"

#include "platform/KyLocalTime.h"
#include "platform/KyProcess.h"
#include "platform/QLSCollectionThread.h"
#include "platform/QLSLogRecord.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace QLS {

namespace {

std::atomic<bool> g_tags[kTagCount];
std::mutex g_tagNamesMutex;  // leaf lock, only around the names
std::string g_tagNames[kTagCount];

std::atomic<OutputCallback> g_output{&WriteStandardError};
std::atomic<StructuredOutputCallback> g_structuredOutput{nullptr};
std::atomic<bool> g_structured{false};
std::atomic<ClockFn> g_clock{&RealTimeClock};

// Stop waits until no log call is under way (g_writers) after closing the
// door (g_open); each Start begins a new epoch, so a thread's slot from an
// earlier run is recognised as stale and never used.
std::atomic<uint32_t> g_writers{0};
std::atomic<bool> g_open{false};
std::atomic<uint64_t> g_epoch{0};
std::mutex g_startStop;  // serialises Start and Stop; taken before the log lock (docs/ARCHITECTURE.md)

struct ThreadSlot {
    CLogContext* context = nullptr;
    uint64_t epoch = 0;
    ~ThreadSlot() { CLogManager::ReleaseThreadContext(); }
};
thread_local ThreadSlot t_slot;
thread_local bool t_collecting = false;

// Never destroyed: a collection thread may still run while the process exits.
CCollectionThread& CollectionThread()
{
    static CCollectionThread* thread = new CCollectionThread();
    return *thread;
}

// Serial-number order, so that the merge keeps working across the wrap of
// the 32-bit sequence counter.
bool SequenceBefore(uint32_t a, uint32_t b)
{
    return int32_t(a - b) < 0;
}

}  // namespace

void WriteStandardError(const char* line)
{
    std::fputs(line, stderr);
}

void RealTimeClock(uint32_t& seconds, uint32_t& microseconds)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    seconds = uint32_t(now.tv_sec);
    microseconds = uint32_t(now.tv_nsec / 1000);
}

void SetEnabled(bool enabled)
{
    g_enabled.store(enabled, std::memory_order_relaxed);
}

CLogWriterGuard::CLogWriterGuard()
{
    m_manager = nullptr;
    if (!g_open.load(std::memory_order_acquire))
        return;  // closed: not counted, so that Stop is not held up by callers
    g_writers.fetch_add(1, std::memory_order_seq_cst);
    m_counted = true;
    // Either Stop sees this writer counted, or this writer sees the door shut.
    if (g_open.load(std::memory_order_seq_cst))
        m_manager = CLogManager::Instance();
}

CLogWriterGuard::~CLogWriterGuard()
{
    if (m_counted)
        g_writers.fetch_sub(1, std::memory_order_release);
}

void Start()
{
    // Logging still running at process exit is stopped (every complete record
    // printed) before the process-wide objects it uses go away.
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit([] { Stop(); }); });
    std::lock_guard<std::mutex> serial(g_startStop);
    if (CLogManager::IsCreated())
        return;
    for (auto& tag : g_tags)
        tag.store(false, std::memory_order_relaxed);
    auto* manager = new CLogManager();
    for (int tag = 0; tag < kLevelCount; ++tag)
        CLogManager::SetTagName(tag, kLevelNames[tag]);
    g_epoch.fetch_add(1, std::memory_order_seq_cst);
    CLogManager::s_instance.store(manager, std::memory_order_release);
    g_open.store(true, std::memory_order_seq_cst);
    CollectionThread().Start();
    CLogWriterGuard guard;
    if (guard.Manager() != nullptr)
        guard.Manager()->GetContext()->SetName("Main");
}

void Stop()
{
    std::lock_guard<std::mutex> serial(g_startStop);
    CLogManager* manager = CLogManager::Instance();
    if (manager == nullptr)
        return;
    SetEnabled(false);
    g_open.store(false, std::memory_order_seq_cst);
    while (g_writers.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
    {
        KyScopedLock hold(manager->m_logLock);
        manager->m_stop = true;
    }
    CollectionThread().Wake();
    CollectionThread().Join();  // its last pass prints every complete record
    {
        KyScopedLock hold(manager->m_logLock);
        std::vector<CLogContext*> owned;
        owned.swap(manager->m_threadContexts);
        for (CLogContext* context : owned)
            delete context;
        {
            std::lock_guard<std::mutex> names(g_tagNamesMutex);
            for (auto& name : g_tagNames)
                name.clear();
        }
        manager->m_allContexts.clear();
    }
    t_slot.context = nullptr;
    CLogManager::s_instance.store(nullptr, std::memory_order_release);
    delete manager;
}

CLogManager::~CLogManager() = default;

void CLogManager::SetTagEnabled(int tag, bool enabled)
{
    g_tags[uint8_t(tag)].store(enabled, std::memory_order_relaxed);
}

bool CLogManager::IsTagEnabled(int tag)
{
    return g_tags[uint8_t(tag)].load(std::memory_order_relaxed);
}

bool CLogManager::AnyTagEnabled(const uint8_t* tags)
{
    for (int i = 1; i <= tags[0]; ++i)
        if (IsTagEnabled(tags[i]))
            return true;
    return false;
}

void CLogManager::SetTagName(int tag, const std::string& name)
{
    std::lock_guard<std::mutex> hold(g_tagNamesMutex);
    std::string& slot = g_tagNames[uint8_t(tag)];
    if (slot.empty())
        slot = name;
}

std::string CLogManager::GetTagName(int tag)
{
    std::lock_guard<std::mutex> hold(g_tagNamesMutex);
    return g_tagNames[uint8_t(tag)];
}

bool CLogManager::CheckCategoryRange(int first, int last)
{
    return first <= last && ((first == 20 && last <= 59) || (first == 60 && last <= 79));
}

OutputCallback CLogManager::SetOutputCallback(OutputCallback callback)
{
    const OutputCallback previous = g_output.exchange(callback);
    g_structured.store(false);
    return previous;
}

StructuredOutputCallback CLogManager::SetStructuredOutputCallback(StructuredOutputCallback callback)
{
    const StructuredOutputCallback previous = g_structuredOutput.exchange(callback);
    g_structured.store(true);
    return previous;
}

OutputCallback CLogManager::GetOutputCallback()
{
    return g_output.load();
}
StructuredOutputCallback CLogManager::GetStructuredOutputCallback()
{
    return g_structuredOutput.load();
}
bool CLogManager::IsStructuredOutput()
{
    return g_structured.load();
}
ClockFn CLogManager::SetClock(ClockFn clock)
{
    return g_clock.exchange(clock ? clock : &RealTimeClock);
}
ClockFn CLogManager::GetClock()
{
    return g_clock.load(std::memory_order_relaxed);
}
uint64_t CLogManager::Epoch()
{
    return g_epoch.load(std::memory_order_acquire);
}

CLogContext* CLogManager::GetContext()
{
    const uint64_t epoch = Epoch();
    if (t_slot.context != nullptr && t_slot.epoch == epoch)
        return t_slot.context;
    auto* context =
        new CLogContext("TID " + std::to_string(KyGetCurrentThreadId()), GetBufferSize(), &std::malloc, &std::free);
    {
        KyScopedLock hold(m_logLock);
        m_threadContexts.push_back(context);
    }
    t_slot.context = context;
    t_slot.epoch = epoch;
    return context;
}

CLogContext* CLogManager::PeekContext()
{
    return t_slot.epoch == Epoch() ? t_slot.context : nullptr;
}

void CLogManager::ReleaseThreadContext()
{
    CLogWriterGuard guard;
    CLogManager* manager = guard.Manager();
    CLogContext* context = PeekContext();
    t_slot.context = nullptr;
    if (manager == nullptr || context == nullptr)
        return;  // a stale slot: its context went with an earlier Stop
    KyScopedLock hold(manager->m_logLock);
    context->m_retired = true;  // the next pass prints what it holds, then frees it
}

void CLogManager::Enter(CLogContext* context)
{
    KyScopedLock hold(m_logLock);
    m_allContexts.push_back(context);
}

void CLogManager::Leave(CLogContext* context)
{
    KyScopedLock hold(m_logLock);
    std::erase(m_allContexts, context);
    std::erase(m_threadContexts, context);
}

bool CLogManager::ReadRecordStart(Entry& entry)
{
    CRingReader reader(entry.context->GetRing());
    const uint8_t marker = reader.U8();
    entry.sequence = reader.U32();
    if (reader.Failed() || marker != kRecordMarker) {
        entry.context->m_damaged = true;
        return false;
    }
    return true;
}

bool CLogManager::AwaitWriters()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
    for (CLogContext* context : m_allContexts)
        while (context->m_writing.load(std::memory_order_seq_cst)) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::yield();
        }
    return true;
}

bool CLogManager::CollectOnce()
{
    KyScopedLock hold(m_logLock);
    // A writer takes its number before its record becomes pending, so a pass
    // prints only up to the last number handed out before it looked, and
    // only once every record up to there is pending: a record that comes
    // later always has a higher number than every line printed before it.
    const uint32_t last = m_sequence.load(std::memory_order_seq_cst);
    const bool settled = AwaitWriters();
    std::vector<Entry> entries;
    entries.reserve(m_allContexts.size());
    for (CLogContext* context : m_allContexts) {
        if (!settled || context->m_damaged)
            continue;
        const int32_t count = context->m_pending.load(std::memory_order_acquire);
        Entry entry{context, count, count, 0};
        if (count > 0) {
            if (context->m_startHeld) {
                entry.sequence = context->m_heldSequence;
                context->m_startHeld = false;
            } else if (!ReadRecordStart(entry)) {
                entry.remaining = 0;
            }
        }
        entries.push_back(entry);
    }
    for (;;) {
        Entry* next = nullptr;
        for (Entry& entry : entries)
            if (entry.remaining > 0 && (next == nullptr || SequenceBefore(entry.sequence, next->sequence)))
                next = &entry;
        if (next == nullptr || SequenceBefore(last, next->sequence))
            break;  // the rest waits for a later pass
        FormatLine(*next->context, next->sequence);
        if (next->context->m_damaged || --next->remaining == 0)
            next->remaining = 0;
        else
            ReadRecordStart(*next) || (next->remaining = 0);
    }
    for (const Entry& entry : entries) {
        int32_t taken = entry.count;
        if (entry.remaining > 0 && !entry.context->m_damaged) {
            entry.context->m_startHeld = true;
            entry.context->m_heldSequence = entry.sequence;
            taken -= entry.remaining;
        }
        if (taken > 0)
            entry.context->m_pending.fetch_sub(taken, std::memory_order_acq_rel);
    }
    FreeRetired();
    m_passes.fetch_add(1, std::memory_order_relaxed);
    {
        // Taken so that a writer between its test and its wait cannot miss the notice.
        std::lock_guard<std::mutex> room(m_roomLock);
    }
    m_roomFreed.notify_all();
    return m_stop;
}

void CLogManager::WakeCollector()
{
    CollectionThread().Wake();
}

void CLogManager::MarkCollectionThread()
{
    t_collecting = true;
}

bool CLogManager::AwaitRoom(CLogContext& context)
{
    if (t_collecting)
        return false;  // an output callback that logs: nobody else would drain the ring
    const auto below = [&] { return int64_t(context.GetRing().GetCount()) < context.GetHighMark(); };
    WakeCollector();
    std::unique_lock<std::mutex> hold(m_roomLock);
    return m_roomFreed.wait_for(hold, std::chrono::milliseconds(kRoomWaitMilliseconds), below);
}

void CLogManager::FreeRetired()
{
    std::vector<CLogContext*> done;
    for (CLogContext* context : m_threadContexts)
        if (context->m_retired && (context->GetPending() == 0 || context->m_damaged))
            done.push_back(context);
    for (CLogContext* context : done)
        delete context;  // leaves both lists
}

void CLogManager::FormatLine(CLogContext& context, uint32_t sequence)
{
    m_name = context.m_name;
    CRingReader reader(context.GetRing());
    const uint32_t seconds = reader.U32();
    const uint32_t microseconds = reader.U32();
    const uint8_t depth = reader.U8();
    uint8_t tags[1 + 255];
    tags[0] = reader.U8();
    reader.Bytes(tags + 1, tags[0]);
    const bool enabled = AnyTagEnabled(tags);

    KyLocalTimeFields local;
    KyLocalTime(local, int64_t(seconds));

    double since = 0.0;
    if (m_previousSeconds != 0)
        since = (seconds + microseconds / 1e6) - (m_previousSeconds + m_previousMicroseconds / 1e6);
    if (since < 0.0)
        since = 0.0;  // records are stamped just after they take their number
    m_previousSeconds = seconds;
    m_previousMicroseconds = microseconds;

    const std::string& message = m_formatter.FormatMessage(enabled, reader);
    if (reader.Failed()) {
        context.m_damaged = true;
        return;
    }
    if (!enabled)
        return;
    if (IsStructuredOutput()) {
        if (StructuredOutputCallback callback = GetStructuredOutputCallback())
            callback(message.c_str(), m_name.c_str(), depth, tags[0], tags + 1, seconds, microseconds);
        return;
    }
    const int wholeSince = int(since);
    const int microSince = int((since - wholeSince) * 1e6);
    m_line.resize(64 + m_name.size());
    const int n = std::snprintf(m_line.data(), m_line.size(), "%6d  %02d:%02d:%02d.%06d  (%02d.%06d) :  [%-18s]\t",
                                int(sequence), local.hours, local.minutes, local.seconds, int(microseconds), wholeSince,
                                microSince, m_name.c_str());
    m_line.resize(n > 0 ? std::min(size_t(n), m_line.size() - 1) : 0);
    for (int i = 0; i < depth; ++i)
        m_line += "|  ";
    m_line += message;
    m_line += '\n';
    if (OutputCallback callback = GetOutputCallback())
        callback(m_line.c_str());
}

}  // namespace QLS
