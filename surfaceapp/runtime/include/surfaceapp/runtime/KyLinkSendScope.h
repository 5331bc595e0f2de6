// KyLinkSendScope: marks the calling thread as inside a unit link's send for
// the scope's life, so that a debug build refuses to take there a lock whose
// holder a failing send could re-enter (the unit lists, the node manager).
#pragma once

#include "platform/KyLock.h"

class KyLinkSendScope {
public:
    KyLinkSendScope();
    ~KyLinkSendScope();
    KyLinkSendScope(const KyLinkSendScope&) = delete;
    KyLinkSendScope& operator=(const KyLinkSendScope&) = delete;

    // Whether the calling thread is inside a send.
    static bool Inside();
};

// In a debug build: logs and aborts, naming the lock, when the calling
// thread is inside a send; a re-entry then fails its test instead of
// hanging. Nothing in a release build. Returns lock.
KyLock& KyCheckOutsideLinkSend(KyLock& lock) KY_RETURN_CAPABILITY(lock);
