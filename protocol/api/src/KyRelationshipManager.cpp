#include "protocol/api/KyRelationshipManager.h"

#include <algorithm>
#include <new>

#include "protocol/api/KyGroupLegacy.h"
#include "protocol/api/KyNodeGroupMessages.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/RazevManagerLegacy.h"
#include "protocol/core/KyGroupLock.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyAppNode.h"

using DOF_RAZEV_Types::BackdoorSendData;

namespace {

constexpr int32_t kManagerDeleted = 3;  // the deleter callback's kind

BackdoorSendData Record(int32_t code, int32_t subtype, int32_t value)
{
    BackdoorSendData record;
    record.values = {code, subtype, value, 0};
    return record;
}

// The list's reference on a dead group goes once the groups lock is let go:
// the last one deletes the group, which waits for calls under way into it.
void ReleaseAfter(KyGroupLegacy& group)
{
    KyGroupCall::After([&group] { group.release(false); });
}

}  // namespace

KyRelationshipManager* KyRelationshipManager::Create(void* clientWrapper) noexcept
{
    try {
        return new KyRelationshipManager(clientWrapper);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

KyRelationshipManager::KyRelationshipManager(KyNodeLegacy& node) : node_(&node) {}

KyRelationshipManager::KyRelationshipManager(void* clientWrapper) : clientWrapper_(clientWrapper) {}

KyRelationshipManager::~KyRelationshipManager()
{
    // DestroyAllGroups empties the list under the lock.
    DestroyAllGroups();
    RazevManagerLegacy::CallDeleter(clientWrapper_, kManagerDeleted);
}

void KyRelationshipManager::OnRelationshipMessage(int32_t code, const BackdoorSendData& record)
{
    KyNodeLegacy* node = GetNode();
    if (node != nullptr)
        KyNodeGroupMessages::Handle(*node, *this, code, record);
}

void KyRelationshipManager::OnRelationshipRequest(const BackdoorSendData& record)
{
    if (GetNode() != nullptr)
        KyNodeGroupMessages::HandleRequest(*this, record);
}

KyNodeLegacy* KyRelationshipManager::GetNode() const
{
    KyGroupCall call;
    return node_;
}

void KyRelationshipManager::ForgetNode()
{
    KyGroupCall call;
    node_ = nullptr;
    for (KyGroupLegacy* group : GetAllGroups())
        group->ForgetNode();
}

int32_t KyRelationshipManager::Role() const
{
    KyGroupCall call;
    return node_ != nullptr ? node_->GetAppNode().GetNodeKind() : DOF_KyNodeBrowser::kKindUndecided;
}

void KyRelationshipManager::Send(const BackdoorSendData& record, int32_t code, int32_t target)
{
    if (node_ == nullptr)
        return;
    // Sent once the thread's outermost group guard has let the lock go.
    DOF_KyAppNode& node = node_->GetAppNode();
    KyGroupCall::After([&node, record, code, target] { node.SendRelMgrEventToAssignedNodes(code, record, target); });
}

KyGroupLegacy* KyRelationshipManager::MakeGroup(const tString& name, bool& exists)
{
    KyGroupLegacy* found = nullptr;
    exists = GetGroupByName(name, found) == 0;
    if (exists)
        return found;
    auto* group = new KyGroupLegacy(nullptr, this, node_);
    group->retain();
    return group;
}

int32_t KyRelationshipManager::CreateGroup(const tString& name, KyGroupLegacy*& group)
{
    group = nullptr;
    if (name.empty())
        return KyStatus::kNotInThisState;
    KyGroupCall call;
    bool exists = false;
    KyGroupLegacy* made = MakeGroup(name, exists);
    if (exists)
        return KyStatus::kAlreadyExists;
    // On a processor-side node naming it already sends subtype 11.
    made->SetGroupName(name);
    {
        KyScopedLock hold(lock_);
        groups_.push_back(made);
    }
    group = made;
    if (Role() == DOF_KyNodeBrowser::kKindProcessor) {
        std::vector<int32_t> words;
        if (made->FillHandleWords(words, false) == 0) {
            BackdoorSendData record = Record(kChangeMessage, kGroupCreated, 0);
            record.texts = {name};
            record.integers.assign(words.begin(), words.begin() + 3);
            Send(record, kChangeMessage, 0);
        }
    }
    return 0;
}

int32_t KyRelationshipManager::CreateMirrorGroup(const tString& name, const tRemoteHandleSpec& origin,
                                                 KyGroupLegacy*& group)
{
    KyGroupCall call;
    group = nullptr;
    bool exists = false;
    KyGroupLegacy* made = MakeGroup(name, exists);
    if (exists) {
        group = made;
        return KyStatus::kAlreadyExists;
    }
    made->SetGroupName(name);
    made->MakeMirror(origin);
    {
        KyScopedLock hold(lock_);
        groups_.push_back(made);
    }
    group = made;
    return 0;
}

bool KyRelationshipManager::TakeOut(KyGroupLegacy* group)
{
    KyScopedLock hold(lock_);
    const auto found = std::find(groups_.begin(), groups_.end(), group);
    if (found == groups_.end())
        return false;
    groups_.erase(found);
    return true;
}

int32_t KyRelationshipManager::DestroyGroup(KyGroupLegacy* group, bool announce)
{
    KyGroupCall call;
    if (group == nullptr || group->IsDead())
        return 0;
    if (!TakeOut(group))
        return 0;
    std::vector<int32_t> words;
    const bool processorSide = Role() == DOF_KyNodeBrowser::kKindProcessor;
    const bool handleRead = processorSide && group->FillHandleWords(words, false) == 0;
    group->MarkReleased();
    ReleaseAfter(*group);
    if (announce && handleRead) {
        BackdoorSendData record = Record(kChangeMessage, kGroupDestroyed, 0);
        record.integers.assign(words.begin(), words.begin() + 3);
        Send(record, kChangeMessage, 0);
    }
    return 0;
}

int32_t KyRelationshipManager::DestroyAllGroups()
{
    KyGroupCall call;
    std::vector<KyGroupLegacy*> groups;
    {
        KyScopedLock hold(lock_);
        groups.swap(groups_);
    }
    for (KyGroupLegacy* group : groups) {
        // A dead group leaves without a release: it was released when it died.
        if (!group->IsDead()) {
            group->MarkReleased();
            ReleaseAfter(*group);
        }
    }
    if (!groups.empty() && Role() == DOF_KyNodeBrowser::kKindProcessor)
        Send(Record(kChangeMessage, kAllGroupsDestroyed, 0), kChangeMessage, 0);
    return 0;
}

int32_t KyRelationshipManager::GetGroupByName(const tString& name, KyGroupLegacy*& group)
{
    KyGroupCall call;
    KyScopedLock hold(lock_);
    const auto found = std::find_if(groups_.begin(), groups_.end(),
                                    [&](const KyGroupLegacy* listed) { return listed->Name() == name; });
    group = found != groups_.end() ? *found : nullptr;
    return group != nullptr ? 0 : KyStatus::kNotFound;
}

int32_t KyRelationshipManager::GetGroupByPersistenceID(const tString& id, KyGroupLegacy*& group)
{
    KyGroupCall call;
    for (KyGroupLegacy* listed : GetAllGroups()) {
        tString listedId;
        listed->GetSimplePersistenceID(listedId);
        if (listedId == id) {
            group = listed;
            return 0;
        }
    }
    group = nullptr;
    return KyStatus::kNotFound;
}

int32_t KyRelationshipManager::GetGroupByRemoteHandle(uint32_t nodeId, uint32_t index, uint32_t serial,
                                                      KyGroupLegacy*& group)
{
    KyGroupCall call;
    KyScopedLock hold(lock_);
    const auto found = std::find_if(groups_.begin(), groups_.end(), [&](const KyGroupLegacy* listed) {
        const tRemoteHandleSpec origin = listed->OriginHandle();
        return static_cast<uint32_t>(origin.nodeId) == nodeId && static_cast<uint32_t>(origin.objectKeyA) == index &&
               static_cast<uint32_t>(origin.objectKeyB) == serial;
    });
    group = found != groups_.end() ? *found : nullptr;
    return group != nullptr ? 0 : KyStatus::kNotFound;
}

int32_t KyRelationshipManager::GetMastersChildGroup(const KyCommonLegacy* master, KyGroupLegacy*& group)
{
    KyGroupCall call;
    KyScopedLock hold(lock_);
    const auto found = std::find_if(groups_.begin(), groups_.end(),
                                    [&](const KyGroupLegacy* listed) { return listed->Master() == master; });
    group = found != groups_.end() ? *found : nullptr;
    return group != nullptr ? 0 : KyStatus::kNotFound;
}

bool KyRelationshipManager::IsMaster(const KyCommonLegacy* object)
{
    KyGroupLegacy* group = nullptr;
    return GetMastersChildGroup(object, group) == 0;
}

int32_t KyRelationshipManager::GetContainingGroup(const KyCommonLegacy* object, KyGroupLegacy*& group)
{
    KyGroupCall call;
    KyScopedLock hold(lock_);
    const auto found = std::find_if(groups_.begin(), groups_.end(),
                                    [&](const KyGroupLegacy* listed) { return listed->HasMember(object); });
    group = found != groups_.end() ? *found : nullptr;
    return group != nullptr ? 0 : KyStatus::kNotFound;
}

std::vector<KyGroupLegacy*> KyRelationshipManager::GetAllGroups()
{
    KyGroupCall call;
    KyScopedLock hold(lock_);
    return groups_;
}

int32_t KyRelationshipManager::RequestToPushGroupsToSurface()
{
    KyGroupCall call;
    if (Role() != DOF_KyNodeBrowser::kKindSurface)
        return KyStatus::kNotInThisState;
    Send(Record(kRequestMessage, kPushRequest, node_->GetAppNode().GetNodeId()), kRequestMessage, 0);
    return 0;
}

void KyRelationshipManager::PushAllGroups(int32_t target)
{
    KyGroupCall call;
    const std::vector<KyGroupLegacy*> groups = GetAllGroups();
    Send(Record(kChangeMessage, kPushBegins, 0), kChangeMessage, target);
    BackdoorSendData list = Record(kChangeMessage, kGroupList, static_cast<int32_t>(groups.size()));
    for (const KyGroupLegacy* group : groups)
        list.texts.push_back(group->Name());
    Send(list, kChangeMessage, target);
    for (KyGroupLegacy* group : groups) {
        BackdoorSendData one = Record(kChangeMessage, kPushedGroup, static_cast<int32_t>(group->Members().size()));
        if (group->FillHandleWords(one.integers, true) != 0)
            continue;
        one.texts = {group->Name()};
        Send(one, kChangeMessage, target);
    }
    Send(Record(kChangeMessage, kPushEnds, 0), kChangeMessage, target);
}

void KyRelationshipManager::SetPushInProgress(bool inProgress)
{
    KyGroupCall call;
    KyScopedLock hold(lock_);
    pushInProgress_ = inProgress;
}

bool KyRelationshipManager::IsPushInProgress()
{
    KyGroupCall call;
    KyScopedLock hold(lock_);
    return pushInProgress_;
}
