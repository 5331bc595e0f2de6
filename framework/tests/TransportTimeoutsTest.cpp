// The transport time-out table, its per-thread overrides and the reader of
// the settings store key Razev\timeouts. Each test runs in its own process
// (one CTest entry per test), so locking the table affects no other test.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <thread>

#include "framework/TransportTimeouts.h"
#include "platform/CKyRegistry.h"
#include "platform/tests/KyTestSettingsHome.h"

using namespace KyDOF;

// The steps run in this order because each leaves state for the next: the override must be gone
// before the table's own value can be seen to change, and the lock comes last because the table
// refuses changes from then on.
TEST(TransportTimeoutsTest, DefaultsOverridesAndLock)
{
    EXPECT_EQ(GetTimeout(kConnectTimeout), 1000u);
    EXPECT_EQ(GetTimeout(kSendTimeout), 10000u);
    EXPECT_EQ(GetTimeout(kShortReceiveTimeout), 10000u);
    EXPECT_EQ(GetTimeout(kLongReceiveTimeout), 30000u);
    // kTimeoutCount is one past the last kind, so it has no entry and reads as 0 instead of
    // reaching outside the table.
    EXPECT_EQ(GetTimeout(kTimeoutCount), 0u);

    SetThreadTimeoutOverride(kShortReceiveTimeout, 70);
    EXPECT_EQ(GetTimeout(kShortReceiveTimeout), 70u);
    // The same override in microseconds: 70 ms * 1000 = 70000.
    EXPECT_EQ(GetTimeoutTime(kShortReceiveTimeout).microseconds, 70000);
    uint32_t otherThread = 0;
    // The join ends the thread before otherThread is read, so a plain variable is enough.
    std::thread([&] { otherThread = GetTimeout(kShortReceiveTimeout); }).join();
    EXPECT_EQ(otherThread, 10000u) << "an override is the calling thread's own";
    // 0 removes the override. Left at 70, it would hide the 5000 set in the table next.
    SetThreadTimeoutOverride(kShortReceiveTimeout, 0);

    SetTimeout(kShortReceiveTimeout, 5000);
    EXPECT_EQ(GetTimeout(kShortReceiveTimeout), 5000u);
    LockTimeouts();
    SetTimeout(kShortReceiveTimeout, 7000);
    // The 7000 set after the lock is dropped without an error, so the earlier 5000 remains.
    EXPECT_EQ(GetTimeout(kShortReceiveTimeout), 5000u);
}

TEST(TransportTimeoutsTest, SettingsStoreValuesReplaceDefaultsAndLockTheTable)
{
    KyTestSettingsHome home;
    ASSERT_EQ(CKyRegistry::SetString("Razev/timeouts/shortreceive", "250"), 0u);
    ASSERT_EQ(CKyRegistry::SetString("Razev/timeouts/connect", "0"), 0u);        // 0 keeps the default
    ASSERT_EQ(CKyRegistry::SetString("Razev/timeouts/longreceive", "x12"), 0u);  // not a number
    EXPECT_TRUE(ReadTimeoutSettings());
    EXPECT_EQ(GetTimeout(kShortReceiveTimeout), 250u);
    EXPECT_EQ(GetTimeout(kConnectTimeout), 1000u);
    EXPECT_EQ(GetTimeout(kLongReceiveTimeout), 30000u);
    // One usable value, the 250, is enough to lock the whole table, although the other two entries
    // were passed over.
    EXPECT_TRUE(TimeoutsLocked());
}

TEST(TransportTimeoutsTest, NoValuesLeaveTheTableOpen)
{
    KyTestSettingsHome home;
    EXPECT_FALSE(ReadTimeoutSettings());
    EXPECT_FALSE(TimeoutsLocked());
    EXPECT_EQ(GetTimeout(kSendTimeout), 10000u);
}

TEST(TransportTimeoutsTest, LinkLimitsComeFromTheSettingsStore)
{
    KyTestSettingsHome home;
    rlimit descriptors{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &descriptors), 0);
    EXPECT_LT(GetConnectionLimit(), descriptors.rlim_cur) << "the default stays below the descriptor limit";
    EXPECT_EQ(GetIdleTimeout(), 0u) << "idle links are kept unless a setting says otherwise";
    ASSERT_EQ(CKyRegistry::SetString("Razev/limits/connections", "300"), 0u);
    // The idle time-out is stored beside the table's time-outs but is not one of its kinds, so it
    // neither makes the reader return true nor locks the table.
    ASSERT_EQ(CKyRegistry::SetString("Razev/timeouts/idle", "60000"), 0u);
    EXPECT_FALSE(ReadTimeoutSettings()) << "no time-out of the table was present";
    EXPECT_EQ(GetConnectionLimit(), 300u);
    EXPECT_EQ(GetIdleTimeout(), 60000u);
    EXPECT_FALSE(TimeoutsLocked());
}

TEST(TransportTimeoutsTest, ThreadTimeoutReturnsThePreviousOverrideAndStaysOnItsThread)
{
    // Each kind on a fresh thread: nothing set before, the set value comes
    // back on the next call, 0 returns the thread to the table's value.
    const uint32_t defaults[kTimeoutCount] = {1000, 10000, 10000, 30000};
    for (uint32_t kind = 0; kind < kTimeoutCount; ++kind) {
        SCOPED_TRACE(kind);
        // The 99s cannot be mistaken for the expected 0 and 20000, so a call that returned nothing
        // useful would show.
        uint32_t first = 99, second = 99, during = 0, after = 0, elsewhere = 0;
        std::thread([&] {
            first = SetThreadTimeout(kind, 20000);
            during = GetTimeout(kind);
            // The inner thread is started and joined while the outer one still has its override of
            // 20000, so a leak between threads would be seen here.
            std::thread([&] { elsewhere = GetTimeout(kind); }).join();
            second = SetThreadTimeout(kind, 0);
            after = GetTimeout(kind);
        }).join();
        EXPECT_EQ(first, 0u);
        EXPECT_EQ(during, 20000u);
        EXPECT_EQ(elsewhere, defaults[kind]) << "another thread keeps the table's value";
        EXPECT_EQ(second, 20000u);
        EXPECT_EQ(after, defaults[kind]);
    }
    // A kind past the end is ignored by the setter and reports no override, rather than failing.
    EXPECT_EQ(SetThreadTimeout(kTimeoutCount, 5), 0u);
    EXPECT_EQ(GetThreadTimeoutOverride(kTimeoutCount), 0u);
}

TEST(TransportTimeoutsTest, ThreadTimeoutIsFixedWhileTheSettingsStoreGaveTimeouts)
{
    KyTestSettingsHome home;
    ASSERT_EQ(CKyRegistry::SetString("Razev/timeouts/shortreceive", "4000"), 0u);
    // An override set before the settings were read stays, and is what a
    // later call reports.
    EXPECT_EQ(SetThreadTimeoutOverride(kShortReceiveTimeout, 300), 0u);
    ASSERT_TRUE(ReadTimeoutSettings());
    // With the table locked, the call changes nothing and returns the override in force, 300, not
    // the 20000 asked for.
    EXPECT_EQ(SetThreadTimeout(kShortReceiveTimeout, 20000), 300u);
    EXPECT_EQ(GetTimeout(kShortReceiveTimeout), 300u);
    // Even 0 cannot clear the override now. The 300 returned again also shows that the call before
    // stored nothing.
    EXPECT_EQ(SetThreadTimeout(kShortReceiveTimeout, 0), 300u);
    // The lock covers kinds the store did not name: no override is taken here, so 0 comes back and
    // the default 30000 stays.
    EXPECT_EQ(SetThreadTimeout(kLongReceiveTimeout, 20000), 0u);
    EXPECT_EQ(GetTimeout(kLongReceiveTimeout), 30000u);
}
