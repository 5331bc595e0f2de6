/*
 * Runs a call on the user-interface thread provided its target still exists: at once when already
 * there, otherwise through the main queue. A true result means the call was dealt with or posted,
 * not that it ran.
 */
#include "surfaceapp/settings/presenters/CMainQueuePost.h"

#include "platform/KyThread.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"

namespace CMainQueuePost {

namespace {
constexpr int32_t kMainQueue = 1;
}

bool OnUserInterfaceThread()
{
    if (KyWorkQueue* queue = KyWorkQueue::GetQueue(kMainQueue))
        return queue->IsOwnerThread();
    // Without a main queue, the platform's main thread decides.
    return KyThread::IsMainThread();
}

bool RunOnUserInterfaceThread(const std::weak_ptr<void>& target, std::function<void()> call)
{
    if (OnUserInterfaceThread()) {
        if (!target.expired())
            call();
        return true;
    }
    if (KyWorkQueue::GetQueue(kMainQueue) == nullptr)
        return false;
    // Only a weak pointer is captured, so a waiting command does not keep the page alive.
    auto command = std::make_shared<KyAutoWorkerCommand>([target, call = std::move(call)] {
        // The page may have gone since the post: then nothing runs.
        if (const std::shared_ptr<void> alive = target.lock())
            call();
    });
    KyWorkQueue::RunOnQueue(command, kMainQueue);
    return true;
}

}  // namespace CMainQueuePost
