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

TEST(TransportTimeoutsTest, DefaultsOverridesAndLock)
{
    EXPECT_EQ(GetTimeout(kConnectTimeout), 1000u);
    EXPECT_EQ(GetTimeout(kSendTimeout), 10000u);
    EXPECT_EQ(GetTimeout(kShortReceiveTimeout), 10000u);
    EXPECT_EQ(GetTimeout(kLongReceiveTimeout), 30000u);
    EXPECT_EQ(GetTimeout(kTimeoutCount), 0u);

    SetThreadTimeoutOverride(kShortReceiveTimeout, 70);
    EXPECT_EQ(GetTimeout(kShortReceiveTimeout), 70u);
    EXPECT_EQ(GetTimeoutTime(kShortReceiveTimeout).microseconds, 70000);
    uint32_t otherThread = 0;
    std::thread([&] { otherThread = GetTimeout(kShortReceiveTimeout); }).join();
    EXPECT_EQ(otherThread, 10000u) << "an override is the calling thread's own";
    SetThreadTimeoutOverride(kShortReceiveTimeout, 0);

    SetTimeout(kShortReceiveTimeout, 5000);
    EXPECT_EQ(GetTimeout(kShortReceiveTimeout), 5000u);
    LockTimeouts();
    SetTimeout(kShortReceiveTimeout, 7000);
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
    ASSERT_EQ(CKyRegistry::SetString("Razev/timeouts/idle", "60000"), 0u);
    EXPECT_FALSE(ReadTimeoutSettings()) << "no time-out of the table was present";
    EXPECT_EQ(GetConnectionLimit(), 300u);
    EXPECT_EQ(GetIdleTimeout(), 60000u);
    EXPECT_FALSE(TimeoutsLocked());
}
