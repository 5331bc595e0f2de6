#include "protocol/core/KyGroupLock.h"

#include <utility>
#include <vector>

KyLock& KyGroupLock()
{
    static KyLock* const lock = new KyLock("KyGroups");
    return *lock;
}

namespace {

// Per thread: how deep the group guards nest, and the sends and events that
// wait for the outermost guard to let the lock go.
thread_local int t_depth = 0;
thread_local std::vector<std::function<void()>> t_after;

}  // namespace

KyGroupCall::KyGroupCall() : lock_(KyGroupLock())
{
    ++t_depth;
}

KyGroupCall::~KyGroupCall()
{
    lock_.Release();
    if (--t_depth != 0)
        return;
    // An action may itself hold a guard and queue more: run until none is left.
    while (!t_after.empty()) {
        std::vector<std::function<void()>> actions;
        actions.swap(t_after);
        for (std::function<void()>& action : actions)
            action();
    }
}

void KyGroupCall::After(std::function<void()> action)
{
    if (t_depth == 0)
        action();
    else
        t_after.push_back(std::move(action));
}
