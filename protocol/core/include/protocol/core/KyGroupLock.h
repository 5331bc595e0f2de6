// The library-wide "KyGroups" lock that serialises every group
// (KyGroupLegacy), the group entries of its members' membership lists, the
// relationship managers' group operations and a node's handling of one
// received group message; and KyGroupCall, the guard each of them holds it
// with. No remote call is made and no client callback runs under it: what
// an operation sends or raises is queued and runs once the thread's
// outermost guard has let the lock go.
#pragma once

#include <functional>

#include "platform/KyLock.h"

// The groups lock, made on first use and never destroyed.
KyLock& KyGroupLock();

class KY_SCOPED_CAPABILITY KyGroupCall {
public:
    KyGroupCall() KY_ACQUIRE(KyGroupLock());
    // Lets the lock go; the outermost guard of a thread then runs what was
    // queued, in the order it was queued.
    ~KyGroupCall() KY_RELEASE();
    KyGroupCall(const KyGroupCall&) = delete;
    KyGroupCall& operator=(const KyGroupCall&) = delete;

    // Queues a message send or a client event for after the outermost guard
    // of this thread; runs it at once when the thread holds no guard.
    static void After(std::function<void()> action);

private:
    KyScopedLock lock_;
};
