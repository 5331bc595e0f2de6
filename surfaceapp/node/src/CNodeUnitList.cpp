#include "surfaceapp/node/CNodeUnitList.h"

#include <utility>

#include "platform/KyLock.h"
#include "surfaceapp/node/CNodeBanking.h"

namespace {

// A leaf: the pointer is copied under it.
struct Published {
    KyLock lock{"node unit list"};
    std::shared_ptr<CNodeUnitList> list KY_GUARDED_BY(lock);
};

Published& ThePublished()
{
    static Published published;
    return published;
}

}  // namespace

CNodeUnitList::~CNodeUnitList() = default;
CNodeBanking::~CNodeBanking() = default;

std::shared_ptr<CNodeUnitList> NodeUnitList()
{
    Published& published = ThePublished();
    KyScopedLock held(published.lock);
    return published.list;
}

void PublishNodeUnitList(std::shared_ptr<CNodeUnitList> list)
{
    Published& published = ThePublished();
    KyScopedLock held(published.lock);
    published.list.swap(list);
}
