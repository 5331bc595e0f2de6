#include "surfaceapp/runtime/KyAppLock.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<KyLock*> g_published{nullptr};

}  // namespace

KyLock& KyGlobalAppLock()
{
    static KyLock lock("QV Remap Lock");
    return lock;
}

void KyPublishGlobalAppLock(bool published)
{
    KyScopedLock held(KyGlobalAppLock());
    g_published.store(published ? &KyGlobalAppLock() : nullptr);
}

KyLock* KyPublishedAppLock()
{
    return g_published.load();
}

bool RunUnderAppLock(const std::function<void()>& call)
{
    KyLock* lock = g_published.load();
    if (lock == nullptr)
        return false;
    KyScopedLock held(*lock);
    // Withdrawn while this thread waited for the lock: dropped.
    if (g_published.load() == nullptr)
        return false;
    call();
    return true;
}

KyAutoWorkerCommand::KyAutoWorkerCommand(Call call) : call_(std::move(call)) {}

void KyAutoWorkerCommand::Execute()
{
    // A copy: the run may replace the call and post the command to another
    // queue, whose thread may run it before this run has returned.
    const Call running = call_;
    running();
}

void KyAutoWorkerCommand::Post(const Runner& runner, const Call& call)
{
    auto command = std::make_shared<KyAutoWorkerCommand>([runner, call] { runner(call); });
    KyWorkQueue::RunOnQueue(command, 0);
}
