// KyGroupLegacy: a group of channel strips as a client sees it. Its members
// are processors, surfaces and other groups (not owned, not retained), it has
// a name, an active flag and at most one master (a processor or a surface).
// Each member and the master carry an entry for the group in their
// membership list, so that an object that goes leaves its groups. A group of
// a processor-side node publishes each change to the assigned surface nodes
// as a node message (code 14); a mirror of a remote group carries the remote
// group's handle. The released flag is the dead state: the manager that
// destroys a group unlinks it from its members and master first.
// Every operation holds the groups lock (KyGroupCall): clients and the
// node's message handling change groups from their own threads; messages
// go out after the lock is let go.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dof_comm/SendRecords.h"
#include "platform/TString.h"
#include "protocol/api/KyCommonLegacy.h"
#include "protocol/api/exports/RazevLegacyMethods.h"
#include "protocol/core/KyAttributeOwner.h"
#include "protocol/core/KyGroupLock.h"
#include "protocol/core/KyRemoteHandle.h"
#include "protocol/model/KyMembershipContainer.h"

class ImplKyObject;
class KyAttributes;
class KyNodeLegacy;
class KyRelationshipManager;

class KyGroupLegacy : public KyCommonLegacy, public KyMembershipContainer, public KyAttributeChangeHandler {
public:
    // Node message code of group events and their subtypes.
    static constexpr int32_t kGroupMessage = 14;
    static constexpr int32_t kActiveChanged = 10;
    static constexpr int32_t kNameChanged = 11;
    static constexpr int32_t kMembersChanged = 12;
    static constexpr int32_t kMembersRemoved = 13;
    static constexpr int32_t kMasterSet = 14;
    static constexpr int32_t kMasterRemoved = 15;
    static constexpr int32_t kAttributeChanged = 16;

    // Object types (attribute 13) a group deals with.
    static constexpr int32_t kProcessorType = 2;
    static constexpr int32_t kSurfaceType = 3;
    static constexpr int32_t kGroupType = 7;

    // A group without manager and node; null when the heap is exhausted.
    static KyGroupLegacy* Create(void* clientWrapper) noexcept;
    // manager and node may be null (a group made by the constructor export).
    KyGroupLegacy(void* clientWrapper, KyRelationshipManager* manager, KyNodeLegacy* node);
    // Unlinks the members and the master that are still linked.
    ~KyGroupLegacy() override;

    // IsDead: the dead state, also written to dead: 1 dead, 0 alive.
    //
    // GetMaster: the master's client wrapper (written only for a processor,
    // surface or group master).
    RAZEV_LEGACY_METHODS(KyGroupLegacy);
    // The dead state.
    bool IsDead() const { return IsReleased(); }

    tString Name() const;

    KyCommonLegacy* Master() const;

    int32_t AddMembers(const std::vector<KyCommonLegacy*>& objects);
    // groups: the group members, else the processors and surfaces.
    void ClearMembers(bool groups);
    int32_t ReplaceMembers(const std::vector<KyCommonLegacy*>& first, const std::vector<KyCommonLegacy*>& second);
    // The members of the kind asked for, in member order; 62 dead.
    int32_t GetMembers(bool groups, std::vector<KyCommonLegacy*>& members) const;
    bool HasMember(const KyCommonLegacy* object) const;
    // Every member, in order (empty for a dead group).
    std::vector<KyCommonLegacy*> Members() const;

    // Mirrors: a group standing for a remote one.
    void MakeMirror(const tRemoteHandleSpec& origin);
    bool IsOrigin() const;
    tRemoteHandleSpec OriginHandle() const;
    // The node's message handling: applies a received change without
    // checking the object types (members were resolved by the node).
    void ApplyMembers(const std::vector<KyCommonLegacy*>& members);
    // Hands an attribute stream to the group's store; false for a dead
    // group or a stream the store refuses.
    bool LoadAttributesFromStream(const std::vector<uint8_t>& bytes);

    // The manager lets go: the group sends nothing more through the node.
    void ForgetNode();

    // Dead: unlinks master and members without a message, then marks dead.
    void MarkReleased() override;
    // The group's handle in every message: node id, object index,
    // generation. Dead: three zeros and 2.
    int32_t GetIdentity(uint32_t& first, uint32_t& second, uint32_t& third) override;
    // A propagated attribute change: message 16. 62 dead.
    int32_t OnAttributeChanged(const AttributeChangeData& change) override;

    // KyMembershipContainer: a member that goes leaves the group
    // (RemoveMember), a master that goes is removed with its message.
    void UndoMembership(KyMembershipOperation operation, KyCommonLegacy& member, int32_t memberValue) override;

    // The group's message of subtype 10 to 15 on a processor-side node (0
    // elsewhere, where nothing is sent): 62 dead, 35 when a handle is
    // missing or the subtype is not one of those.
    int32_t Publish(int32_t subtype);
    // Builds a message of subtype 12 or 7 for a push: handle then member
    // handles, and the master's handle after them when one is set. 35 when
    // a needed handle is missing.
    int32_t FillHandleWords(std::vector<int32_t>& words, bool withMaster);

private:
    bool IsProcessorSide() const KY_REQUIRES(KyGroupLock());
    void Unlink(KyCommonLegacy& object) KY_REQUIRES(KyGroupLock());
    void LinkNew(KyCommonLegacy& object) KY_REQUIRES(KyGroupLock());
    int32_t SendIfProcessorSide(int32_t subtype, int32_t status) KY_REQUIRES(KyGroupLock());
    // Drops the master, its entry too; no message.
    void DropMaster() KY_REQUIRES(KyGroupLock());
    void UnlinkAll() KY_REQUIRES(KyGroupLock());
    bool HasMemberLocked(const KyCommonLegacy* object) const KY_REQUIRES(KyGroupLock());

    tString name_ KY_GUARDED_BY(KyGroupLock());
    KyRelationshipManager* manager_ KY_GUARDED_BY(KyGroupLock()) = nullptr;
    KyNodeLegacy* node_ KY_GUARDED_BY(KyGroupLock()) = nullptr;
    std::vector<KyCommonLegacy*> members_ KY_GUARDED_BY(KyGroupLock());
    KyCommonLegacy* master_ KY_GUARDED_BY(KyGroupLock()) = nullptr;
    std::unique_ptr<KyAttributes> secondStore_;
    bool active_ KY_GUARDED_BY(KyGroupLock()) = false;
    bool origin_ KY_GUARDED_BY(KyGroupLock()) = true;
    tRemoteHandleSpec originHandle_ KY_GUARDED_BY(KyGroupLock());
    std::unique_ptr<ImplKyObject> implementation_;
};
