// KyBatchSendManager: the surface side's half of value batching, one per
// process. It coalesces the surface primitives' index requests, deltas and
// wheel moves and sends them once per cycle of the periodic update thread;
// it decodes the batches that processor processes send and applies them to
// the surface primitives that listen; and it owns the remote-call lock that
// orders those applications against delivered remote calls.
//
// Locks, in order: the flush lock, then the periodic update thread's
// creation lock, then the batch lock, then the application gate (a leaf).
// The frozen-node lock is a leaf of its own. No lock of this class is held
// while a primitive is called, except the flush lock during a flush.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "platform/TString.h"
#include "protocol/core/KyReaderWriterLock.h"
#include "protocol/model/KyBatchLayout.h"

class ImplKyPrimitiveControl;

class KyBatchSendManager {
public:
    // The kinds of a pending surface request, kept in the primitive's batch
    // link.
    enum RequestKind : uint8_t {
        kRequestIndex = 0,
        kRequestDelta = 1,
        kRequestWheel = 2,
    };

    // The manager, made on first call; Destroy deletes it (library stop).
    static KyBatchSendManager* GetInstance();
    static void Destroy();
    // The manager when it exists, without making it.
    static KyBatchSendManager* Peek();

    KyBatchSendManager();
    ~KyBatchSendManager();

    KyBatchSendManager(const KyBatchSendManager&) = delete;
    KyBatchSendManager& operator=(const KyBatchSendManager&) = delete;

    // ---- Frozen local nodes (under their own lock) ----
    void AddFrozenNode(int32_t nodeId);
    void RemoveFrozenNode(int32_t nodeId);
    std::vector<int32_t> GetFrozenNodes() const;

    // The "UseBatchSurfaceSends" setting, read once when the manager is made.
    bool IsSurfaceBatchingOn() const { return m_useSurfaceBatching; }

    // ---- Surface-side batch sender (under the batch lock) ----
    // The batch key, owner control id and primitive id are the caller's and
    // are not stored.
    void QueueIndexRequest(uint32_t batchKey, int32_t ownerControlId, int32_t primitiveId,
                           ImplKyPrimitiveControl* primitive, uint16_t index, bool force, uint32_t timeStamp);
    void QueueIndexDelta(uint32_t batchKey, int32_t ownerControlId, int32_t primitiveId,
                         ImplKyPrimitiveControl* primitive, int16_t delta, bool force);
    void QueueWheelMove(uint32_t batchKey, int32_t ownerControlId, int32_t primitiveId,
                        ImplKyPrimitiveControl* primitive, int16_t ticks, float value, bool force);
    // Takes the primitive out of the pending sends unsent (under the flush
    // lock, so a flush that is sending it has finished).
    void CancelPending(ImplKyPrimitiveControl* primitive);
    // Sends every pending request directly, in the order first queued, and
    // writes them out to their links before it returns. The periodic update
    // thread calls it every cycle.
    void FlushSurfaceSends();

    // ---- Surface-side batch receiver ----
    void RegisterListener(uint32_t source, uint32_t remoteControlId, uint32_t remotePrimitiveId, uint32_t batchKey,
                          int32_t ownerControlId, int32_t primitiveId, ImplKyPrimitiveControl* primitive);
    // Removes the matching entries and their received items; no later item
    // reaches the primitive. It does not wait for an application that is
    // calling the primitive right now (ForgetPrimitive does), so a caller may
    // hold the primitive's owner lock.
    void UnregisterListener(uint32_t source, uint32_t remoteControlId, uint32_t remotePrimitiveId, uint32_t batchKey,
                            int32_t ownerControlId, int32_t primitiveId);
    // A primitive that goes away: every registration, received item and
    // pending send of it is dropped, and an application to it has returned.
    // Call it holding none of the locks that applying a value takes.
    void ForgetPrimitive(ImplKyPrimitiveControl* primitive);
    // Decodes a batch (node methods 0 and 1) and applies what it and the
    // batches before it carry, unless a remote call is being delivered; a
    // malformed batch changes nothing.
    void ReceiveBatch(uint32_t source, const uint8_t* bytes, size_t length);
    // Applies the received items that wait, unless the remote-call lock is
    // held elsewhere. The periodic update thread calls it every cycle, so
    // items held back by a delivered call do not wait for another batch.
    void ApplyPendingItems();

    // ---- Records nobody listens to yet ----
    // While an assignment this side asked for is being taken in, the
    // processor side already sends its values: a record that arrives before
    // the primitive it is for has registered is kept (in arrival order,
    // bounded) and handed to that primitive when it registers. Kept records
    // go when the last hold ends.
    void HoldUnclaimed();
    void ReleaseUnclaimed();
    // The number of records kept for primitives not registered yet.
    size_t GetUnclaimedCount() const;

    // ---- The remote-call lock ----
    void Suspend();
    void Resume();
    // Node command 2: holds (on) or gives back the exclusive side for the
    // client. Holding twice or giving back what is not held does nothing.
    void HoldExclusive(bool on);
    KyReaderWriterLock& GetRemoteCallLock() { return m_remoteCallLock; }

    // Holds one of the manager's counted states for a block: entered on
    // construction, left on the way out.
    template <void (KyBatchSendManager::*Enter)(), void (KyBatchSendManager::*Leave)()>
    class Scope {
    public:
        Scope() : m_manager(GetInstance()) { (m_manager->*Enter)(); }
        ~Scope() { (m_manager->*Leave)(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        KyBatchSendManager* m_manager;
    };
    // The shared side of the remote-call lock (Suspend, then Resume): a
    // surface's freeze and thaw.
    using SuspendScope = Scope<&KyBatchSendManager::Suspend, &KyBatchSendManager::Resume>;
    // Records nobody listens to yet are kept (HoldUnclaimed, then
    // ReleaseUnclaimed): a surface assignment being taken in.
    using UnclaimedScope = Scope<&KyBatchSendManager::HoldUnclaimed, &KyBatchSendManager::ReleaseUnclaimed>;

    // The numbers of queued work, for the periodic update thread's upkeep.
    size_t GetPendingSendCount() const;
    size_t GetReceivedItemCount() const;

private:
    struct Listener {
        ImplKyPrimitiveControl* primitive = nullptr;
        uint32_t batchKey = 0;
        int32_t ownerControlId = 0;
        int32_t primitiveId = 0;
    };
    using ListenerMap = std::multimap<uint64_t, Listener>;

    // One received record for one listening primitive.
    struct ReceivedItem {
        ImplKyPrimitiveControl* primitive = nullptr;
        int32_t index = 0;
        int32_t extra = 0;
        uint8_t kind = 0;
        float first = 0.0F;
        float second = 0.0F;
        int32_t integer = 0;
        tString longText;
        tString mediumText;
        tString shortText;
    };

    // Under the batch lock: appends to the pending sends.
    void AppendSend(ImplKyPrimitiveControl* primitive);
    // Under the batch lock: a delta or wheel move.
    void QueueRelative(ImplKyPrimitiveControl* primitive, RequestKind kind, int32_t amount, bool force);
    // Under the batch lock: one registration of the primitive is gone; its
    // received items go with it.
    void DropListenerLocked(ImplKyPrimitiveControl* primitive);
    void AppendItem(ImplKyPrimitiveControl* primitive, const KyBatchLayout::Record& record);
    // Under the batch lock: keeps a record nobody listens to yet.
    void KeepUnclaimedLocked(uint32_t source, uint64_t key, const KyBatchLayout::Record& record);
    // Returns once no other thread applies an item to the primitive.
    void WaitUntilNotApplying(ImplKyPrimitiveControl* primitive);
    // True when the primitive is still a listener; it is then marked as being
    // applied until EndApplication.
    bool BeginApplication(ImplKyPrimitiveControl* primitive);
    void EndApplication();
    void ApplyItem(const ReceivedItem& item);

    static KyLock g_flushLock;

    const bool m_useSurfaceBatching;

    // Under the batch lock.
    std::map<uint32_t, ListenerMap> m_listeners;
    std::map<ImplKyPrimitiveControl*, int32_t> m_listenerCounts;
    std::vector<ImplKyPrimitiveControl*> m_pendingSends;
    std::vector<ImplKyPrimitiveControl*> m_workSends;
    // Records kept for a primitive not registered yet, by sender and key,
    // while m_unclaimedHolds is above 0; at most kMaxUnclaimedPerKey a key
    // (the oldest go first) and kMaxUnclaimed in all.
    static constexpr size_t kMaxUnclaimedPerKey = 64;
    static constexpr size_t kMaxUnclaimed = 16384;
    int32_t m_unclaimedHolds = 0;
    std::map<std::pair<uint32_t, uint64_t>, std::deque<KyBatchLayout::Record>> m_unclaimed;
    size_t m_unclaimedCount = 0;
    std::vector<ReceivedItem> m_valueItems;
    std::vector<ReceivedItem> m_textItems;
    // The items of one application, taken out under the batch lock; only
    // the holder of the exclusive side touches them.
    std::vector<ReceivedItem> m_applyValues;
    std::vector<ReceivedItem> m_applyTexts;

    // The application gate: the primitive being applied and its thread.
    std::mutex m_gateMutex;
    std::condition_variable m_gateChanged;
    ImplKyPrimitiveControl* m_applying = nullptr;
    std::thread::id m_applyingThread;

    KyReaderWriterLock m_remoteCallLock;
    // Only HoldExclusive touches it (node command 2 holds for the client).
    std::mutex m_commandHoldMutex;
    bool m_heldByCommand = false;

    mutable KyLock m_frozenLock{"frozen nodes"};
    std::vector<int32_t> m_frozenNodes KY_GUARDED_BY(m_frozenLock);
};
