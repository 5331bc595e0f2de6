// KyRelationshipManager: the registry of one node's groups (KyGroupLegacy),
// in creation order, holding one reference on each. On a processor-side node
// it publishes creation and destruction to the assigned surface nodes and
// pushes every group to a surface node that asks; on a surface-side node the
// node's message handling (KyNodeGroupMessages) fills it with mirrors of the
// peer's groups. A manager made by the constructor export has no node and
// sends nothing. Every operation holds the groups lock (KyGroupCall), so
// it runs as one step with the group changes and the node's handling of
// received group messages; its messages go out after that lock is let go.
// The group list itself is guarded by the manager's own leaf lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "dof_comm/SendRecords.h"
#include "platform/KyLock.h"
#include "platform/TString.h"
#include "protocol/api/KyClientObject.h"
#include "protocol/api/exports/RazevLegacyMethods.h"
#include "protocol/core/KyGroupLock.h"
#include "protocol/core/KyRemoteHandle.h"

class KyCommonLegacy;
class KyGroupLegacy;
class KyNodeLegacy;

class KyRelationshipManager : public KyClientObject {
public:
    // The node messages it takes: 14 and 17 go to OnRelationshipMessage, 15
    // to OnRelationshipRequest.
    static constexpr int32_t kChangeMessage = 14;
    static constexpr int32_t kRequestMessage = 15;
    static constexpr int32_t kReleaseMessage = 17;

    // Subtypes of the manager's own messages.
    static constexpr int32_t kPushBegins = 0;
    static constexpr int32_t kPushEnds = 1;
    static constexpr int32_t kGroupCreated = 2;
    static constexpr int32_t kPushRequest = 3;
    static constexpr int32_t kGroupDestroyed = 4;
    static constexpr int32_t kAllGroupsDestroyed = 5;
    static constexpr int32_t kGroupList = 6;
    static constexpr int32_t kPushedGroup = 7;

    // A manager without node; null when the heap is exhausted.
    static KyRelationshipManager* Create(void* clientWrapper) noexcept;
    explicit KyRelationshipManager(KyNodeLegacy& node);
    explicit KyRelationshipManager(void* clientWrapper);
    // Destroys every group, then hands the client wrapper to the deleter
    // callback (kind 3).
    ~KyRelationshipManager() override;

    KyRelationshipManager(const KyRelationshipManager&) = delete;
    KyRelationshipManager& operator=(const KyRelationshipManager&) = delete;

    // Node messages 14 and 17: the node's group-message handling.
    virtual void OnRelationshipMessage(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& record);
    // Node message 15: a push request, answered to the requester.
    virtual void OnRelationshipRequest(const DOF_RAZEV_Types::BackdoorSendData& record);

    KyNodeLegacy* GetNode() const;
    // The node goes: the manager and its groups send nothing more.
    void ForgetNode();

    // The client's wrapper of the manager: stored, never interpreted.
    void SetClientWrapper(void* clientWrapper) { clientWrapper_ = clientWrapper; }
    void* GetClientWrapper() const { return clientWrapper_; }

    // 35 empty name, 32 a group of that name exists (group null); else 0.
    int32_t CreateGroup(const tString& name, KyGroupLegacy*& group);
    // 32 with the existing group of that name; else 0 with a new mirror.
    int32_t CreateMirrorGroup(const tString& name, const tRemoteHandleSpec& origin, KyGroupLegacy*& group);
    // 0, also for a group that is not listed or is dead already.
    int32_t DestroyGroup(KyGroupLegacy* group, bool announce);
    // RequestToPushGroupsToSurface: 35 unless the node is surface-side; else asks the peer for a push.
    RAZEV_LEGACY_METHODS(KyRelationshipManager);

    // Lookups: 0 with the first group in creation order, else 20 and null.
    int32_t GetGroupByName(const tString& name, KyGroupLegacy*& group);
    int32_t GetGroupByPersistenceID(const tString& id, KyGroupLegacy*& group);
    int32_t GetGroupByRemoteHandle(uint32_t nodeId, uint32_t index, uint32_t serial, KyGroupLegacy*& group);
    int32_t GetMastersChildGroup(const KyCommonLegacy* master, KyGroupLegacy*& group);
    bool IsMaster(const KyCommonLegacy* object);
    // The first group holding the object as a member.
    int32_t GetContainingGroup(const KyCommonLegacy* object, KyGroupLegacy*& group);
    // A snapshot of the list.
    std::vector<KyGroupLegacy*> GetAllGroups();

    // Sends subtypes 0, 6, 7 per group and 1 to the node whose id is target.
    virtual void PushAllGroups(int32_t target);
    // The push-in-progress flag of received subtypes 0 and 1.
    void SetPushInProgress(bool inProgress);
    bool IsPushInProgress();

    // The node role: 1 processor side, 2 surface side, 0 without node.
    int32_t Role() const;

private:
    // Queues the send for after the thread's outermost group guard.
    void Send(const DOF_RAZEV_Types::BackdoorSendData& record, int32_t code, int32_t target) KY_REQUIRES(KyGroupLock());
    // Takes the group out of the list; whether it was there.
    bool TakeOut(KyGroupLegacy* group);
    KyGroupLegacy* MakeGroup(const tString& name, bool& exists) KY_REQUIRES(KyGroupLock());

    KyNodeLegacy* node_ KY_GUARDED_BY(KyGroupLock()) = nullptr;
    // Set by a client thread (a factory) while library threads may read it.
    std::atomic<void*> clientWrapper_{nullptr};
    KyLock lock_{"KyRelationshipManager"};
    std::vector<KyGroupLegacy*> groups_ KY_GUARDED_BY(lock_);
    bool pushInProgress_ KY_GUARDED_BY(lock_) = false;
};
