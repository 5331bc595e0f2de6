/*
 * Counts the send scopes each thread is inside; without NDEBUG, KyCheckOutsideLinkSend logs and
 * aborts when a lock is requested inside one.
 */
#include "surfaceapp/runtime/KyLinkSendScope.h"

#include "platform/QLSLog.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A count, not a flag: leaving the inner of two scopes (2 to 1) leaves the thread inside.
thread_local int t_sendDepth = 0;

}  // namespace

KyLinkSendScope::KyLinkSendScope()
{
    ++t_sendDepth;
}

KyLinkSendScope::~KyLinkSendScope()
{
    --t_sendDepth;
}

bool KyLinkSendScope::Inside()
{
    return t_sendDepth > 0;
}

KyLock& KyCheckOutsideLinkSend(KyLock& lock)
{
#ifndef NDEBUG
    if (KyLinkSendScope::Inside()) {
        QLS::Log(QLS::kTags<QLS::kError, 121>, "lock \"%s\" taken inside a unit link's send", lock.GetName().c_str());
        std::fprintf(stderr, "lock \"%s\" taken inside a unit link's send\n", lock.GetName().c_str());
        std::abort();
    }
#endif
    return lock;
}
