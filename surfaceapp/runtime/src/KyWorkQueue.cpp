/*
 * Runs posted commands in order on the thread that calls ProcessCommands, and lets other threads
 * wait for or cancel them by number. A post numbers the command and appends it under the queue's
 * lock, then wakes the owner, which drains the list and runs the bodies with that lock released. A
 * command counts its outstanding posts, possibly on several queues; its done event is set when the
 * last has been run or dropped, or when it is cancelled while pending. A closed queue refuses
 * posts but still runs what is pending; a stopped one runs nothing more.
 */
#include "surfaceapp/runtime/KyWorkQueue.h"

#include <array>
#include <atomic>
#include <utility>

#include "platform/KyProcess.h"

namespace {

// The stop command: runs nothing; the queue stops once it has run.
class KillCommand : public KyWorkQueue::CCommand {
public:
    KillCommand() : CCommand(true) {}
    void Execute() override {}
};

std::array<std::atomic<KyWorkQueue*>, 2> g_wellKnown{};

thread_local KyWorkQueue::CCommand* t_currentCommand = nullptr;

// Puts the calling thread's current-command slot back when Execute leaves,
// also by an exception.
class CurrentCommandSlot {
public:
    explicit CurrentCommandSlot(KyWorkQueue::CCommand* command) { t_currentCommand = command; }
    ~CurrentCommandSlot() { t_currentCommand = nullptr; }
    CurrentCommandSlot(const CurrentCommandSlot&) = delete;
    CurrentCommandSlot& operator=(const CurrentCommandSlot&) = delete;
};

}  // namespace

KyWorkQueue::CCommand::CCommand(bool kill)
    : kill_(kill), doneEvent_(std::make_shared<KyEvent>(0, 0, "CCommand done event"))
{}

KyWorkQueue::CCommand::~CCommand() = default;

bool KyWorkQueue::CCommand::IsCancelled() const
{
    return cancelled_.load();
}

void KyWorkQueue::CCommand::Cancel()
{
    cancelled_.store(true);
}

int32_t KyWorkQueue::CCommand::GetSequence() const
{
    return sequence_.load();
}

void KyWorkQueue::CCommand::SetOnQueued(std::function<void(int32_t)> callback)
{
    onQueued_ = std::move(callback);
}

void KyWorkQueue::CCommand::SetOnDone(std::function<void(int32_t)> callback)
{
    onDone_ = std::move(callback);
}

std::shared_ptr<KyEvent> KyWorkQueue::CCommand::DoneEvent() const
{
    KyScopedLock held(doneLock_);
    return doneEvent_;
}

// Takes the event out under the lock, so it is set once at most. From then on DoneEvent returns
// null, which WaitForEvent reports as kNoDoneEvent.
void KyWorkQueue::CCommand::SignalDone()
{
    std::shared_ptr<KyEvent> event;
    {
        KyScopedLock held(doneLock_);
        event = std::move(doneEvent_);
        doneEvent_.reset();
    }
    if (event)
        event->Set();
}

KyWorkQueue::KyWorkQueue(std::string name, WakeFunction wake, int32_t wakeMode)
    : name_(std::move(name)), wake_(std::move(wake)), wakeMode_(wakeMode), semaphore_(0, 0x7FFFFFFF), lock_(name_)
{}

KyWorkQueue::~KyWorkQueue()
{
    KyScopedLock held(lock_);
    DropPendingLocked();
}

int32_t KyWorkQueue::PostCommand(CommandPtr& command, int32_t* seq, bool last)
{
    int32_t number = -1;
    if (command) {
        KyScopedLock held(lock_);
        if (!accepting_) {
            command.reset();
        } else {
            // A command may be posted again before its turn ends: two posts make the count 2, and
            // only the second turn to end sets the done event.
            ++command->postCount_;
            // Closed in the same lock hold as the append below, so nothing can be queued behind a
            // stop command.
            accepting_ = !last;
            number = static_cast<int32_t>(nextSequence_ & kLargestSequence);
            nextSequence_ = (nextSequence_ + 1) & kLargestSequence;
            // Called under the lock and before the append, so the callback has the number before
            // the command can run and reach onDone_.
            if (command->onQueued_)
                command->onQueued_(number);
            // A command keeps only the number of its latest post; an earlier number is not found
            // any more.
            command->sequence_.store(number);
            pending_.push_back(command);
            if (wakeMode_ == kWakeByFunction) {
                if (wake_)
                    wake_(this);
            } else if (wakeMode_ == kWakeBySemaphore) {
                semaphore_.Post();
            }
        }
    }
    if (seq != nullptr)
        *seq = number;
    // A refused post is no error status: the caller learns of it from the number -1.
    return kOk;
}

int32_t KyWorkQueue::PostCommand(const CommandPtr& command, bool last)
{
    CommandPtr copy = command;
    return PostCommand(copy, nullptr, last);
}

int32_t KyWorkQueue::PostCommand(CCommand& command, bool last)
{
    // Needs a command owned by a shared_ptr; otherwise the pointer is empty and nothing is posted.
    CommandPtr own = command.weak_from_this().lock();
    return PostCommand(own, nullptr, last);
}

int32_t KyWorkQueue::ProcessCommands()
{
    {
        KyScopedLock held(lock_);
        if (stopped_)
            return kStopped;
    }
    uint32_t none = 0;
    ownerThreadId_.compare_exchange_strong(none, KyGetCurrentThreadId());
    // Waits and commands need not pair up: with three posts pending, this turn runs all three, and
    // the next two waits return at once to an empty list.
    if (wakeMode_ == kWakeBySemaphore)
        semaphore_.Wait(-1);
    return Drain();
}

int32_t KyWorkQueue::Drain()
{
    for (;;) {
        CommandPtr command;
        {
            KyScopedLock held(lock_);
            if (stopped_ || pending_.empty())
                return stopped_ ? kStopped : kOk;
            command = std::move(pending_.front());
            pending_.pop_front();
            // Off the list but not done: kept here so that waits and cancels by number still find
            // it.
            current_ = command;
        }
        // A cancelled command skips its body and onDone_ but is still counted off below, and a
        // cancelled stop command still stops the queue.
        if (!command->IsCancelled()) {
            {
                CurrentCommandSlot slot(command.get());
                command->Execute();
            }
            if (command->onDone_)
                command->onDone_(command->GetSequence());
        }
        KyScopedLock held(lock_);
        // The count is atomic because the command may also be pending on another queue, which
        // changes it under a different lock.
        if (command->postCount_.fetch_sub(1) <= 1)
            command->SignalDone();
        if (command->IsKill())
            stopped_ = true;
        // A nested Drain, started by a Stop in the body, may already have replaced current_.
        if (current_ == command)
            current_.reset();
    }
}

// stopSeq receives the number of the stop command, or -1 when none was queued: the queue was
// already closed, or the owner drained it from its own stack.
int32_t KyWorkQueue::Stop(bool discardPending, bool wait, int32_t* stopSeq)
{
    int32_t number = -1;
    bool drained = false;
    {
        KyScopedLock held(lock_);
        if (discardPending)
            DropPendingLocked();
        // The owner cannot wait for a stop command that it would have to run itself.
        if (wait && IsOwnerThread()) {
            // From the owner's own stack: run what is pending now, without
            // a stop command (the queue ends closed, not stopped).
            accepting_ = false;
            drained = true;
        }
    }
    if (drained) {
        Drain();
    } else {
        CommandPtr kill = std::make_shared<KillCommand>();
        PostCommand(kill, &number, true);
        if (wait && number >= 0)
            WaitForCommand(number);
    }
    if (!discardPending && wait) {
        KyScopedLock held(lock_);
        DropPendingLocked();
    }
    if (stopSeq != nullptr)
        *stopSeq = number;
    return kOk;
}

int32_t KyWorkQueue::Stop(bool discardPending, bool wait)
{
    return Stop(discardPending, wait, nullptr);
}

KyWorkQueue::Found KyWorkQueue::FindLocked(int32_t seq, CommandPtr& command) const
{
    for (const CommandPtr& candidate : pending_) {
        if (candidate->GetSequence() == seq) {
            command = candidate;
            return Found::Pending;
        }
    }
    if (current_ && current_->GetSequence() == seq) {
        command = current_;
        return Found::Running;
    }
    return Found::None;
}

// Counts each dropped post off like a finished one, so that waiters wake, but does not call
// onDone_. A running command posted again has count 2: the drop makes it 1 and sets nothing, and
// the end of the run sets the event.
void KyWorkQueue::DropPendingLocked()
{
    std::deque<CommandPtr> dropped;
    dropped.swap(pending_);
    for (const CommandPtr& command : dropped) {
        if (command->postCount_.fetch_sub(1) <= 1)
            command->SignalDone();
    }
}

int32_t KyWorkQueue::WaitForEvent(const std::shared_ptr<KyEvent>& event)
{
    if (!event)
        return kNoDoneEvent;
    event->Wait(-1);
    return kOk;
}

int32_t KyWorkQueue::WaitForCommand(int32_t seq)
{
    std::shared_ptr<KyEvent> event;
    {
        KyScopedLock held(lock_);
        CommandPtr command;
        if (FindLocked(seq, command) == Found::None)
            return kOk;
        // Fetched under the lock but waited for without it, as Drain needs the lock to set the
        // event. A command must not wait for its own number: the event is set only after it
        // returns.
        event = command->DoneEvent();
    }
    return WaitForEvent(event);
}

int32_t KyWorkQueue::CancelCommand(int32_t seq, bool wait)
{
    std::shared_ptr<KyEvent> event;
    {
        KyScopedLock held(lock_);
        CommandPtr command;
        const Found found = FindLocked(seq, command);
        if (found == Found::None)
            return kNoSuchCommand;
        // The command stays in the list, flagged, until Drain passes over it; its waiters are
        // released now.
        if (found == Found::Pending)
            command->SignalDone();
        command->Cancel();
        // Only a running command is waited for; its body is not interrupted and has to look at
        // IsCancelled itself.
        if (!wait || found != Found::Running)
            return kOk;
        event = command->DoneEvent();
    }
    return WaitForEvent(event);
}

uint32_t KyWorkQueue::GetOwnerThreadId() const
{
    return ownerThreadId_.load();
}

void KyWorkQueue::SetOwnerThreadId(uint32_t threadId)
{
    ownerThreadId_.store(threadId);
}

bool KyWorkQueue::IsOwnerThread() const
{
    return ownerThreadId_.load() == KyGetCurrentThreadId();
}

bool KyWorkQueue::IsStopped() const
{
    KyScopedLock held(lock_);
    return stopped_;
}

bool KyWorkQueue::IsAccepting() const
{
    KyScopedLock held(lock_);
    return accepting_;
}

size_t KyWorkQueue::PendingCount() const
{
    KyScopedLock held(lock_);
    return pending_.size();
}

void KyWorkQueue::StopNow()
{
    {
        KyScopedLock held(lock_);
        accepting_ = false;
        stopped_ = true;
        DropPendingLocked();
    }
    // The owner may be asleep with nothing pending; the extra count wakes it to see stopped_.
    if (wakeMode_ == kWakeBySemaphore)
        semaphore_.Post();
}

void KyWorkQueue::SetNextSequence(uint32_t next)
{
    KyScopedLock held(lock_);
    nextSequence_ = next & kLargestSequence;
}

void KyWorkQueue::SetQueue(int32_t index, KyWorkQueue* queue)
{
    if (index == 0 || index == 1)
        g_wellKnown[index].store(queue);
}

KyWorkQueue* KyWorkQueue::GetQueue(int32_t index)
{
    return index == 0 || index == 1 ? g_wellKnown[index].load() : nullptr;
}

// Index 2 selects the queue passed in; 0 and 1 ignore it, and other values give null.
KyWorkQueue* KyWorkQueue::Resolve(int32_t index, KyWorkQueue* queue)
{
    if (index == 2)
        return queue;
    return GetQueue(index);
}

void KyWorkQueue::RunOnQueue(const CommandPtr& command, int32_t index, KyWorkQueue* queue)
{
    PostToQueue(command, nullptr, index, queue);
}

void KyWorkQueue::PostToQueue(const CommandPtr& command, int32_t* seq, int32_t index, KyWorkQueue* queue)
{
    if (seq != nullptr)
        *seq = -1;
    KyWorkQueue* target = Resolve(index, queue);
    if (target == nullptr || !command)
        return;
    // The overload resets the pointer it is given when the queue is closed; the caller's must stay
    // as it is.
    CommandPtr copy = command;
    target->PostCommand(copy, seq, false);
}

KyWorkQueue::CCommand* KyWorkQueue::CurrentCommand()
{
    return t_currentCommand;
}

void KyWorkQueue::ClearCurrentCommandSlot()
{
    t_currentCommand = nullptr;
}
