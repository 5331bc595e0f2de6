// CMainQueuePost: how a page's handler called on another thread reaches the
// user-interface thread: it posts itself to the main-thread queue (queue 1)
// without waiting, holding its page weakly, so that a call already posted
// does nothing once the page is gone.
#pragma once

#include <functional>
#include <memory>

namespace CMainQueuePost {

// True on the thread that drains the main-thread queue (the user-interface
// thread).
bool OnUserInterfaceThread();
// Runs call at once on the user-interface thread; otherwise posts it to
// queue 1 and returns. A posted call runs only while target still lives;
// without a queue it is dropped. True when it ran or was posted.
bool RunOnUserInterfaceThread(const std::weak_ptr<void>& target, std::function<void()> call);

}  // namespace CMainQueuePost
