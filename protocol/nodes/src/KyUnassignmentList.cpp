/*
 * Lets one thread at a time unassign a given node: Begin lists the id, and End must follow each
 * Begin that returned true.
 */
#include "protocol/nodes/KyUnassignmentList.h"

#include <algorithm>

#include "platform/KyTime.h"

namespace {
constexpr int32_t kRetestMicroseconds = 100000;
}

// Takes no lock itself, so callers hold lock_.
bool KyUnassignmentList::Listed(int32_t nodeId) const
{
    return std::find(ids_.begin(), ids_.end(), nodeId) != ids_.end();
}

bool KyUnassignmentList::Begin(int32_t nodeId, bool wait)
{
    {
        KyScopedLock held(lock_);
        if (!Listed(nodeId)) {
            ids_.push_back(nodeId);
            return true;
        }
    }
    while (wait) {
        // Sleeps without the lock so that End can get in; the result stays false because another
        // caller did the work.
        KySleepMicroseconds(kRetestMicroseconds);
        KyScopedLock held(lock_);
        if (!Listed(nodeId))
            break;
    }
    return false;
}

void KyUnassignmentList::End(int32_t nodeId)
{
    KyScopedLock held(lock_);
    const auto found = std::find(ids_.begin(), ids_.end(), nodeId);
    if (found != ids_.end())
        ids_.erase(found);
}

bool KyUnassignmentList::Contains(int32_t nodeId) const
{
    KyScopedLock held(lock_);
    return Listed(nodeId);
}
