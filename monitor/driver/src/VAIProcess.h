// VAIProcess: this process's side of the monitor-control interface: its
// mapping of the shared block, whether it is open, the client slot it
// holds, its callback and its notification thread "VAI Notify".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include "VAISharedBlock.h"
#include "platform/KyThread.h"

class VAIProcess {
public:
    static VAIProcess& Instance();

    int32_t Open(bool withCallbacks);
    int32_t Close();

    // The block while open, else null.
    VAISharedBlock* Block() { return open_.load() ? block_.get() : nullptr; }
    // The slot this process holds, 0 when it holds none.
    int OwnSlot() const { return ownSlot_.load(); }

    // Stores the process's callback; false when another one is stored.
    bool StoreCallback(VAICallback callback);
    VAICallback StoredCallback() const { return callback_.load(); }

    // The state mutex taken by an API call: kVAIOk, kVAINotOpen or
    // kVAIWaitFailed (also, once, after a process died holding it).
    int32_t Lock(VAISharedBlock*& block);
    // Taken without waiting: false when busy or not open.
    bool TryLock(VAISharedBlock*& block);
    void Unlock(VAISharedBlock& block);

    // Attaches the block of the process's current scope without opening the
    // interface (the driver's engine and the tests read it so).
    VAISharedBlock* Attached();

    ~VAIProcess();

private:
    VAIProcess() = default;
    bool AttachCurrentScope();
    int32_t TakeSlot();
    void ReleaseSlot();
    void Notifications();
    void Deliver();

    std::mutex openLock_;
    std::unique_ptr<VAISharedBlock> block_;
    std::atomic<bool> open_{false};
    std::atomic<int> ownSlot_{0};
    int slotFd_ = -1;
    std::atomic<VAICallback> callback_{nullptr};
    std::atomic<bool> stop_{false};
    class Notifier : public KyThread {
    public:
        explicit Notifier(VAIProcess& process) : process_(process) { SetName("VAI Notify"); }
        ~Notifier() override { Join(); }
        void Run() override { process_.Notifications(); }

    private:
        VAIProcess& process_;
    };
    std::unique_ptr<Notifier> notifier_;
};

// The state mutex held for the length of a scope, by an API call.
class VAILocked {
public:
    VAILocked() : code_(VAIProcess::Instance().Lock(block_)) {}
    ~VAILocked()
    {
        if (code_ == kVAIOk)
            VAIProcess::Instance().Unlock(*block_);
    }
    VAILocked(const VAILocked&) = delete;
    VAILocked& operator=(const VAILocked&) = delete;

    explicit operator bool() const { return code_ == kVAIOk; }
    int32_t Code() const { return code_; }
    VAISharedState& State() { return block_->State(); }
    VAIControlArea& Control() { return block_->Control(); }

    // Tells both slots of a change, the other slot first.
    void Notify(VAIChangeType type, int32_t argument, bool writeArgument = true);
    // Notifies one slot only.
    void NotifySlot(int slot, VAIChangeType type, int32_t argument, bool writeArgument = true);
    // The engine only tests these two, never waits on them: no wake.
    void SignalData() { block_->Control().dataChanged.store(1); }
    void SignalRouting() { block_->Control().routingChanged.store(1); }

private:
    VAISharedBlock* block_ = nullptr;
    int32_t code_;
};

// Reads one value of the state into out under the mutex: 4 for a null out.
template <typename Value, typename Read>
int32_t VAIReadLocked(Value* out, Read read)
{
    if (out == nullptr)
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    *out = read(locked.State());
    return kVAIOk;
}

// A change type's notification record; -1 for a type that has none.
int VAINotificationRecordOf(int32_t type);
