/*
 * Calls a handler in place or wraps it in a queued command.
 */
#include "MainThreadPost.h"

#include "platform/KyThread.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"

namespace MainThreadPost {

void Run(const Life& life, std::function<void()> call)
{
    KyWorkQueue* main = KyWorkQueue::GetQueue(1);
    if (KyThread::IsMainThread() || main == nullptr) {
        call();
        return;
    }
    // The command holds the token weakly, so a waiting post does not prolong the view's life; a
    // token gone by then drops the handler uncalled.
    std::weak_ptr<int> alive = life;
    main->PostCommand(std::make_shared<KyAutoWorkerCommand>([alive, call = std::move(call)] {
                          if (alive.lock())
                              call();
                      }),
                      false);
}

}  // namespace MainThreadPost
