#include "KyGatedWorkQueueHelper.h"

#include <utility>

#include "surfaceapp/runtime/KyAppLock.h"

KyGatedWorkQueueHelper::KyGatedWorkQueueHelper(KyWorkQueue* queue) : KyWorkQueueHelper(queue) {}

bool KyGatedWorkQueueHelper::PostKeyed(std::function<void()> call, uint32_t key,
                                       const std::shared_ptr<KyGatedWorkQueueHelper>& helper)
{
    if (!call || helper.get() != this)
        return false;
    KyScopedLock held(gate_);
    std::function<void()> wrapped = [call = std::move(call)] { RunUnderAppLock(call); };
    for (Entry& entry : waiting_) {
        if (entry.key == key) {
            entry.call = std::move(wrapped);
            return true;
        }
    }
    waiting_.push_back(Entry{key, std::move(wrapped), false});
    if (PostListed([helper] { helper->RunFront(); }))
        return true;
    // No command will serve it: the key must not wait for ever.
    waiting_.pop_back();
    return false;
}

void KyGatedWorkQueueHelper::RunFront()
{
    KyScopedLock held(gate_);
    // An entry being run further up this stack (the call made the queue run
    // its pending commands) is not run again.
    auto front = waiting_.begin();
    while (front != waiting_.end() && front->running)
        ++front;
    if (front == waiting_.end())
        return;
    front->running = true;
    // Run from a copy of its own: a post of the same key made by the call
    // replaces the entry's call while this one runs.
    std::function<void()> call = std::move(front->call);
    call();
    waiting_.erase(front);
}

std::vector<uint32_t> KyGatedWorkQueueHelper::WaitingKeys() const
{
    KyScopedLock held(gate_);
    std::vector<uint32_t> keys;
    keys.reserve(waiting_.size());
    for (const Entry& entry : waiting_)
        keys.push_back(entry.key);
    return keys;
}
