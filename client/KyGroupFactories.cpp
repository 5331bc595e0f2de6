// The factories of group and relationship-manager wrappers.
#include "client/KyGroup.h"
#include "client/KyRelationshipManager.h"
#include "client/KyReportedWrappers.h"
#include "client/KyWrapperFactories.h"

namespace {

void RegisterGroup(void* object, void* wrapper)
{
    KyGroup::SetClientWrapper(object, wrapper);
}

void RegisterRelationshipManager(void* object, void* wrapper)
{
    KyRelationshipManager::SetClientWrapper(object, wrapper);
}

}  // namespace

int32_t WrapGroupHandle(void* object, KyGroup*& out)
{
    out = KyFindOrMakeWrapper<KyGroup>(object, RegisterGroup);
    return 0;
}

int32_t WrapGroupHandleRef(void* object, KyRefPtr<KyGroup>& out)
{
    out = KyFindOrMakeWrapper<KyGroup>(object, RegisterGroup);
    return 0;
}

int32_t WrapRelationshipManagerHandle(void* object, KyRelationshipManager*& out)
{
    out = KyFindOrMakeWrapper<KyRelationshipManager>(object, RegisterRelationshipManager);
    return 0;
}
