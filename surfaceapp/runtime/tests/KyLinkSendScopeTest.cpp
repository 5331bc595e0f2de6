// The lock check of a unit link's send: a lock that must not be taken inside
// a send fails (a debug build aborts, naming it) instead of being re-entered
// on the writer's stack; outside a send, and after it, the lock is taken.
#include "surfaceapp/runtime/KyLinkSendScope.h"

#include <gtest/gtest.h>

namespace {

TEST(KyLinkSendScopeTest, ACheckedLockIsTakenOutsideASendOnly)
{
    KyLock lock("unit list");
    EXPECT_FALSE(KyLinkSendScope::Inside());
    {
        KyScopedLock held(KyCheckOutsideLinkSend(lock));
        EXPECT_TRUE(held.Owns());
    }
    {
        const KyLinkSendScope outer;
        {
            const KyLinkSendScope inner;
            EXPECT_TRUE(KyLinkSendScope::Inside());
        }
        EXPECT_TRUE(KyLinkSendScope::Inside()) << "the inner send ended the outer one";
#ifndef NDEBUG
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(KyScopedLock held(KyCheckOutsideLinkSend(lock)),
                     "lock \"unit list\" taken inside a unit link's send");
#endif
    }
    EXPECT_FALSE(KyLinkSendScope::Inside());
    KyScopedLock held(KyCheckOutsideLinkSend(lock));
    EXPECT_TRUE(held.Owns());
}

}  // namespace
