/*
 * Holds the process's one connection to the shared monitor block: attaching to it, taking a client
 * slot, locking the state and passing changes to the callback. Open with callbacks takes a slot
 * through a file lock and starts the notification thread; Close stops that thread and gives the
 * slot back. A setter marks a change through VAILocked and sets the slot's event, which wakes
 * Notifications, and Deliver then copies the marks under the mutex and calls back without it.
 * openLock_ orders opening and closing within the process, and the mutex in the block orders
 * access between processes.
 */
#include "VAIProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <utility>

namespace {

constexpr int kSlotWaitMilliseconds = 1000;
constexpr int kNotifyTryMilliseconds = 1;
// The order in which one round of changes reaches the callback.
constexpr int32_t kDeliveryOrder[] = {0, 1, 2, 3, 4, 5, 8, 9, 6, 7, 11};

// Set on the notification thread, whose callback may close the interface.
thread_local bool t_onNotifier = false;

// Gives the absolute wall-clock time that pthread_mutex_timedlock expects. Nanoseconds carry over:
// 999500000 plus 1 ms becomes one second more and 500000.
timespec RealTimeIn(int milliseconds)
{
    timespec at{};
    clock_gettime(CLOCK_REALTIME, &at);
    at.tv_nsec += milliseconds * 1000000L;
    at.tv_sec += at.tv_nsec / 1000000000L;
    at.tv_nsec %= 1000000000L;
    return at;
}

}  // namespace

// Packs the types into rows without a gap: 0 to 9 keep their number, the format change takes row
// 10, and any other gives -1, which callers must test before indexing.
int VAINotificationRecordOf(int32_t type)
{
    if (type >= 0 && type <= 9)
        return type;
    return type == kVAIChangeFormat ? 10 : -1;
}

VAIProcess& VAIProcess::Instance()
{
    static VAIProcess process;
    return process;
}

VAIProcess::~VAIProcess()
{
    Close();
    // A thread left over from a close inside a callback still uses the block, so it has to end
    // before the block goes.
    notifier_.reset();
    block_.reset();
}

// Keeps the block when the scope is still the same, else lets it go and attaches to the new one.
// After a failure no block is held.
bool VAIProcess::AttachCurrentScope()
{
    const std::string scope = VAISharedBlock::CurrentScope();
    if (block_ != nullptr && block_->Scope() == scope)
        return true;
    block_.reset();
    std::string error;
    block_ = VAISharedBlock::Attach(scope, error);
    return block_ != nullptr;
}

VAISharedBlock* VAIProcess::Attached()
{
    std::lock_guard<std::mutex> hold(openLock_);
    // While open, the block stays the one that was opened, even if the scope changes. Only a
    // closed process follows the current scope.
    if (!open_.load() && !AttachCurrentScope())
        return nullptr;
    return block_.get();
}

int32_t VAIProcess::TakeSlot()
{
    // -1 marks a file not opened yet, so the clean-up below closes only what was opened.
    int fds[kVAIClientSlots] = {-1, -1};
    for (int slot = 0; slot < kVAIClientSlots; ++slot) {
        // A scope's slot files lie beside its load lock.
        fds[slot] = open(block_->SlotFile(slot).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fds[slot] < 0) {
            for (const int fd : fds) {
                if (fd >= 0)
                    close(fd);
            }
            return kVAISlotUnavailable;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSlotWaitMilliseconds);
    int got = -1;
    int failure = 0;
    while (got < 0) {
        for (int slot = 0; slot < kVAIClientSlots && got < 0; ++slot) {
            // The lock belongs to the open file, so the system frees the slot when its process
            // ends, even by a crash. Slot 0 is tried first.
            if (flock(fds[slot], LOCK_EX | LOCK_NB) == 0)
                got = slot;
            else if (errno != EWOULDBLOCK)
                failure = errno;
        }
        // Tested after a full pass, so both slots are tried at least once. A real error ends the
        // wait early, while taken slots are tried again every 5 ms for about a second.
        if (got >= 0 || failure != 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        usleep(5000);
    }
    for (int slot = 0; slot < kVAIClientSlots; ++slot) {
        if (slot != got)
            close(fds[slot]);
    }
    if (got < 0)
        return failure != 0 ? kVAIWaitFailed : kVAISlotsTaken;
    slotFd_ = fds[got];
    ownSlot_.store(got);
    return kVAIOk;
}

// Closing the file drops its lock. Without a slot OwnSlot gives 0, so this number alone does not
// prove that a slot is held.
void VAIProcess::ReleaseSlot()
{
    if (slotFd_ >= 0)
        close(slotFd_);
    slotFd_ = -1;
    ownSlot_.store(0);
}

int32_t VAIProcess::Open(bool withCallbacks)
{
    std::lock_guard<std::mutex> hold(openLock_);
    // Opened without callbacks before (as the driver's master role opens
    // it in the monitor controller), an open with callbacks adds them.
    const bool wasOpen = open_.load();
    // Nothing is left to do when it is open and either no callbacks are asked for or the thread
    // already exists.
    if (wasOpen && (!withCallbacks || notifier_ != nullptr))
        return kVAIOk;
    if (!wasOpen) {
        // Joins a thread left by a close inside a callback before AttachCurrentScope may replace
        // the block it uses.
        notifier_.reset();
        if (!AttachCurrentScope())
            return kVAIOpenFailed;
    }
    if (withCallbacks) {
        const int32_t taken = TakeSlot();
        if (taken != kVAIOk)
            return taken;
    }
    if (!withCallbacks) {
        open_.store(true);
        return kVAIOk;
    }
    // Must come before the start, or a stop left from an earlier close would end the new thread at
    // once.
    stop_.store(false);
    notifier_ = std::make_unique<Notifier>(*this);
    notifier_->Start();
    // Without its thread the slot is of no use and goes back. A process that was already open
    // without callbacks stays open that way.
    if (!notifier_->IsRunning()) {
        notifier_.reset();
        ReleaseSlot();
        return kVAIOpenFailed;
    }
    open_.store(true);
    return kVAIOk;
}

int32_t VAIProcess::Close()
{
    std::unique_lock<std::mutex> hold(openLock_);
    // The exchange makes a second close do nothing and still succeed.
    if (!open_.exchange(false))
        return kVAIOk;
    if (notifier_ != nullptr) {
        // Set before the event, so the woken thread finds it and ends instead of waiting again.
        stop_.store(true);
        VAISetEvent(block_->Control().notify[ownSlot_.load()]);
        // A callback that closes leaves its thread to end after it; the
        // next open or the process's end joins it.
        if (!t_onNotifier)
            notifier_.reset();
    }
    ReleaseSlot();
    return kVAIOk;
}

bool VAIProcess::StoreCallback(VAICallback callback)
{
    VAICallback stored = nullptr;
    // Succeeds only while none is stored. Otherwise stored receives the present callback, and
    // giving the same one again counts as success.
    if (callback_.compare_exchange_strong(stored, callback))
        return true;
    return stored == callback;
}

int32_t VAIProcess::Lock(VAISharedBlock*& block)
{
    block = Block();
    if (block == nullptr)
        return kVAINotOpen;
    const int result = pthread_mutex_lock(&block->Control().mutex);
    if (result == 0)
        return kVAIOk;
    if (result == EOWNERDEAD) {
        // Its owner died inside a change: the state is taken as it is.
        pthread_mutex_consistent(&block->Control().mutex);
        pthread_mutex_unlock(&block->Control().mutex);
    }
    return kVAIWaitFailed;
}

// Leaves block null when there is none, and set when the mutex is merely busy; RefreshRouting
// tells the two apart by it. After an owner's death it repairs the mutex and keeps the lock.
bool VAIProcess::TryLock(VAISharedBlock*& block)
{
    block = Block();
    if (block == nullptr)
        return false;
    const int result = pthread_mutex_trylock(&block->Control().mutex);
    if (result == EOWNERDEAD)
        pthread_mutex_consistent(&block->Control().mutex);
    return result == 0 || result == EOWNERDEAD;
}

void VAIProcess::Unlock(VAISharedBlock& block)
{
    pthread_mutex_unlock(&block.Control().mutex);
}

void VAIProcess::Notifications()
{
    t_onNotifier = true;
    std::atomic<uint32_t>& event = block_->Control().notify[ownSlot_.load()];
    while (!stop_.load()) {
        VAIWaitEvent(event, -1);
        if (stop_.load())
            break;
        // Cleared before delivering, so a change made meanwhile sets the event again and gets its
        // own round.
        if (VAITestAndClearEvent(event))
            Deliver();
    }
}

void VAIProcess::Deliver()
{
    pthread_mutex_t& mutex = block_->Control().mutex;
    // Tried a millisecond at a time until it is got, so that no change
    // waits for a later one to be told.
    for (;;) {
        // Lets Close join the thread even while another process holds the mutex.
        if (stop_.load())
            return;
        const timespec at = RealTimeIn(kNotifyTryMilliseconds);
        const int result = pthread_mutex_timedlock(&mutex, &at);
        if (result == 0)
            break;
        if (result == EOWNERDEAD) {
            pthread_mutex_consistent(&mutex);
            break;
        }
    }
    // Copies of the marks, so that the callback runs without the mutex and may itself call
    // functions that take it.
    struct Change {
        bool changed = false;
        bool registered = false;
        int32_t argument = 0;
    } changes[kVAINotificationRecords];
    const int slot = ownSlot_.load();
    VAISharedState& state = block_->State();
    for (int record = 0; record < kVAINotificationRecords; ++record) {
        VAINotificationEntry& entry = state.notifications[record][slot];
        if (entry.changed == 0)
            continue;
        // Changes of one type made before this round merge into a single call with the last
        // argument written.
        changes[record] = {true, entry.registered != 0, entry.argument};
        entry.changed = 0;
    }
    pthread_mutex_unlock(&mutex);
    const VAICallback callback = callback_.load();
    if (callback == nullptr)
        return;
    for (const int32_t type : kDeliveryOrder) {
        const Change& change = changes[VAINotificationRecordOf(type)];
        // A change whose type was unregistered in the meantime is dropped. The type goes in the
        // low half and the argument in the high half: type 1 with argument 2 gives
        // 0x0000000200000001.
        if (change.changed && change.registered)
            callback(static_cast<uint64_t>(static_cast<uint32_t>(type)) |
                     (static_cast<uint64_t>(static_cast<uint32_t>(change.argument)) << 32));
    }
}

// Call with the state locked. A slot not registered for the type is neither marked nor woken, and
// without writeArgument the entry keeps its earlier argument.
void VAILocked::NotifySlot(int slot, VAIChangeType type, int32_t argument, bool writeArgument)
{
    const int record = VAINotificationRecordOf(type);
    if (record < 0 || slot < 0 || slot >= kVAIClientSlots)
        return;
    VAINotificationEntry& entry = block_->State().notifications[record][slot];
    if (entry.registered == 0)
        return;
    entry.changed = 1;
    if (writeArgument)
        entry.argument = argument;
    VAISetEvent(block_->Control().notify[slot]);
}

// Marks both slots, the other one first: with own slot 1 that is 0, then 1. The caller's own
// callback therefore hears of its own changes too.
void VAILocked::Notify(VAIChangeType type, int32_t argument, bool writeArgument)
{
    const int own = VAIProcess::Instance().OwnSlot();
    NotifySlot(own == 0 ? 1 : 0, type, argument, writeArgument);
    NotifySlot(own, type, argument, writeArgument);
}
