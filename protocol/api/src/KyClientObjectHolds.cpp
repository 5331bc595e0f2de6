#include "protocol/api/KyClientObjectHolds.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

namespace KyClientObjectHolds {

namespace {

// How deep one thread's exported calls may nest (a call made from a callback
// of another call, and the objects a call names beside its own, each take a
// place); a hold past the last place is refused.
constexpr uint32_t kPlaces = 32;

}  // namespace

// One thread's holds, on cache lines of their own. Records are never freed:
// a destroy may be reading one while its thread ends; an ended thread's
// record is taken over by the next thread that needs one.
struct alignas(64) Record {
    std::atomic<const void*> places[kPlaces] = {};
    // Written by the owning thread only: the places up to the last in use.
    uint32_t used = 0;
    // Whether a thread owns the record.
    std::atomic<bool> owned{false};
    // The record made before this one; set before the record is listed.
    Record* next = nullptr;
};

namespace {

// Every record made, newest first.
std::atomic<Record*> g_records{nullptr};

// Whether a destroy's barrier reaches every thread of the process
// (membarrier), so that a hold needs only keep the compiler from moving the
// caller's reads above it.
std::atomic<bool> g_processBarrier{false};

long Membarrier(int command)
{
    return ::syscall(SYS_membarrier, command, 0, 0);
}

Record* TakeRecord()
{
    for (Record* record = g_records.load(std::memory_order_acquire); record != nullptr; record = record->next) {
        bool owned = false;
        if (!record->owned.load(std::memory_order_relaxed) &&
            record->owned.compare_exchange_strong(owned, true, std::memory_order_acquire))
            return record;
    }
    void* block = std::aligned_alloc(alignof(Record), sizeof(Record));
    if (block == nullptr)
        return nullptr;
    auto* record = new (block) Record();
    record->owned.store(true, std::memory_order_relaxed);
    Record* head = g_records.load(std::memory_order_relaxed);
    do {
        record->next = head;
    } while (!g_records.compare_exchange_weak(head, record, std::memory_order_release, std::memory_order_relaxed));
    return record;
}

// The calling thread's record; the thread gives it back when it ends (a call
// made after that, from another thread-local destructor, gets one it keeps).
thread_local Record* t_record = nullptr;
thread_local bool t_ended = false;

struct RecordReturn {
    bool armed = false;
    ~RecordReturn()
    {
        Record* record = t_record;
        t_record = nullptr;
        t_ended = true;
        if (record == nullptr)
            return;
        for (auto& place : record->places)
            place.store(nullptr, std::memory_order_release);
        record->used = 0;
        record->owned.store(false, std::memory_order_release);
    }
};
thread_local RecordReturn t_return;

Record* Mine()
{
    if (Record* record = t_record)
        return record;
    Record* record = TakeRecord();
    if (record == nullptr)
        return nullptr;
    t_record = record;
    if (!t_ended)
        t_return.armed = true;
    return record;
}

// Orders the destroy's removal before its reading of the records, and every
// hold under way before it or after it.
void BarrierBeforeScan()
{
    if (g_processBarrier.load(std::memory_order_relaxed)) {
        if (Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0)
            return;
        // The registration is the process's, kept across fork; should the
        // command be refused all the same, register again, and at worst
        // take the barrier that needs no registration.
        if (Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0 &&
            Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0)
            return;
        if (Membarrier(MEMBARRIER_CMD_GLOBAL) == 0)
            return;
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void Pause(int spins)
{
    if (spins < 64)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

}  // namespace

void Start()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const long commands = Membarrier(MEMBARRIER_CMD_QUERY);
        if (commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
            Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0)
            g_processBarrier.store(true, std::memory_order_relaxed);
    });
}

Place Hold(const void* object)
{
    Record* const record = Mine();
    if (record == nullptr)
        return {};
    uint32_t index = record->used;
    if (index < kPlaces) {
        record->used = index + 1;
    } else {
        // Every place up to the last is in use or left by a hold that ended
        // out of turn: take such a one.
        index = 0;
        while (index < kPlaces && record->places[index].load(std::memory_order_relaxed) != nullptr)
            ++index;
        if (index == kPlaces)
            return {};
    }
    record->places[index].store(object, std::memory_order_relaxed);
    if (g_processBarrier.load(std::memory_order_relaxed))
        std::atomic_signal_fence(std::memory_order_seq_cst);
    else
        std::atomic_thread_fence(std::memory_order_seq_cst);
    return {record, index};
}

void Unhold(Place place)
{
    Record* const record = place.record;
    if (record == nullptr)
        return;
    record->places[place.index].store(nullptr, std::memory_order_release);
    // Holds end innermost first; one that ended out of turn leaves its place
    // empty until those above it end.
    uint32_t used = record->used;
    while (used > 0 && record->places[used - 1].load(std::memory_order_relaxed) == nullptr)
        --used;
    record->used = used;
}

void AwaitRelease(const void* object)
{
    BarrierBeforeScan();
    const Record* const own = t_record;
    for (const Record* record = g_records.load(std::memory_order_acquire); record != nullptr; record = record->next) {
        if (record == own)
            continue;
        for (const auto& place : record->places) {
            for (int spins = 0; place.load(std::memory_order_acquire) == object; ++spins)
                Pause(spins);
        }
    }
}

}  // namespace KyClientObjectHolds
