/*
 * Posts calls to a queue and remembers the numbers of its own commands, so that they can be
 * cancelled together. A number enters the shared Kept record under the queue's lock as the command
 * is queued and leaves it once the body has run; a separate count covers the bodies running now.
 * CancelAll, which the destructor also calls, cancels the remembered numbers and can wait for that
 * count to reach zero.
 */
#include "surfaceapp/runtime/KyWorkQueueHelper.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/KyLock.h"
#include "surfaceapp/runtime/KyAppLock.h"

// Taken under the queue's lock (the on-queued callback) and alone; nothing
// is taken under it.
struct KyWorkQueueHelper::Kept {
    KyLock lock{"KyWorkQueueHelper"};
    std::set<int32_t> sequences KY_GUARDED_BY(lock);
    // The bodies running now. A cancel without waiting forgets the numbers,
    // so a later cancel that waits learns from this count whether one still
    // runs. Taken alone; nothing is taken under it.
    std::mutex runningMutex;
    std::condition_variable runningDone;
    int running = 0;
};

// Counts a body as running for its whole run, also when it throws.
class KyWorkQueueHelper::Running {
public:
    explicit Running(std::shared_ptr<Kept> kept) : kept_(std::move(kept))
    {
        if (kept_) {
            std::lock_guard<std::mutex> held(kept_->runningMutex);
            ++kept_->running;
        }
    }
    ~Running()
    {
        if (!kept_)
            return;
        {
            std::lock_guard<std::mutex> held(kept_->runningMutex);
            --kept_->running;
        }
        kept_->runningDone.notify_all();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    std::shared_ptr<Kept> kept_;
};

KyWorkQueueHelper::KyWorkQueueHelper(KyWorkQueue* queue)
    : queue_(queue != nullptr ? queue : KyWorkQueue::GetQueue(0)), kept_(std::make_shared<Kept>())
{}

KyWorkQueueHelper::~KyWorkQueueHelper()
{
    CancelAll(false);
}

bool KyWorkQueueHelper::IsQueueThread() const
{
    return queue_ != nullptr && queue_->IsOwnerThread();
}

bool KyWorkQueueHelper::Post(std::function<void()> call)
{
    if (!call)
        return false;
    return PostListed([call = std::move(call)] { RunUnderAppLock(call); });
}

bool KyWorkQueueHelper::PostListed(std::function<void()> body, int32_t* seqOut)
{
    if (seqOut != nullptr)
        *seqOut = -1;
    if (queue_ == nullptr || !body)
        return false;
    // Weak, as a command may outlast the helper: its callbacks then find no record and do nothing.
    std::weak_ptr<Kept> weak = kept_;
    KyWorkQueue::CommandPtr command = std::make_shared<KyAutoWorkerCommand>([weak, body = std::move(body)] {
        // Holds the record for the whole run, so the count and its condition variable outlive a
        // helper destroyed meanwhile.
        const Running running(weak.lock());
        body();
    });
    command->SetOnQueued([weak](int32_t seq) {
        if (auto kept = weak.lock()) {
            KyScopedLock held(kept->lock);
            kept->sequences.insert(seq);
        }
    });
    command->SetOnDone([weak](int32_t seq) {
        if (auto kept = weak.lock()) {
            KyScopedLock held(kept->lock);
            kept->sequences.erase(seq);
        }
    });
    int32_t seq = -1;
    queue_->PostCommand(command, &seq, false);
    if (seqOut != nullptr)
        *seqOut = seq;
    return seq >= 0;
}

void KyWorkQueueHelper::CancelAll(bool wait)
{
    if (queue_ == nullptr)
        return;
    std::vector<int32_t> sequences;
    {
        // Copied and cleared first, with this lock let go before CancelCommand: that takes the
        // queue's lock, under which the on-queued callback takes this one, and the reverse order
        // could deadlock.
        KyScopedLock held(kept_->lock);
        sequences.assign(kept_->sequences.begin(), kept_->sequences.end());
        kept_->sequences.clear();
    }
    // On the queue's own thread a body would wait for itself to end.
    const bool mayWait = wait && !queue_->IsOwnerThread();
    for (int32_t seq : sequences)
        queue_->CancelCommand(seq, mayWait);
    if (mayWait) {
        std::unique_lock<std::mutex> held(kept_->runningMutex);
        kept_->runningDone.wait(held, [this] { return kept_->running == 0; });
    }
}

size_t KyWorkQueueHelper::PendingCount() const
{
    KyScopedLock held(kept_->lock);
    // A command is listed until its body has returned. CancelAll empties the list at once, even
    // while the cancelled commands still sit in the queue.
    return kept_->sequences.size();
}
