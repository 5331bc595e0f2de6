#include "protocol/api/KyClientObjectRegistry.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "protocol/api/KyClientObjectHolds.h"

namespace KyClientObjectRegistry {

// One object's record. Records never move and are never freed: a lookup that
// raced a removal may still read one after it went back to the free list,
// and finds then that it names another object.
struct Entry {
    std::atomic<KyClientObject*> object{nullptr};
    // The kinds the object was found to be.
    std::atomic<uint64_t> kinds{0};
    uint32_t nextFree = 0;
};

namespace {

constexpr uint64_t kEmpty = 0;
constexpr uint64_t kRemoved = 1;
constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kMaxChunks = 4096;
constexpr uint32_t kNoEntry = 0xFFFFFFFFu;
constexpr uint32_t kFirstIndexBits = 10;

// The index: open addressing from the handle to its record. A place is one
// word: a tag of the handle (never 0) above the record's number, or kEmpty
// or kRemoved. A place whose tag matches names the handle's record only when
// the record names the handle: the record is the one full copy of the key,
// so that a place takes 8 bytes instead of 16.
struct Slot {
    std::atomic<uint64_t> word{kEmpty};
};

uint64_t Tag(uintptr_t key)
{
    return uint64_t{static_cast<uint32_t>(key >> 4) | 1u} << 32;
}

uint64_t Word(uintptr_t key, uint32_t number)
{
    return Tag(key) | number;
}

bool TagMatches(uint64_t word, uintptr_t key)
{
    return (word & ~uint64_t{0xFFFFFFFFu}) == Tag(key);
}

uint32_t Number(uint64_t word)
{
    return static_cast<uint32_t>(word);
}

// A lookup holds the index it reads (KyClientObjectHolds, as a call holds its
// object); an index that a larger one replaced is freed once no thread
// holds it.
struct Index {
    uint32_t bits;
    uint32_t mask;
    Slot* slots;
};

uint32_t Home(uintptr_t key, uint32_t bits)
{
    return static_cast<uint32_t>(((key >> 4) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

Index* MakeIndex(uint32_t bits)
{
    auto* index = static_cast<Index*>(std::malloc(sizeof(Index)));
    auto* slots = static_cast<Slot*>(std::malloc(sizeof(Slot) << bits));
    if (index == nullptr || slots == nullptr) {
        std::free(index);
        std::free(slots);
        throw std::bad_alloc();
    }
    for (uint32_t i = 0; i < (1u << bits); ++i)
        new (&slots[i]) Slot();
    index->bits = bits;
    index->mask = (1u << bits) - 1;
    index->slots = slots;
    return index;
}

void FreeIndex(Index* index)
{
    for (uint32_t i = 0; i <= index->mask; ++i)
        index->slots[i].~Slot();
    std::free(index->slots);
    std::free(index);
}

class Registry {
public:
    Registry() : index_(MakeIndex(kFirstIndexBits)) { KyClientObjectHolds::Start(); }

    void Add(KyClientObject* object)
    {
        KyScopedLock hold(lock_);
        Index* index = index_.load(std::memory_order_relaxed);
        if ((used_ + 1) * 4 > (index->mask + 1) * 3)
            index = Rebuild(live_ * 4 > (index->mask + 1) ? index->bits + 1 : index->bits);
        const uint32_t number = TakeEntry();
        Entry& entry = At(number);
        entry.kinds.store(0, std::memory_order_relaxed);
        entry.object.store(object, std::memory_order_seq_cst);
        Place(*index, reinterpret_cast<uintptr_t>(object), number);
        ++used_;
        ++live_;
    }

    bool Remove(KyClientObject* object)
    {
        uint32_t number = kNoEntry;
        {
            KyScopedLock hold(lock_);
            Index& index = *index_.load(std::memory_order_relaxed);
            const uintptr_t key = reinterpret_cast<uintptr_t>(object);
            for (uint32_t i = Home(key, index.bits);; i = (i + 1) & index.mask) {
                const uint64_t found = index.slots[i].word.load(std::memory_order_relaxed);
                if (found == kEmpty)
                    return false;
                if (TagMatches(found, key) && At(Number(found)).object.load(std::memory_order_relaxed) == object) {
                    number = Number(found);
                    index.slots[i].word.store(kRemoved, std::memory_order_release);
                    break;
                }
            }
            --live_;
            // From here no new hold finds the object live.
            At(number).object.store(nullptr, std::memory_order_seq_cst);
        }
        KyClientObjectHolds::AwaitRelease(object);
        GiveBack(number);
        return true;
    }

    bool Find(const void* handle, Entry*& entry) const
    {
        const auto key = reinterpret_cast<uintptr_t>(handle);
        if (key <= kRemoved)
            return false;
        for (;;) {
            const uint64_t version = version_.load(std::memory_order_acquire);
            if ((version & 1) != 0) {
                std::this_thread::yield();
                continue;
            }
            const Index* const current = index_.load(std::memory_order_acquire);
            // Held, then found still in place: a rebuild that replaces it
            // from here on waits for this lookup before it frees it.
            const KyClientObjectHolds::Place held = KyClientObjectHolds::Hold(current);
            // A thread without a free place could not hold the object either.
            if (!held)
                return false;
            if (index_.load(std::memory_order_acquire) != current) {
                KyClientObjectHolds::Unhold(held);
                continue;
            }
            const Index& index = *current;
            uint32_t number = kNoEntry;
            for (uint32_t i = Home(key, index.bits), n = 0; n <= index.mask; i = (i + 1) & index.mask, ++n) {
                const uint64_t found = index.slots[i].word.load(std::memory_order_acquire);
                // A record that names another object (one removed or
                // reused meanwhile) is passed by, as a place of another key.
                if (TagMatches(found, key) &&
                    reinterpret_cast<uintptr_t>(At(Number(found)).object.load(std::memory_order_acquire)) == key) {
                    number = Number(found);
                    break;
                }
                if (found == kEmpty)
                    break;
            }
            KyClientObjectHolds::Unhold(held);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (version_.load(std::memory_order_relaxed) != version)
                continue;
            if (number == kNoEntry)
                return false;
            entry = &At(number);
            return true;
        }
    }

    void GiveBack(uint32_t number)
    {
        KyScopedLock hold(lock_);
        At(number).nextFree = free_;
        free_ = number;
    }

private:
    Entry& At(uint32_t number) const
    {
        return chunks_[number >> kChunkBits].load(std::memory_order_acquire)[number & (kChunkSize - 1)];
    }

    uint32_t TakeEntry() KY_REQUIRES(lock_)
    {
        if (free_ == kNoEntry) {
            if (chunkCount_ == kMaxChunks)
                throw std::bad_alloc();
            auto* chunk = static_cast<Entry*>(std::malloc(sizeof(Entry) * kChunkSize));
            if (chunk == nullptr)
                throw std::bad_alloc();
            for (uint32_t i = 0; i < kChunkSize; ++i) {
                new (&chunk[i]) Entry();
                chunk[i].nextFree = i + 1 < kChunkSize ? (chunkCount_ << kChunkBits) + i + 1 : kNoEntry;
            }
            chunks_[chunkCount_].store(chunk, std::memory_order_release);
            free_ = chunkCount_ << kChunkBits;
            ++chunkCount_;
        }
        const uint32_t number = free_;
        free_ = At(number).nextFree;
        return number;
    }

    static void Place(Index& index, uintptr_t key, uint32_t number)
    {
        for (uint32_t i = Home(key, index.bits);; i = (i + 1) & index.mask) {
            const uint64_t found = index.slots[i].word.load(std::memory_order_relaxed);
            if (found == kEmpty || found == kRemoved) {
                index.slots[i].word.store(Word(key, number), std::memory_order_release);
                return;
            }
        }
    }

    // Makes an index of 2^bits places holding the live objects only. Lookups
    // that overlap it start again (the version is odd meanwhile); an index
    // that is replaced is freed once the lookups still reading it are done.
    Index* Rebuild(uint32_t bits) KY_REQUIRES(lock_)
    {
        Index* index = index_.load(std::memory_order_relaxed);
        const uint64_t version = version_.load(std::memory_order_relaxed);
        version_.store(version + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        Index* replaced = nullptr;
        if (bits != index->bits) {
            replaced = index;
            index = MakeIndex(bits);
        } else {
            for (uint32_t i = 0; i <= index->mask; ++i)
                index->slots[i].word.store(kEmpty, std::memory_order_relaxed);
        }
        used_ = 0;
        for (uint32_t c = 0; c < chunkCount_; ++c) {
            Entry* chunk = chunks_[c].load(std::memory_order_relaxed);
            for (uint32_t i = 0; i < kChunkSize; ++i) {
                KyClientObject* object = chunk[i].object.load(std::memory_order_relaxed);
                if (object != nullptr) {
                    Place(*index, reinterpret_cast<uintptr_t>(object), (c << kChunkBits) + i);
                    ++used_;
                }
            }
        }
        index_.store(index, std::memory_order_release);
        version_.store(version + 2, std::memory_order_release);
        if (replaced != nullptr) {
            // No lookup can hold it from here on; the ones that do end soon
            // (a lookup takes no lock).
            KyClientObjectHolds::AwaitRelease(replaced);
            FreeIndex(replaced);
        }
        return index;
    }

    KyLock lock_{"KyClientObjects"};
    std::atomic<uint64_t> version_{0};
    std::atomic<Index*> index_;
    std::atomic<Entry*> chunks_[kMaxChunks] = {};
    uint32_t chunkCount_ KY_GUARDED_BY(lock_) = 0;
    uint32_t free_ KY_GUARDED_BY(lock_) = kNoEntry;
    // Places holding an object or a removal mark, and places holding an object.
    uint32_t used_ KY_GUARDED_BY(lock_) = 0;
    uint32_t live_ KY_GUARDED_BY(lock_) = 0;
};

// Made by the first object's construction (every handle comes after it)
// and kept for the life of the process: objects of static storage may be
// destroyed after any other static.
std::atomic<Registry*> g_registry{nullptr};
std::mutex g_registryCreation;

Registry& TheRegistry()
{
    if (Registry* registry = g_registry.load(std::memory_order_acquire))
        return *registry;
    std::lock_guard<std::mutex> hold(g_registryCreation);
    if (g_registry.load(std::memory_order_relaxed) == nullptr)
        g_registry.store(new Registry(), std::memory_order_release);
    return *g_registry.load(std::memory_order_relaxed);
}

std::atomic<uint32_t> g_kindBits{0};

}  // namespace

uint64_t NewKindBit()
{
    const uint32_t n = g_kindBits.fetch_add(1);
    return n < 64 ? uint64_t{1} << n : 0;
}

void Add(KyClientObject* object)
{
    TheRegistry().Add(object);
}

bool Remove(KyClientObject* object)
{
    return TheRegistry().Remove(object);
}

bool Take(const void* handle, KindTest kind, Lease& lease)
{
    lease.Release();
    Registry* const registry = g_registry.load(std::memory_order_acquire);
    Entry* entry = nullptr;
    if (registry == nullptr || !registry->Find(handle, entry))
        return false;
    // Held before the record is read again: a destroy either sees the hold
    // and waits, or took the object out before this reads it.
    lease.place_ = KyClientObjectHolds::Hold(handle);
    if (!lease.place_)
        return false;
    KyClientObject* const object = entry->object.load(std::memory_order_acquire);
    if (object != handle) {
        lease.Release();
        return false;
    }
    lease.object_ = object;
    if (kind.is == nullptr || (kind.bit != 0 && (entry->kinds.load(std::memory_order_relaxed) & kind.bit) != 0))
        return true;
    // The first call of this kind on the object asks the object itself.
    if (!kind.is(object)) {
        lease.Release();
        return false;
    }
    if (kind.bit != 0)
        entry->kinds.fetch_or(kind.bit, std::memory_order_relaxed);
    return true;
}

void Lease::Release()
{
    object_ = nullptr;
    if (place_) {
        KyClientObjectHolds::Unhold(place_);
        place_ = {};
    }
}

bool IsLive(const void* handle, KindTest kind)
{
    Lease lease;
    return Take(handle, kind, lease);
}

}  // namespace KyClientObjectRegistry
