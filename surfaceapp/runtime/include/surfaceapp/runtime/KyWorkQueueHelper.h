// KyWorkQueueHelper: posts calls to one work queue, each to run there under
// the global application lock, and keeps the numbers of those not yet run,
// so that its owner can cancel them all at once (a section that is disabled,
// a section or node that goes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "surfaceapp/runtime/KyWorkQueue.h"

class KyWorkQueueHelper {
public:
    // Bound to the queue given (the worker queue, well-known queue 0, when
    // null is given and it exists; no queue otherwise).
    explicit KyWorkQueueHelper(KyWorkQueue* queue = nullptr);
    // Cancels what it posted and has not run (CancelAll(false)).
    virtual ~KyWorkQueueHelper();
    KyWorkQueueHelper(const KyWorkQueueHelper&) = delete;
    KyWorkQueueHelper& operator=(const KyWorkQueueHelper&) = delete;

    KyWorkQueue* GetQueue() const { return queue_; }
    // True on the queue's owner thread.
    bool IsQueueThread() const;

    // Posts call to run on the queue under the global application lock
    // (dropped there when no lock is published). False when there is no
    // queue or it took no more posts.
    bool Post(std::function<void()> call);

    // Cancels every posted command that has not run; with wait, also waits
    // for one that runs now on another thread (never on the queue's own
    // thread, where it is the caller), also one whose number an earlier
    // cancel without waiting forgot. Forgets them all.
    void CancelAll(bool wait);
    // The number of posted commands not yet run (nor cancelled).
    size_t PendingCount() const;

protected:
    // Posts a command that runs body as it is (no application lock), listed
    // like those of Post, so that CancelAll reaches it. False when there is
    // no queue or it took no more posts. seq, when given, gets the
    // command's number (-1 when refused), for the queue's WaitForCommand.
    bool PostListed(std::function<void()> body, int32_t* seq = nullptr);

private:
    struct Kept;
    class Running;
    KyWorkQueue* const queue_;
    // Shared with the callbacks of the posted commands, which may outlive
    // the helper.
    std::shared_ptr<Kept> kept_;
};
