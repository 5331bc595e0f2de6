/*
 * Keeps one process-wide query for the computer's Shift key. Installing a query and asking it may
 * happen on different threads: both touch the shared pointer only under the lock, and the query
 * itself runs outside it.
 */
#include "surfaceapp/screens/ComputerShift.h"

#include <memory>
#include <utility>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"

namespace {

struct ShiftQuery {
    KyLock lock{"ComputerShift query"};  // a leaf: the query is copied under it
    std::shared_ptr<const std::function<bool()>> query KY_GUARDED_BY(lock);
};

ShiftQuery& TheShiftQuery()
{
    static ShiftQuery installed;
    return installed;
}

}  // namespace

void SetComputerShiftQuery(std::function<bool()> query)
{
    auto kept = query ? std::make_shared<const std::function<bool()>>(std::move(query)) : nullptr;
    ShiftQuery& installed = TheShiftQuery();
    KyScopedLock held(installed.lock);
    // The replaced query ends up in kept, which outlives held, so it is released after the lock.
    installed.query.swap(kept);
}

bool IsComputerShiftHeld()
{
    std::shared_ptr<const std::function<bool()>> query;
    {
        ShiftQuery& installed = TheShiftQuery();
        KyScopedLock held(installed.lock);
        query = installed.query;
    }
    return query && (*query)();
}
