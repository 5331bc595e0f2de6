// KyMeterBatch: the batched meter sender of one node. The current values of
// every meter live in a slot of a process-wide staging buffer (one per slot
// class); meters that change are queued, and on every pass of the periodic
// update thread Collect stages the queued values and Send broadcasts all
// staging buffers as KYBM datagrams (KyMeterDatagram) to UDP port 10001.
//
// One recursive lock, the batched meter lock, guards the staging buffers, the
// datagram buffer, the sequence counters, every batch's pending list and the
// fields of every KyMeterRecord. Lock order: the batched meter lock before a
// slot table's lock (KyHandleTable); all locks: docs/ARCHITECTURE.md.
//
// Slot handle (32 bits, -1 none): bits 0-15 slot index, 16-23 the low 8 bits
// of the slot's generation, 24-31 slot class (above 9: invalid).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "framework/KyHandleTable.h"
#include "framework/KyHeapAllocator.h"
#include "framework/KyMeterNode.h"
#include "framework/KyMeterRecord.h"
#include "framework/KyMeterTables.h"
#include "platform/KyLock.h"
#include "platform/KySocketAddress.h"
#include "platform/KyTime.h"

// Where the staging buffers stand while the batched meter lock is held.
struct KyMeterStagingView {
    std::array<uint32_t*, KyMeterTables::kClassCount> data{};
    std::array<uint8_t*, KyMeterTables::kClassCount> tags{};
    std::array<uint32_t, KyMeterTables::kClassCount> slots{};  // slots each class holds
};

class KyMeterBatch {
public:
    static constexpr uint32_t kMeterInfoCount = 20;
    static constexpr int32_t kErrBadMeterInfoIndex = 63;
    static constexpr int32_t kInitialMode = 2;
    static constexpr int32_t kFirstBatchingMode = 3;
    static constexpr uint32_t kInitialSlots = 100;
    static constexpr int32_t kNoHandle = -1;
    static constexpr uint32_t kHandleGenerationBits = 8;

    struct MeterInfo {
        float a = 0, b = 0, c = 0;
    };

    // Sets up the process-wide staging buffers, meter socket and destination
    // (again for every further batch: they are shared).
    explicit KyMeterBatch(KyMeterNode* node);
    ~KyMeterBatch();

    KyMeterBatch(const KyMeterBatch&) = delete;
    KyMeterBatch& operator=(const KyMeterBatch&) = delete;

    static KyLock& GetLock();
    // Waits until no thread holds the batched meter lock.
    static void Sync();

    // Takes the batched meter lock and keeps it; fills, for each slot class,
    // the start of its data words and of its tag bytes (null for a class
    // without storage). The caller writes slots directly and calls Unlock. 0.
    int32_t LockAndGetStagingBuffers(uint32_t* data[KyMeterTables::kClassCount],
                                     uint8_t* tags[KyMeterTables::kClassCount]) KY_ACQUIRE(GetLock());
    // The same, with the slot count of every class.
    int32_t LockAndGetStaging(KyMeterStagingView& view) KY_ACQUIRE(GetLock());
    // Releases one hold of the batched meter lock. 0.
    int32_t Unlock() KY_RELEASE(GetLock());

    // 63 for an index above 19; else 0.
    int32_t SetMeterInfo(uint32_t index, float a, float b, float c);
    int32_t GetMeterInfo(uint32_t index, float& a, float& b, float& c) const;

    // A slot of the format's class for owner; -1 when the format has no class
    // or the class has no slot index left.
    int32_t AllocateSlot(uint32_t format, void* owner);
    // Gives the slot back; -1, other invalid and stale handles are ignored.
    // The slot's words and tag stay until it is reused.
    void ReleaseSlot(int32_t handle);
    // Gives the slot a new generation and updates handle in place; a handle
    // that does not name a slot in use stays as it is.
    void RetagSlot(int32_t& handle);

    void SetSlotPair(KyMeterRecord& record, int32_t handle, uint32_t format);
    // Float values 0-15; other indexes are ignored.
    void SetValue(KyMeterRecord& record, uint32_t index, float value);
    // Flags 16-25 (24: clear the others); other indexes are ignored.
    void SetFlag(KyMeterRecord& record, uint32_t index, bool on);
    // Takes the record out of the pending list; the owner calls it before the
    // record goes away.
    void Withdraw(KyMeterRecord& record);

    // Grows the class's staging buffer when slots is not below its slot
    // count: to the larger of twice the count and slots.
    static void GrowStaging(int32_t slotClass, uint32_t slots);

    // The two steps of a pass of the periodic update thread: stage the
    // pending records, then send every staging buffer (only in mode 3 or more).
    void Collect();
    void Send();
    // Whether a pass has something to do: a slot in use, or records waiting.
    bool HasMeters();

    // The node's integer attributes 94 and 95, copied here when they are set.
    void SetMode(int32_t mode) { m_mode.store(mode); }
    int32_t GetMode() const { return m_mode.load(); }
    void SetPeerMode(int32_t mode) { m_peerMode.store(mode); }
    int32_t GetPeerMode() const { return m_peerMode.load(); }

    KyMeterNode* GetNode() const { return m_node; }
    KyHandleTable& GetMeterControlTable() { return m_meterControls; }
    const KyTime& GetCreated() const { return m_created; }

    // The destination of every batch's datagrams; each construction sets it
    // to KyGetBatchedMeterAddress() port 10001. Hosts and tests may point it
    // elsewhere afterwards.
    static void SetDestination(const KySocketAddress& destination);
    static KySocketAddress GetDestination();

private:
    void Queue(KyMeterRecord& record);
    void SendClass(int32_t slotClass, uint32_t nodeId, uint32_t passSequence);

    KyMeterNode* m_node;
    std::array<MeterInfo, kMeterInfoCount> m_meterInfo;
    KyHandleTable m_meterControls;
    // Handles carry 8 bits of generation: the slot tables compare that width.
    struct SlotTable : KyHandleTable {
        SlotTable() : KyHandleTable(kHandleGenerationBits) {}
    };
    std::array<SlotTable, KyMeterTables::kClassCount> m_slotTables;
    std::atomic<int32_t> m_mode{kInitialMode};
    std::atomic<int32_t> m_peerMode{kInitialMode};
    KyHeapVector<KyMeterRecord*> m_pending;
    KyTime m_created;
    uint32_t m_nodeId = 0;  // fetched by the first send pass
};
