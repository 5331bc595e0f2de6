// The surface side's batching of a primitive: its requests go to the
// batched-send manager instead of straight to the peers, and it listens to
// the batches of the processor primitive it mirrors.
#include "framework/SendSet.h"
#include "protocol/core/KyBatchLock.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/KyBatchSendManager.h"

uint32_t ImplKyPrimitiveControl::SurfaceBatchKey()
{
    ImplKySurface* surface = m_owner != nullptr ? m_owner->GetSurfaceImplementation() : nullptr;
    return surface != nullptr ? surface->GetNodeId() : 0;
}

int32_t ImplKyPrimitiveControl::BatchOwnerControlId()
{
    KyScopedLock batch(KyGetBatchLock());
    return m_batchLink.controlId;
}

bool ImplKyPrimitiveControl::UsesSurfaceBatching(bool mayBatch)
{
    return mayBatch && (HasFlag(kSurfaceBatching) || HasFlag(kCommandFlag)) && OwnerHasSurface();
}

void ImplKyPrimitiveControl::EnableSurfaceBatching(bool on)
{
    if (KyBatchSendManager::GetInstance()->IsSurfaceBatchingOn())
        SetFlag(kSurfaceBatching, on);
}

void ImplKyPrimitiveControl::JoinSurfaceBatch(uint32_t source, uint32_t control, int32_t peerId)
{
    if (!OwnerHasSurface())
        return;
    const uint32_t key = SurfaceBatchKey();
    if (key == 0)
        return;
    // An earlier registration goes first, so no record is applied twice.
    LeaveSurfaceBatch();
    SetFlag(kInSurfaceBatch, true);
    m_batchSource = source;
    m_batchControl = control;
    m_peerId = static_cast<uint8_t>(peerId);
    KyBatchSendManager::GetInstance()->RegisterListener(source, control, m_peerId, key, BatchOwnerControlId(), m_id,
                                                        this);
}

void ImplKyPrimitiveControl::LeaveSurfaceBatch()
{
    if (!HasFlag(kInSurfaceBatch) || !OwnerHasSurface())
        return;
    if (const uint32_t key = SurfaceBatchKey(); key != 0)
        KyBatchSendManager::GetInstance()->UnregisterListener(m_batchSource, m_batchControl, m_peerId, key,
                                                              BatchOwnerControlId(), m_id);
    SetFlag(kInSurfaceBatch, false);
}

void ImplKyPrimitiveControl::ForgetSurfaceBatching()
{
    // Whatever the owner is by now: no registration, item or pending send
    // may outlive the primitive.
    if (KyBatchSendManager* manager = KyBatchSendManager::Peek())
        manager->ForgetPrimitive(this);
    SetFlag(kInSurfaceBatch, false);
}

template <typename Queue>
int32_t ImplKyPrimitiveControl::RequestFromSurface(bool mayBatch, Queue queue,
                                                   DOF_RAZEV_Types::ControlSendDataW_WN& message, int32_t kind)
{
    if (!IsInitializedByProcessorModeler())
        return KyStatus::kTableNotInitialized;
    if (IsFrozen() || m_owner == nullptr)
        return KyStatus::kOK;
    if (UsesSurfaceBatching(mayBatch)) {
        // Without a batch key the surface has no node yet: the request is
        // dropped.
        if (const uint32_t key = SurfaceBatchKey(); key != 0)
            queue(*KyBatchSendManager::GetInstance(), key);
        return KyStatus::kOK;
    }
    // A request sent straight is a set of its own: it leaves now, not with
    // the link's flush up to 2 ms later behind an earlier one.
    KyDOF::SendSet set;
    SendToPeers(message, kind);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveControl::RequestToChangeIndex(uint16_t index, bool mayBatch, uint32_t timeStamp)
{
    DOF_RAZEV_Types::ControlSendDataW_WN message;
    message.ints[KyPrimitiveMessage::kWordIndex] = index;
    message.ints[KyPrimitiveMessage::kWordTimeStamp] = int32_t(timeStamp);
    const auto queue = [&](KyBatchSendManager& manager, uint32_t key) {
        manager.QueueIndexRequest(key, BatchOwnerControlId(), m_id, this, index, HasFlag(kCommandFlag), timeStamp);
    };
    return RequestFromSurface(mayBatch, queue, message, KyPrimitiveMessage::kIndexRequest);
}

int32_t ImplKyPrimitiveControl::RequestToAdjustCurrentIndexByDelta(int16_t delta, bool mayBatch)
{
    DOF_RAZEV_Types::ControlSendDataW_WN message;
    message.ints[KyPrimitiveMessage::kWordDelta] = delta;
    const auto queue = [&](KyBatchSendManager& manager, uint32_t key) {
        manager.QueueIndexDelta(key, BatchOwnerControlId(), m_id, this, delta, HasFlag(kCommandFlag));
    };
    return RequestFromSurface(mayBatch, queue, message, KyPrimitiveMessage::kDeltaRequest);
}
