#include "client/KyRelationshipManager.h"

#include "client/KyBoundCall.h"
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
    return KySetReportedClientWrapper(RazevExportBind::KyRelationshipManagerSetClientWrapper, object, wrapper);
}

tERR KyRelationshipManager::CreateGroup(const tString& name, KyRefPtr<KyGroup>& group)
{
    return KyBoundCall(RazevExportBind::KyRelationshipManagerCreateGroup, Handle(),
                       [&](auto bound) { return LookUpByText(bound, Handle(), name, group); });
}

tERR KyRelationshipManager::GetGroupByName(const tString& name, KyRefPtr<KyGroup>& group)
{
    return KyBoundCall(RazevExportBind::KyRelationshipManagerGetGroupByName, Handle(),
                       [&](auto bound) { return LookUpByText(bound, Handle(), name, group); });
}

tERR KyRelationshipManager::GetGroupByPersistenceID(const tString& id, KyRefPtr<KyGroup>& group)
{
    return KyBoundCall(RazevExportBind::KyRelationshipManagerGetGroupByPersistenceID, Handle(),
                       [&](auto bound) { return LookUpByText(bound, Handle(), id, group); });
}

tERR KyRelationshipManager::GetMastersChildGroup(KyCommon& master, KyRefPtr<KyGroup>& group)
{
    return KyReportedCall<KyGroup>(RazevExportBind::KyRelationshipManagerGetMastersChildGroup, Handle(), group,
                                   WrapGroupHandleRef, master.Handle());
}

tERR KyRelationshipManager::GetAllGroups(std::vector<KyRefPtr<KyGroup>>& groups)
{
    return KyReportedListCall<KyGroup>(RazevExportBind::KyRelationshipManagerGetAllGroups, Handle(), groups,
                                       WrapGroupHandleRef);
}

tERR KyRelationshipManager::GetContainingGroups(KyCommon& member, std::vector<KyRefPtr<KyGroup>>& groups)
{
    return KyBoundCall(RazevExportBind::KyRelationshipManagerGetContainingGroups, Handle(), [&](auto bound) {
        KyListResult wrappers;
        const tERR result = bound(Handle(), member.Handle(), wrappers.record());
        // Whatever the status; a group without a wrapper stands as null.
        groups.clear();
        const std::vector<void*> reported = wrappers.Values();
        groups.reserve(reported.size());
        for (void* wrapper : reported)
            groups.emplace_back(static_cast<KyGroup*>(wrapper));
        return result;
    });
}

tERR KyRelationshipManager::DestroyGroup(KyRefPtr<KyGroup> group)
{
    return KyCallWithOther(RazevExportBind::KyRelationshipManagerDestroyGroup, Handle(), group);
}
