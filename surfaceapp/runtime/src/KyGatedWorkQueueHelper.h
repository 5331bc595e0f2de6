// KyGatedWorkQueueHelper: a work-queue helper that keeps at most one call
// waiting per key, so that a fast stream of posts for one key collapses to
// its latest call; waiting keys are served in the order they began to wait.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "platform/KyLock.h"
#include "surfaceapp/runtime/KyWorkQueueHelper.h"

class KyGatedWorkQueueHelper : public KyWorkQueueHelper {
public:
    explicit KyGatedWorkQueueHelper(KyWorkQueue* queue = nullptr);

    // From any thread: call, to run on the queue under the global application
    // lock (dropped there when none is published), becomes the waiting call of
    // key. A key already waiting only has its call replaced; a new key is
    // appended and one command is posted, listed with the helper so that
    // CancelAll reaches it. helper is the shared pointer that owns this
    // helper; each command holds it. False, with nothing kept, for an empty
    // call, a helper pointer to another object or a queue that took no post.
    bool PostKeyed(std::function<void()> call, uint32_t key, const std::shared_ptr<KyGatedWorkQueueHelper>& helper);

    // The body of every command PostKeyed posts: runs the oldest waiting call
    // holding the gate lock, then removes its entry, so that a post of the
    // same key made by the call itself is dropped with it. Nothing when no
    // call waits.
    void RunFront();

    // The waiting keys, oldest first.
    std::vector<uint32_t> WaitingKeys() const;

private:
    struct Entry {
        uint32_t key;
        std::function<void()> call;
        bool running;
    };

    // Taken before the global application lock, which the calls take under
    // it; under it also the queue's lock and the base's, by a post.
    mutable KyLock gate_{"KyGatedWorkQueueHelper"};
    std::list<Entry> waiting_ KY_GUARDED_BY(gate_);
};
