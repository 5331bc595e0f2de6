// KyKnobMapRegistry: a node's handle table for its knob-map sets, maps and
// entries. Each object sits in a slot and is named by the pair (index,
// generation); a mirror of a peer's object is registered at the peer's pair.
// Index 0 is never handed out (it means "no handle given"), and no index
// beyond kMaxIndex is ever registered, whatever a peer names.
// Also here: the library-wide "KnobMap" lock and KyKnobMapCall, the guard
// every knob-map operation holds it with.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "dof_comm/SharedRecords.h"
#include "platform/KyLock.h"

class KyKnobMapSets;

// The object kinds the table holds.
enum class KyKnobMapKind : int32_t { kSet = 0, kMap = 1, kEntry = 2 };

// A handle: first = index, second = generation; (0, 0) is none.
using KyKnobMapHandle = DOF_RAZEV_Types::IdPair;

class KyKnobMapRegistry {
public:
    static constexpr uint32_t kMaxIndex = 65535;
    static constexpr int32_t kBadIndex = 9;
    static constexpr int32_t kStaleHandle = 25;

    KyKnobMapRegistry();

    // index 0: a free slot (the last one freed, else a new one) with its
    // generation. index non-zero: that slot with that generation. (0, 0)
    // when the slot is taken or the index is beyond kMaxIndex.
    KyKnobMapHandle Register(KyKnobMapKind kind, void* object, int32_t index, int32_t generation);
    // 0; 9 for an index outside the table; 25 for a stale handle or free
    // slot. A mirror's slot keeps generation 1 and is not handed out again.
    int32_t Release(const KyKnobMapHandle& handle, bool mirror);
    // Makes room for count more slots (never past kMaxIndex).
    void Reserve(size_t count);
    // The object of that kind under the handle, or null.
    void* Find(KyKnobMapKind kind, const KyKnobMapHandle& handle) const;
    size_t SlotCount() const;

private:
    struct Slot {
        uint32_t generation = 1;
        void* object = nullptr;
        KyKnobMapKind kind = KyKnobMapKind::kSet;
        bool free = true;
    };

    mutable std::mutex lock_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeIndexes_;
    int64_t highest_ = -1;
};

// The library-wide knob-map lock, made on first use and never destroyed.
KyLock& KyKnobMapLock();

// Holds the knob-map lock for one operation. When the outermost guard of a
// thread ends, the lock is let go and the change sends that the operation
// asked for (KyKnobMapCall::RequestSend) go out, so no remote call is ever
// made under the knob-map lock.
class KyKnobMapCall {
public:
    KyKnobMapCall();
    ~KyKnobMapCall();
    KyKnobMapCall(const KyKnobMapCall&) = delete;
    KyKnobMapCall& operator=(const KyKnobMapCall&) = delete;

    // Asks for sets' changes to be sent once this thread's outermost guard
    // has let the lock go.
    static void RequestSend(KyKnobMapSets& sets);
    // Forgets the requests of sets that are going away.
    static void ForgetSend(KyKnobMapSets& sets);

private:
    KyScopedLock lock_;
};
