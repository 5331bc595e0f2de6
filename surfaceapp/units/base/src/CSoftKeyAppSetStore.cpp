#include "surfaceapp/units/base/CSoftKeyAppSetStore.h"

#include "surfaceapp/runtime/KyPublished.h"

namespace {

KyPublished<CSoftKeyAppSetStore>& PublishedStore()
{
    static KyPublished<CSoftKeyAppSetStore> store;
    return store;
}

}  // namespace

std::shared_ptr<CSoftKeyAppSetStore> CSoftKeyAppSetStore::Published()
{
    return PublishedStore().Get();
}

void CSoftKeyAppSetStore::Publish(std::shared_ptr<CSoftKeyAppSetStore> store)
{
    PublishedStore().Set(std::move(store));
}
