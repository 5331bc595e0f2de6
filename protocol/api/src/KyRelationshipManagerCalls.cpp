#include "protocol/api/KyRelationshipManagerCalls.h"

#include <vector>

#include "KyApiPointerList.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyGroupLegacy.h"
#include "protocol/api/KyRelationshipManager.h"
#include "protocol/core/KyStatus.h"

namespace {

int32_t HandOut(int32_t status, KyGroupLegacy* found, void*& clientWrapper, void*& group)
{
    const bool handed = status == 0 && found != nullptr;
    clientWrapper = handed ? found->GetClientWrapper() : nullptr;
    group = handed ? KyApiHandle(found) : nullptr;
    return status;
}

}  // namespace

int32_t KyRelationshipManagerCreateGroupOut(KyRelationshipManager& manager, const tString& name, void*& clientWrapper,
                                            void*& group)
{
    KyGroupLegacy* made = nullptr;
    const int32_t status = manager.CreateGroup(name, made);
    return HandOut(status, made, clientWrapper, group);
}

int32_t KyRelationshipManagerGroupByNameOut(KyRelationshipManager& manager, const tString& name, void*& clientWrapper,
                                            void*& group)
{
    KyGroupLegacy* found = nullptr;
    const int32_t status = manager.GetGroupByName(name, found);
    return HandOut(status, found, clientWrapper, group);
}

int32_t KyRelationshipManagerGroupByPersistenceIDOut(KyRelationshipManager& manager, const tString& id,
                                                     void*& clientWrapper, void*& group)
{
    KyGroupLegacy* found = nullptr;
    const int32_t status = manager.GetGroupByPersistenceID(id, found);
    return HandOut(status, found, clientWrapper, group);
}

int32_t KyRelationshipManagerMastersChildGroupOut(KyRelationshipManager& manager, void* master, void*& clientWrapper,
                                                  void*& group)
{
    KyGroupLegacy* found = nullptr;
    const int32_t status = manager.GetMastersChildGroup(KyApiObject<KyCommonLegacy>(master), found);
    return HandOut(status, found, clientWrapper, group);
}

int32_t KyRelationshipManagerAllGroupsInto(KyRelationshipManager& manager, KyStringBuffer* wrappers,
                                           KyStringBuffer* groups)
{
    if (wrappers == nullptr || groups == nullptr)
        return KyStatus::kRemoteFailed;
    std::vector<void*> outWrappers;
    std::vector<void*> outGroups;
    for (const KyGroupLegacy* group : manager.GetAllGroups()) {
        outWrappers.push_back(group->GetClientWrapper());
        outGroups.push_back(KyApiHandle(group));
    }
    return KyApiWritePointers(wrappers, outWrappers) && KyApiWritePointers(groups, outGroups) ? 0
                                                                                              : KyStatus::kRemoteFailed;
}

int32_t KyRelationshipManagerContainingGroupsInto(KyRelationshipManager& manager, void* object,
                                                  KyStringBuffer* wrappers)
{
    KyGroupLegacy* found = nullptr;
    const int32_t status = manager.GetContainingGroup(KyApiObject<KyCommonLegacy>(object), found);
    if (status != 0)
        return status;
    if (wrappers == nullptr)
        return KyStatus::kRemoteFailed;
    return KyApiWritePointers(wrappers, {found->GetClientWrapper()}) ? 0 : KyStatus::kRemoteFailed;
}
