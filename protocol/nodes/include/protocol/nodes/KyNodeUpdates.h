// KyNodeUpdates: what an application node asks of its process's periodic
// update thread and batched sends: to start, link, unlink and pace the
// thread, to take received batches and frozen nodes, and the shared side of
// the remote-call lock. The process installs its implementation when it
// makes the thread or the batch manager (KyInstallNodeUpdates); until then
// a node asks nothing and holds nothing, as it would of a process with
// neither.
#pragma once

#include <cstddef>
#include <cstdint>

class DOF_KyAppNode;

class KyNodeUpdates {
public:
    virtual ~KyNodeUpdates() = default;

    // ---- The periodic update thread (nothing while the process has none) ----
    // The first registered processor or surface (or attach) starts it.
    virtual void StartForProcessor() = 0;
    virtual void StartForSurface() = 0;
    // The link to a peer node, and its end with the node; RemoveNode waits
    // for the thread's call into the node to end, the calling thread's holds
    // of the dispatch lock given up meanwhile (KyDispatchReleased).
    virtual void AddLink(DOF_KyAppNode& node, int32_t peerNodeId) = 0;
    virtual void RemoveNode(DOF_KyAppNode& node) = 0;
    // Batches go to every link at once, or each on its own.
    virtual void SetMulticast(bool multicast) = 0;
    virtual void RequestMeterRefresh() = 0;
    // Wakes the thread: a node's meters may stream now.
    virtual void NotifyWork() = 0;
    // A processor node freezes: the thread stops its cycle (without waiting)
    // and sends the pending processor batch; a thaw resumes it.
    virtual void PauseForFreeze() = 0;
    virtual void ResumeAfterThaw() = 0;

    // ---- Batched sends ----
    // A batch a peer sent (node method of the batched values).
    virtual void ReceiveBatch(uint32_t senderId, const uint8_t* bytes, std::size_t size) = 0;
    // A surface node frozen or thawed by its processor node.
    virtual void AddFrozenNode(int32_t nodeId) = 0;
    virtual void RemoveFrozenNode(int32_t nodeId) = 0;
    // The shared side of the remote-call lock around a local call's path:
    // whether it was taken (not while the process has no batch manager);
    // one taken is given back.
    virtual bool TakeRemoteCallShared() = 0;
    virtual void GiveRemoteCallShared() = 0;
};

// Installs the process's implementation (not owned; it outlives every node);
// the last one installed is the one asked, and null leaves the nodes asking
// nothing.
void KyInstallNodeUpdates(KyNodeUpdates* updates);
// The installed implementation; null before the first install.
KyNodeUpdates* KyInstalledNodeUpdates();
