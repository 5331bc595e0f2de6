#include "client/KyRelationshipManager.h"

#include "client/KyClientText.h"
#include "client/KyGroup.h"
#include "client/KyReportedWrappers.h"
#include "client/KyWrapperFactories.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace {

// The shape of the three lookups of one group by text.
using GroupByText = int32_t (*)(void*, const KyStringBuffer*, void**, void**);

// Calls a lookup by text and hands its group to `group` whatever the status.
tERR LookUpByText(GroupByText bound, void* manager, const tString& text, KyRefPtr<KyGroup>& group)
{
    KyTextArgument argument(text);
    void* wrapper = nullptr;
    void* object = nullptr;
    const tERR result = bound(manager, argument.record(), &wrapper, &object);
    KyAssignReported<KyGroup>(wrapper, object, group, WrapGroupHandleRef);
    return result;
}

}  // namespace

KyRelationshipManager::~KyRelationshipManager()
{
    if (handle != nullptr && !owned)
        KyWrapperRegistry::Forget(handle, static_cast<void*>(this));
    handle = nullptr;
}

int32_t KyRelationshipManager::SetClientWrapper(void* object, void* wrapper)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyRelationshipManagerSetClientWrapper(&status);
    if (bound != nullptr && object != nullptr)
        bound(object, wrapper);
    return 0;
}

tERR KyRelationshipManager::CreateGroup(const tString& name, KyRefPtr<KyGroup>& group)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyRelationshipManagerCreateGroup(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    return LookUpByText(bound, Handle(), name, group);
}

tERR KyRelationshipManager::GetGroupByName(const tString& name, KyRefPtr<KyGroup>& group)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyRelationshipManagerGetGroupByName(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    return LookUpByText(bound, Handle(), name, group);
}

tERR KyRelationshipManager::GetGroupByPersistenceID(const tString& id, KyRefPtr<KyGroup>& group)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyRelationshipManagerGetGroupByPersistenceID(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    return LookUpByText(bound, Handle(), id, group);
}

tERR KyRelationshipManager::GetMastersChildGroup(KyCommon& master, KyRefPtr<KyGroup>& group)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyRelationshipManagerGetMastersChildGroup(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    void* wrapper = nullptr;
    void* object = nullptr;
    const tERR result = bound(Handle(), master.Handle(), &wrapper, &object);
    KyAssignReported<KyGroup>(wrapper, object, group, WrapGroupHandleRef);
    return result;
}

tERR KyRelationshipManager::GetAllGroups(std::vector<KyRefPtr<KyGroup>>& groups)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyRelationshipManagerGetAllGroups(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyListResult wrappers;
    KyListResult objects;
    const tERR result = bound(Handle(), wrappers.record(), objects.record());
    if (result == 0)
        KyFillReportedList<KyGroup>(wrappers, objects, groups, WrapGroupHandleRef);
    return result;
}

tERR KyRelationshipManager::GetContainingGroups(KyCommon& member, std::vector<KyRefPtr<KyGroup>>& groups)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyRelationshipManagerGetContainingGroups(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyListResult wrappers;
    const tERR result = bound(Handle(), member.Handle(), wrappers.record());
    // Whatever the status; a group without a wrapper stands as null.
    groups.clear();
    const std::vector<void*> reported = wrappers.Values();
    groups.reserve(reported.size());
    for (void* wrapper : reported)
        groups.emplace_back(static_cast<KyGroup*>(wrapper));
    return result;
}

tERR KyRelationshipManager::DestroyGroup(KyRefPtr<KyGroup> group)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyRelationshipManagerDestroyGroup(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr || !group)
        return kRazevWrapperNoObject;
    return bound(Handle(), group->Handle());
}
