// KyWorkQueue: a first-in, first-out queue of commands that one owner thread
// runs in the order of their posts, with waiting, cancelling and stopping;
// KyWorkQueue::CCommand, its unit of work; and the table of the two
// well-known queues (0: the worker thread, 1: the user-interface thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/KyEvent.h"
#include "platform/KyLock.h"
#include "platform/KySemaphore.h"

class KyWorkQueue {
public:
    // Status codes of the queue operations.
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kNoSuchCommand = 2;
    static constexpr int32_t kNoDoneEvent = 4;
    static constexpr int32_t kStopped = 6;
    // Wake modes: call the wake function, or release the semaphore, after
    // each post; any other value wakes nobody.
    static constexpr int32_t kWakeByFunction = 0;
    static constexpr int32_t kWakeBySemaphore = 1;
    // Sequence numbers run 0 .. kLargestSequence and then start at 0 again.
    static constexpr int32_t kLargestSequence = 0x7FFFFFFF;

    class CCommand : public std::enable_shared_from_this<CCommand> {
    public:
        explicit CCommand(bool kill = false);
        virtual ~CCommand();
        CCommand(const CCommand&) = delete;
        CCommand& operator=(const CCommand&) = delete;

        virtual void Execute() = 0;
        virtual bool IsCancelled() const;
        // Marks the command so that it is skipped when its turn comes.
        virtual void Cancel();

        bool IsKill() const { return kill_; }
        // The number the queue gave it at its last post; -1 before.
        int32_t GetSequence() const;
        // Called with the sequence number under the queue's lock as the
        // command is posted / after it has run.
        void SetOnQueued(std::function<void(int32_t)> callback);
        void SetOnDone(std::function<void(int32_t)> callback);

    private:
        friend class KyWorkQueue;
        // Signals the done event and lets it go.
        void SignalDone();

        // The done event, null once signalled.
        std::shared_ptr<KyEvent> DoneEvent() const;

        const bool kill_;
        std::atomic<bool> cancelled_{false};
        // Written under the lock of the queue the command is posted to.
        std::atomic<int32_t> sequence_{-1};
        // Posts not yet run to their end, in whichever queue: a command may
        // post itself to another queue while it runs there, and is done
        // when its last run ends.
        std::atomic<int32_t> postCount_{0};
        // A leaf: taken inside a queue's lock.
        mutable KyLock doneLock_{"CCommand done"};
        std::shared_ptr<KyEvent> doneEvent_ KY_GUARDED_BY(doneLock_);
        std::function<void(int32_t)> onQueued_;
        std::function<void(int32_t)> onDone_;
    };
    using CommandPtr = std::shared_ptr<CCommand>;
    using WakeFunction = std::function<void(KyWorkQueue*)>;

    KyWorkQueue(std::string name, WakeFunction wake, int32_t wakeMode);
    // Drops what is still pending without running it; its waiters return.
    virtual ~KyWorkQueue();
    KyWorkQueue(const KyWorkQueue&) = delete;
    KyWorkQueue& operator=(const KyWorkQueue&) = delete;

    // Posts the command; seq gets its number, or -1 (and the caller's
    // pointer is emptied) when the queue no longer accepts posts. After a
    // post with last set the queue accepts no more. Returns 0.
    int32_t PostCommand(CommandPtr& command, int32_t* seq, bool last);
    int32_t PostCommand(const CommandPtr& command, bool last);
    int32_t PostCommand(CCommand& command, bool last);

    // Runs every command pending now, and those posted meanwhile, on the
    // calling thread (the owner). 6 when the queue has stopped, else 0.
    int32_t ProcessCommands();

    // Stops the queue; see the source for the cases. stopSeq gets the stop
    // command's number, or -1 when none was posted. Every command dropped
    // here has its done event signalled, so that no waiter is left behind.
    virtual int32_t Stop(bool discardPending, bool wait, int32_t* stopSeq);
    int32_t Stop(bool discardPending, bool wait);

    // Waits without a limit until the command with that number has finished;
    // 0 at once for an unknown number, 4 when the command has no done event.
    int32_t WaitForCommand(int32_t seq);
    // Marks the command cancelled; a pending one is skipped and its waiters
    // return at once. With wait, waits for the run of a running one.
    // 2 when no command with that number is pending or running.
    int32_t CancelCommand(int32_t seq, bool wait);

    uint32_t GetOwnerThreadId() const;
    void SetOwnerThreadId(uint32_t threadId);
    // True when the calling thread owns the queue.
    bool IsOwnerThread() const;
    const std::string& GetName() const { return name_; }
    bool IsStopped() const;
    bool IsAccepting() const;
    size_t PendingCount() const;

    // The well-known queues 0 and 1; other indices are ignored / empty.
    static void SetQueue(int32_t index, KyWorkQueue* queue);
    static KyWorkQueue* GetQueue(int32_t index);
    // The queue an index names for the posting helpers: 0 and 1 the
    // well-known queues, 2 the queue given, anything else none.
    static KyWorkQueue* Resolve(int32_t index, KyWorkQueue* queue);
    // Post to the queue an index names; nothing when it names none or the
    // command pointer is empty. Never the last post.
    static void RunOnQueue(const CommandPtr& command, int32_t index, KyWorkQueue* queue = nullptr);
    static void PostToQueue(const CommandPtr& command, int32_t* seq, int32_t index, KyWorkQueue* queue = nullptr);

    // The command whose Execute runs on the calling thread; null outside one.
    static CCommand* CurrentCommand();
    static void ClearCurrentCommandSlot();

protected:
    // Marks the queue stopped at once, dropping what is pending (their
    // waiters return), and wakes the owner: for a queue that no stop
    // command can reach any more (closed by its owner's own Stop).
    void StopNow();
    // The number the next accepted post gets (tests start near the wrap).
    void SetNextSequence(uint32_t next);

private:
    enum class Found { None, Pending, Running };
    // The loop of ProcessCommands, without waiting for a wake-up.
    int32_t Drain();
    Found FindLocked(int32_t seq, CommandPtr& command) const KY_REQUIRES(lock_);
    // Lets go of every pending command, signalling its done event.
    void DropPendingLocked() KY_REQUIRES(lock_);
    int32_t WaitForEvent(const std::shared_ptr<KyEvent>& event);

    const std::string name_;
    const WakeFunction wake_;
    const int32_t wakeMode_;
    KySemaphore semaphore_;
    mutable KyLock lock_;
    bool accepting_ KY_GUARDED_BY(lock_) = true;
    bool stopped_ KY_GUARDED_BY(lock_) = false;
    uint32_t nextSequence_ KY_GUARDED_BY(lock_) = 0;
    std::deque<CommandPtr> pending_ KY_GUARDED_BY(lock_);
    CommandPtr current_ KY_GUARDED_BY(lock_);
    std::atomic<uint32_t> ownerThreadId_{0};
};
