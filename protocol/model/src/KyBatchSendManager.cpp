/*
 * Queues what surface primitives ask for and sends it in flushes, and applies batches from remote
 * senders to the primitives that listen. Requests gather in each primitive's batch link and in
 * m_pendingSends until FlushSurfaceSends takes them. ReceiveBatch turns records into items for
 * registered listeners, and ApplyPendingItems applies those under the exclusive remote-call lock.
 * The batch lock guards links, listeners and waiting items, and is let go before a request or
 * received value is passed to a primitive. The queues hold plain pointers, so ForgetPrimitive must
 * have returned before a primitive goes away.
 */
#include "protocol/model/KyBatchSendManager.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <exception>
#include <string>

#include "KyPeriodicNodeUpdates.h"
#include "framework/SendSet.h"
#include "platform/CKyRegistry.h"
#include "platform/KyHopStamp.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyBatchLock.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/ImplKyPrimitiveGraph.h"
#include "protocol/model/ImplKyPrimitiveMotion.h"
#include "protocol/model/KyPeriodicUpdateThread.h"
#include "protocol/nodes/KyNodeCallRoute.h"

namespace {

KyBatchSendManager* g_manager = nullptr;  // under g_managerLock
KyLock g_managerLock("batch send manager creation");

bool ReadSurfaceBatchingSetting()
{
    // An empty text leaves batching on. The texts "0" and "off" turn it off, while "12x" counts as
    // 12 and leaves it on.
    const std::string text = CKyRegistry::FindStringEntry({"Razev", "QV"}, "UseBatchSurfaceSends");
    if (text.empty())
        return true;
    // Any decimal text; what does not parse counts as 0.
    return std::strtol(text.c_str(), nullptr, 10) != 0;
}

void LogFailure(const char* what, const char* why)
{
    QLS::Log(QLS::kTags<QLS::kError>, "KyBatchSendManager:: %s failed: %s; going on", what, why);
}

// Runs body, logging what it throws.
template <typename Body>
void Guarded(const char* what, Body body)
{
    // Callers rely on nothing being thrown past this point: their loops go on with the next entry,
    // and ApplyPendingItems reaches its EndApplication and Unlock.
    try {
        body();
    } catch (const std::exception& e) {
        LogFailure(what, e.what());
    } catch (...) {
        LogFailure(what, "unknown exception");
    }
}

}  // namespace

// Taken before the batch lock where both are needed. A flush holds it through its calls into
// primitives, so CancelPending on another thread returns only when that flush no longer uses the
// primitive.
KyLock KyBatchSendManager::g_flushLock("surface flush lock");

KyBatchSendManager* KyBatchSendManager::GetInstance()
{
    // The lock covers creation and the reading of the pointer, not its use: callers must be done
    // with the manager before Destroy runs.
    KyScopedLock hold(g_managerLock);
    if (g_manager == nullptr) {
        g_manager = new KyBatchSendManager();
        // The nodes take the shared side of its remote-call lock from now on.
        KyInstallPeriodicNodeUpdates();
    }
    return g_manager;
}

KyBatchSendManager* KyBatchSendManager::Peek()
{
    KyScopedLock hold(g_managerLock);
    return g_manager;
}

void KyBatchSendManager::Destroy()
{
    std::unique_ptr<KyBatchSendManager> manager;
    {
        KyScopedLock hold(g_managerLock);
        // The object is deleted when manager goes out of scope, after the lock has been let go, so
        // its destructor does not run under g_managerLock.
        manager.reset(g_manager);
        g_manager = nullptr;
    }
}

KyBatchSendManager::KyBatchSendManager() : m_useSurfaceBatching(ReadSurfaceBatchingSetting())
{
    // The arrays work in pairs that trade places by swap, so both of a pair get the same room and
    // their buffers are reused from pass to pass.
    m_pendingSends.reserve(32);
    m_workSends.reserve(32);
    m_valueItems.reserve(64);
    m_textItems.reserve(32);
    m_applyValues.reserve(64);
    m_applyTexts.reserve(32);
}

KyBatchSendManager::~KyBatchSendManager() = default;

// ---- Frozen local nodes ----

void KyBatchSendManager::AddFrozenNode(int32_t nodeId)
{
    // An id is kept once however often it is added, so a single RemoveFrozenNode undoes several
    // additions.
    KyScopedLock hold(m_frozenLock);
    if (std::find(m_frozenNodes.begin(), m_frozenNodes.end(), nodeId) == m_frozenNodes.end())
        m_frozenNodes.push_back(nodeId);
}

void KyBatchSendManager::RemoveFrozenNode(int32_t nodeId)
{
    KyScopedLock hold(m_frozenLock);
    const auto found = std::find(m_frozenNodes.begin(), m_frozenNodes.end(), nodeId);
    if (found != m_frozenNodes.end())
        m_frozenNodes.erase(found);
}

std::vector<int32_t> KyBatchSendManager::GetFrozenNodes() const
{
    KyScopedLock hold(m_frozenLock);
    return m_frozenNodes;
}

// ---- Surface-side batch sender ----

void KyBatchSendManager::QueueIndexRequest(uint32_t, int32_t, int32_t, ImplKyPrimitiveControl* primitive,
                                           uint16_t index, bool force, uint32_t timeStamp)
{
    if (primitive == nullptr)
        return;
    KyScopedLock batch(KyGetBatchLock());
    // The newest index wins: 5 and then 9 before a flush send just 9, from one entry in the queue.
    // With force the primitive is entered again, and both entries send the last index.
    KyPrimitiveBatchLink& link = primitive->BatchLink();
    link.value = index;
    link.secondValue = timeStamp;
    // An absolute index supersedes a delta queued before it: sending the
    // index under the delta's kind would move by the index instead.
    if (force || !link.queued || link.kind != kRequestIndex) {
        link.kind = kRequestIndex;
        if (force || !link.queued)
            AppendSend(primitive);
        link.queued = true;
    }
}

// Both callers hold the batch lock and have ruled out a null primitive. On a queued index the
// amount moves that index within 0 to 65535, so index 10 with -15 becomes 0; on a queued delta or
// wheel request the amounts are summed, so 3 and 4 become 7.
void KyBatchSendManager::QueueRelative(ImplKyPrimitiveControl* primitive, RequestKind kind, int32_t amount, bool force)
{
    KyPrimitiveBatchLink& link = primitive->BatchLink();
    if (!link.queued) {
        link.queued = true;
        link.kind = kind;
        link.value = amount;
        AppendSend(primitive);
        return;
    }
    // Queued already: the amounts add up under the kind queued, also when
    // forced (the primitive is then sent once more, with what is left).
    if (link.kind == kRequestIndex)
        link.value = std::clamp<int32_t>(static_cast<int32_t>(link.value) + amount, 0, UINT16_MAX);
    else
        link.value = static_cast<int32_t>(link.value) + amount;
    if (force)
        AppendSend(primitive);
}

void KyBatchSendManager::AppendSend(ImplKyPrimitiveControl* primitive)
{
    // Waking the thread for the first entry is enough: a flush takes the whole list, so the next
    // entry after it finds the list empty and wakes the thread again.
    const bool first = m_pendingSends.empty();
    m_pendingSends.push_back(primitive);
    if (first)
        KyPeriodicUpdateThread::NotifyWork();  // the next interval boundary flushes it
}

void KyBatchSendManager::QueueIndexDelta(uint32_t, int32_t, int32_t, ImplKyPrimitiveControl* primitive, int16_t delta,
                                         bool force)
{
    if (primitive == nullptr)
        return;
    KyScopedLock batch(KyGetBatchLock());
    QueueRelative(primitive, kRequestDelta, delta, force);
}

void KyBatchSendManager::QueueWheelMove(uint32_t, int32_t, int32_t, ImplKyPrimitiveControl* primitive, int16_t ticks,
                                        float value, bool force)
{
    if (primitive == nullptr)
        return;
    KyScopedLock batch(KyGetBatchLock());
    QueueRelative(primitive, kRequestWheel, ticks, force);
    // Ticks add up but the value is the newest one's: wheel moves of 2 and 3 with values 0.4 and
    // 0.7 go out as 5 ticks at 0.7. The batch lock is still held, so no flush sees the ticks
    // without their value. The float is kept as its bits, which the flush turns back.
    primitive->BatchLink().secondValue = std::bit_cast<uint32_t>(value);
}

void KyBatchSendManager::CancelPending(ImplKyPrimitiveControl* primitive)
{
    KyScopedLock flush(g_flushLock);
    KyScopedLock batch(KyGetBatchLock());
    // A forced primitive may stand here several times; all its entries go. The work array gets
    // nulls instead, because the flush walks it by index and a removal would shift the entries
    // after it.
    std::erase(m_pendingSends, primitive);
    // Only a flush of this very thread can still hold it in the work array.
    std::replace(m_workSends.begin(), m_workSends.end(), primitive, static_cast<ImplKyPrimitiveControl*>(nullptr));
    KyPrimitiveBatchLink& link = primitive->BatchLink();
    // The next request then enters the primitive in the queue again; a link left marked would only
    // collect values with no entry to send them.
    if (link.queued)
        link.queued = false;
}

void KyBatchSendManager::FlushSurfaceSends()
{
    // The requests of one flush are one set: they leave in one write per
    // link when it ends (the flush lock let go), not with the link's flush
    // up to 2 ms later.
    KyDOF::SendSet set;
    KyScopedLock flush(g_flushLock);
    {
        KyScopedLock batch(KyGetBatchLock());
        m_workSends.clear();
        m_workSends.swap(m_pendingSends);
    }
    for (size_t i = 0; i < m_workSends.size(); ++i) {
        ImplKyPrimitiveControl* primitive = m_workSends[i];
        if (primitive == nullptr)
            continue;  // cancelled meanwhile
        uint8_t kind = 0;
        int32_t value = 0;
        uint32_t second = 0;
        {
            // The link is copied and marked as not queued in one hold, and the primitive is called
            // after it. A request made during that call finds the link free and is entered for the
            // next flush.
            KyScopedLock batch(KyGetBatchLock());
            KyPrimitiveBatchLink& link = primitive->BatchLink();
            kind = link.kind;
            value = static_cast<int32_t>(link.value);
            second = link.secondValue;
            link.queued = false;
            // What a relative request carried is spent: a second entry of a
            // forced primitive sends only what was added since.
            if (kind != kRequestIndex)
                link.value = 0;
        }
        // With 3 queued and then 4 forced there are two entries: the first sends 7, the second
        // finds 0 and is skipped. A wheel request with 0 ticks still goes out, as it has a value
        // to deliver.
        if (kind == kRequestDelta && value == 0)
            continue;
        // A request that throws is logged and not put back, since its link was already marked as
        // not queued.
        Guarded("FlushSurfaceSends", [&] {
            switch (kind) {
                case kRequestIndex:
                    primitive->RequestToChangeIndex(static_cast<uint16_t>(value), false, second);
                    break;
                case kRequestDelta:
                    primitive->RequestToAdjustCurrentIndexByDelta(static_cast<int16_t>(value), false);
                    break;
                case kRequestWheel:
                    if (auto* wheel = dynamic_cast<ImplKyPrimitiveWheel*>(primitive))
                        wheel->WheelMoved(value, std::bit_cast<float>(second), false);
                    break;
                default:
                    break;
            }
        });
    }
    m_workSends.clear();
}

// ---- Surface-side batch receiver ----

void KyBatchSendManager::RegisterListener(uint32_t source, uint32_t remoteControlId, uint32_t remotePrimitiveId,
                                          uint32_t batchKey, int32_t ownerControlId, int32_t primitiveId,
                                          ImplKyPrimitiveControl* primitive)
{
    if (primitive == nullptr)
        return;
    KyScopedLock batch(KyGetBatchLock());
    // Control id in the upper half, primitive id in the lower: 2 and 5 give 0x0000000200000005.
    // ReceiveBatch and UnregisterListener build the same key.
    const uint64_t key = (static_cast<uint64_t>(remoteControlId) << 32) | remotePrimitiveId;
    m_listeners[source].emplace(key, Listener{primitive, batchKey, ownerControlId, primitiveId});
    // A primitive may be registered more than once, so its registrations are counted; items are
    // applied to it only while it has an entry here.
    ++m_listenerCounts[primitive];
    // What arrived for it before it registered comes first, ahead of every
    // record that arrives from now on.
    if (const auto kept = m_unclaimed.find({source, key}); kept != m_unclaimed.end()) {
        for (const KyBatchLayout::Record& record : kept->second)
            AppendItem(primitive, record);
        // The kept records go to the first listener that registers for the key; a later one gets
        // none of them.
        m_unclaimedCount -= kept->second.size();
        m_unclaimed.erase(kept);
    }
}

void KyBatchSendManager::HoldUnclaimed()
{
    KyScopedLock batch(KyGetBatchLock());
    ++m_unclaimedHolds;
}

void KyBatchSendManager::ReleaseUnclaimed()
{
    KyScopedLock batch(KyGetBatchLock());
    // Holds nest, and only the last release throws away what is still unclaimed. A release with no
    // hold standing is ignored.
    if (m_unclaimedHolds > 0 && --m_unclaimedHolds == 0) {
        m_unclaimed.clear();
        m_unclaimedCount = 0;
    }
}

size_t KyBatchSendManager::GetUnclaimedCount() const
{
    KyScopedLock batch(KyGetBatchLock());
    return m_unclaimedCount;
}

void KyBatchSendManager::KeepUnclaimedLocked(uint32_t source, uint64_t key, const KyBatchLayout::Record& record)
{
    // The caller holds the batch lock. This lookup adds an empty queue for a new key, which has to
    // go again if the total limit refuses the record.
    std::deque<KyBatchLayout::Record>& kept = m_unclaimed[{source, key}];
    // A full key gives up its oldest record, which also makes room in the total, so the new one
    // gets in. Once the total is reached, a key that is not full gets nothing new.
    if (kept.size() == kMaxUnclaimedPerKey) {
        kept.pop_front();
        --m_unclaimedCount;
    }
    if (m_unclaimedCount >= kMaxUnclaimed) {
        if (kept.empty())
            m_unclaimed.erase({source, key});
        return;
    }
    kept.push_back(record);
    ++m_unclaimedCount;
}

void KyBatchSendManager::DropListenerLocked(ImplKyPrimitiveControl* primitive)
{
    // Takes off one registration; when ForgetPrimitive calls, no count is left and only the items
    // go. An item records its primitive but not its listener, so all waiting items of the
    // primitive are removed.
    const auto count = m_listenerCounts.find(primitive);
    if (count != m_listenerCounts.end() && --count->second <= 0)
        m_listenerCounts.erase(count);
    const auto ofPrimitive = [primitive](const ReceivedItem& item) { return item.primitive == primitive; };
    std::erase_if(m_valueItems, ofPrimitive);
    std::erase_if(m_textItems, ofPrimitive);
}

void KyBatchSendManager::UnregisterListener(uint32_t source, uint32_t remoteControlId, uint32_t remotePrimitiveId,
                                            uint32_t batchKey, int32_t ownerControlId, int32_t primitiveId)
{
    KyScopedLock batch(KyGetBatchLock());
    const auto entry = m_listeners.find(source);
    if (entry == m_listeners.end())
        return;
    const uint64_t key = (static_cast<uint64_t>(remoteControlId) << 32) | remotePrimitiveId;
    auto [it, end] = entry->second.equal_range(key);
    while (it != end) {
        const Listener& listener = it->second;
        if (listener.batchKey == batchKey && listener.ownerControlId == ownerControlId &&
            listener.primitiveId == primitiveId) {
            // An application that is calling the primitive right now may
            // finish; no later item reaches it.
            DropListenerLocked(listener.primitive);
            it = entry->second.erase(it);
        } else {
            ++it;
        }
    }
    // An empty entry left behind would keep ReceiveBatch decoding batches that nobody listens to.
    if (entry->second.empty())
        m_listeners.erase(entry);
}

void KyBatchSendManager::ForgetPrimitive(ImplKyPrimitiveControl* primitive)
{
    // The order matters: sends are cancelled, then listeners and the count are removed so that no
    // new application begins, and only then is a running one waited for. The wait is outside the
    // batch lock, which the applying thread takes as well and could be blocked on.
    CancelPending(primitive);
    {
        KyScopedLock batch(KyGetBatchLock());
        for (auto source = m_listeners.begin(); source != m_listeners.end();) {
            std::erase_if(source->second,
                          [primitive](const auto& entry) { return entry.second.primitive == primitive; });
            source = source->second.empty() ? m_listeners.erase(source) : std::next(source);
        }
        m_listenerCounts.erase(primitive);
        DropListenerLocked(primitive);
    }
    WaitUntilNotApplying(primitive);
}

void KyBatchSendManager::WaitUntilNotApplying(ImplKyPrimitiveControl* primitive)
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock gate(m_gateMutex);
    // A primitive forgotten from within its own application must not wait, as it would wait for
    // itself.
    m_gateChanged.wait(gate, [&] { return m_applying != primitive || m_applyingThread == self; });
}

void KyBatchSendManager::ReceiveBatch(uint32_t source, const uint8_t* bytes, size_t length)
{
    {
        // Taken before the batch lock; both are let go before ApplyPendingItems calls into
        // primitives.
        KyScopedLock creation(KyPeriodicUpdateThread::GetCreationLock());
        if (KyPeriodicUpdateThread::GetInstance() == nullptr)
            return;  // the library is stopping
        KyScopedLock batch(KyGetBatchLock());
        const auto entry = m_listeners.find(source);
        const bool holding = m_unclaimedHolds > 0;
        if (entry == m_listeners.end() && !holding)
            return;  // nobody here listens to that sender
        // A malformed batch yields no record, so it changes nothing.
        KyBatchLayout::Batch decoded;
        if (!KyBatchLayout::Read(bytes, length, decoded))
            return;
        for (const KyBatchLayout::Record& record : decoded.records) {
            KyHopStamp("batch-read", record.controlId, record.value);
            // Cast through uint32_t first, so that a negative control id keeps its 32 bits and
            // gives the key RegisterListener built from the unsigned id.
            const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(record.controlId)) << 32) |
                                 static_cast<uint32_t>(record.primitiveId);
            bool claimed = false;
            if (entry != m_listeners.end()) {
                auto [it, end] = entry->second.equal_range(key);
                for (; it != end; ++it) {
                    AppendItem(it->second.primitive, record);
                    claimed = true;
                }
            }
            if (!claimed && holding)
                KeepUnclaimedLocked(source, key, record);
        }
    }
    ApplyPendingItems();
}

// Called with the batch lock held. Indexes and points go to one list and the kinds with texts to
// the other; the caller must run ApplyPendingItems later, as nothing is applied here.
void KyBatchSendManager::AppendItem(ImplKyPrimitiveControl* primitive, const KyBatchLayout::Record& record)
{
    ReceivedItem item;
    item.primitive = primitive;
    item.index = record.value;
    item.extra = record.extra;
    item.kind = static_cast<uint8_t>(record.kind);
    switch (record.kind) {
        case KyBatchLayout::kIndex:
        case KyBatchLayout::kClearPoint:
            m_valueItems.push_back(std::move(item));
            return;
        case KyBatchLayout::kDrawPoint:
            item.first = record.payload.first;
            item.second = record.payload.second;
            m_valueItems.push_back(std::move(item));
            return;
        case KyBatchLayout::kAlgorithmicInt:
        case KyBatchLayout::kAlgorithmicFloat:
        case KyBatchLayout::kAlgorithmicTexts:
        case KyBatchLayout::kTextsAt:
            item.integer = record.payload.integer;
            item.first = record.payload.first;
            item.longText = record.payload.longText;
            item.mediumText = record.payload.eightCharText;
            item.shortText = record.payload.fourCharText;
            m_textItems.push_back(std::move(item));
            return;
        default:
            return;  // no kind this side applies
    }
}

void KyBatchSendManager::ApplyPendingItems()
{
    if (GetReceivedItemCount() == 0)
        return;
    // Held elsewhere (a delivered call, node command 2, another application):
    // the items wait for the next batch or the next cycle.
    if (!m_remoteCallLock.TryLockExclusive()) {
        KyPeriodicUpdateThread::NotifyWork();
        return;
    }
    {
        // The apply arrays were cleared at the end of the last pass, so the swap leaves the
        // receivers empty lists. From here on DropListenerLocked cannot remove these items, which
        // is why each one is checked again before it is applied.
        KyScopedLock batch(KyGetBatchLock());
        m_applyValues.swap(m_valueItems);
        m_applyTexts.swap(m_textItems);
    }
    // Values go first, then texts, each list in order of arrival: a text received before an index
    // is applied after it.
    for (const std::vector<ReceivedItem>* items : {&m_applyValues, &m_applyTexts}) {
        for (const ReceivedItem& item : *items) {
            if (!BeginApplication(item.primitive))
                continue;  // the listener left meanwhile
            // One item that fails is dropped; the rest are applied.
            Guarded("applying a received value", [&] { ApplyItem(item); });
            EndApplication();
        }
    }
    m_applyValues.clear();
    m_applyTexts.clear();
    m_remoteCallLock.Unlock();
}

bool KyBatchSendManager::BeginApplication(ImplKyPrimitiveControl* primitive)
{
    KyScopedLock batch(KyGetBatchLock());
    if (m_listenerCounts.find(primitive) == m_listenerCounts.end())
        return false;
    // The gate is set while the batch lock is still held. ForgetPrimitive therefore either removed
    // the count first, and the item is refused above, or finds m_applying set and waits; with a
    // gap between the two steps it could miss a call about to start.
    std::lock_guard gate(m_gateMutex);
    m_applying = primitive;
    m_applyingThread = std::this_thread::get_id();
    return true;
}

void KyBatchSendManager::EndApplication()
{
    {
        std::lock_guard gate(m_gateMutex);
        m_applying = nullptr;
        m_applyingThread = std::thread::id();
    }
    m_gateChanged.notify_all();
}

void KyBatchSendManager::ApplyItem(const ReceivedItem& item)
{
    ImplKyPrimitiveControl& primitive = *item.primitive;
    switch (item.kind) {
        case KyBatchLayout::kIndex:
            primitive.SetIndexFromPeer(item.index, static_cast<uint32_t>(item.extra));
            break;
        case KyBatchLayout::kDrawPoint:
            // Point items for a primitive that is no graph are dropped.
            if (auto* graph = dynamic_cast<ImplKyPrimitiveGraph*>(&primitive))
                graph->OnDrawPoint(tPoint{item.first, item.second});
            break;
        case KyBatchLayout::kClearPoint:
            if (auto* graph = dynamic_cast<ImplKyPrimitiveGraph*>(&primitive))
                graph->OnClearPoint();
            break;
        case KyBatchLayout::kAlgorithmicInt:
            primitive.SetAlgorithmicIntFromPeer(item.index, item.integer, item.shortText, item.mediumText,
                                                item.longText, 0);
            break;
        case KyBatchLayout::kAlgorithmicFloat:
            primitive.SetAlgorithmicFloatFromPeer(item.index, item.first, item.shortText, item.mediumText,
                                                  item.longText, 0);
            break;
        case KyBatchLayout::kAlgorithmicTexts:
            primitive.SetAlgorithmicTextsFromPeer(item.index, item.shortText, item.mediumText, item.longText, 0);
            break;
        case KyBatchLayout::kTextsAt:
            primitive.SetTextsFromPeer(item.index, item.shortText, item.mediumText, item.longText, 0);
            break;
        default:
            break;
    }
}

// ---- The remote-call lock ----

void KyBatchSendManager::Suspend()
{
    // Each Suspend needs its Resume. While a shared hold stands, ApplyPendingItems cannot get the
    // lock and received items wait in their lists.
    m_remoteCallLock.LockShared(-1);
}

void KyBatchSendManager::Resume()
{
    m_remoteCallLock.Unlock();
}

void KyBatchSendManager::HoldExclusive(bool on)
{
    std::lock_guard hold(m_commandHoldMutex);
    if (on == m_heldByCommand)
        return;  // a second hold would wait for itself; a release of nothing would free a reader
    // The flag takes the result of LockExclusive, so a lock that was not obtained is not released
    // later.
    if (on)
        m_heldByCommand = m_remoteCallLock.LockExclusive();
    else {
        m_remoteCallLock.Unlock();
        m_heldByCommand = false;
    }
}

size_t KyBatchSendManager::GetPendingSendCount() const
{
    KyScopedLock batch(KyGetBatchLock());
    // A forced primitive counts once per entry; sends that a flush has already taken over are not
    // counted.
    return m_pendingSends.size();
}

size_t KyBatchSendManager::GetReceivedItemCount() const
{
    KyScopedLock batch(KyGetBatchLock());
    // Items already swapped into the apply arrays are not counted.
    return m_valueItems.size() + m_textItems.size();
}
