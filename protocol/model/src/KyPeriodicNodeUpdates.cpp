/*
 * Forwards the update requests of nodes to the periodic update thread or to the batch send
 * manager. Calls that need a thread instance go through WithThread and do nothing when there is
 * none. KyInstallPeriodicNodeUpdates puts the single forwarding object in place.
 */
#include "KyPeriodicNodeUpdates.h"

#include "protocol/model/KyBatchSendManager.h"
#include "protocol/model/KyPeriodicUpdateThread.h"
#include "protocol/nodes/KyNodeDispatchGuard.h"
#include "protocol/nodes/KyNodeUpdates.h"

namespace {

// Calls call with the periodic update thread, when the process has one.
template <class Call>
void WithThread(const Call& call)
{
    if (KyPeriodicUpdateThread* thread = KyPeriodicUpdateThread::GetInstance())
        call(*thread);
}

// Holds nothing: the thread and the manager are looked up on every call, as
// the nodes did themselves, so the answers outlive both.
class PeriodicNodeUpdates final : public KyNodeUpdates {
public:
    void StartForProcessor() override
    {
        WithThread([](KyPeriodicUpdateThread& thread) { thread.StartForProcessor(); });
    }
    void StartForSurface() override
    {
        WithThread([](KyPeriodicUpdateThread& thread) { thread.StartForSurface(); });
    }
    void AddLink(DOF_KyAppNode& node, int32_t peerNodeId) override
    {
        WithThread([&](KyPeriodicUpdateThread& thread) { thread.AddLink(&node, peerNodeId); });
    }
    void RemoveNode(DOF_KyAppNode& node) override
    {
        WithThread([&](KyPeriodicUpdateThread& thread) {
            // Lives until the lambda ends, so it spans the whole RemoveNode call; it has to be
            // made before that call.
            KyDispatchReleased released;
            thread.RemoveNode(&node);
        });
    }
    void SetMulticast(bool multicast) override
    {
        WithThread([multicast](KyPeriodicUpdateThread& thread) { thread.SetMulticast(multicast); });
    }
    void RequestMeterRefresh() override
    {
        WithThread([](KyPeriodicUpdateThread& thread) { thread.RequestMeterRefresh(); });
    }
    // A static call, so it needs no instance and is made even when no thread exists.
    void NotifyWork() override { KyPeriodicUpdateThread::NotifyWork(); }
    void PauseForFreeze() override
    {
        WithThread([](KyPeriodicUpdateThread& thread) {
            // The stop is requested first; the processor batch then goes out through a direct call
            // made by the caller of PauseForFreeze.
            thread.RequestStop(false);
            thread.SendProcessorBatch();
        });
    }
    void ResumeAfterThaw() override
    {
        WithThread([](KyPeriodicUpdateThread& thread) { thread.ResumeAfterThaw(); });
    }

    void ReceiveBatch(uint32_t senderId, const uint8_t* bytes, std::size_t size) override
    {
        KyBatchSendManager::GetInstance()->ReceiveBatch(senderId, bytes, size);
    }
    void AddFrozenNode(int32_t nodeId) override { KyBatchSendManager::GetInstance()->AddFrozenNode(nodeId); }
    void RemoveFrozenNode(int32_t nodeId) override { KyBatchSendManager::GetInstance()->RemoveFrozenNode(nodeId); }
    bool TakeRemoteCallShared() override
    {
        // Peek can give null, and then nothing is suspended and the answer is false. A true answer
        // means that Suspend has run, so GiveRemoteCallShared has to follow to bring about the
        // Resume.
        KyBatchSendManager* manager = KyBatchSendManager::Peek();
        if (manager == nullptr)
            return false;
        manager->Suspend();
        return true;
    }
    void GiveRemoteCallShared() override
    {
        if (KyBatchSendManager* manager = KyBatchSendManager::Peek())
            manager->Resume();
    }
};

}  // namespace

void KyInstallPeriodicNodeUpdates()
{
    // Never destroyed: a node may still ask while the process ends.
    static PeriodicNodeUpdates* const updates = new PeriodicNodeUpdates();
    // The object is made on the first call; later calls install the same one again.
    KyInstallNodeUpdates(updates);
}
