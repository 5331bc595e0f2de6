#include "framework/SendSet.h"

#include "framework/SendManager.h"

namespace KyDOF {
namespace {

thread_local int t_openSets = 0;

}  // namespace

SendSet::SendSet()
{
    ++t_openSets;
}

SendSet::~SendSet()
{
    if (--t_openSets != 0)
        return;
    // Without a manager no connection queues for one.
    if (SendManager* manager = SendManager::Peek())
        manager->FlushQueuedNow();
}

}  // namespace KyDOF
