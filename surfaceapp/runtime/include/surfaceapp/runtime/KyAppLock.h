// The global application lock "QV Remap Lock", under which every call posted
// to the worker queue runs, and KyAutoWorkerCommand, the command that carries
// such a call. The lock is published by whoever owns the application logic
// (the node manager) while it exists; calls that arrive while it is not
// published are dropped without running.
#pragma once

#include <functional>
#include <memory>

#include "platform/KyLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"

// The lock itself (it exists for the whole process).
KyLock& KyGlobalAppLock();
// Publishes the lock (true) or withdraws it (false). Withdrawing waits for
// a call that runs under it.
void KyPublishGlobalAppLock(bool published);
// The published lock, null while none is.
KyLock* KyPublishedAppLock();

// Runs call holding the published lock; drops it when none is published.
// True when it ran.
bool RunUnderAppLock(const std::function<void()>& call);

class KyAutoWorkerCommand : public KyWorkQueue::CCommand {
public:
    using Call = std::function<void()>;
    using Runner = std::function<void(const Call&)>;

    explicit KyAutoWorkerCommand(Call call);
    // Throws std::bad_function_call for an empty call.
    void Execute() override;
    // Replaces the call of the command's next run: from inside its own run,
    // before it posts itself again (to this queue or another), as the last
    // thing it does with the command.
    void SetCall(Call call) { call_ = std::move(call); }

    // Posts runner(call) to the worker queue (well-known queue 0) without
    // waiting; nothing when that queue does not exist.
    static void Post(const Runner& runner, const Call& call);

private:
    Call call_;
};
