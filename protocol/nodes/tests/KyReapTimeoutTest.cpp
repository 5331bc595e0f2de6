// The shared reaping time-out: its clamps and the "heartbeat" setting.
#include <gtest/gtest.h>

#include <string>

#include "platform/CKyRegistry.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/nodes/KyReapTimeout.h"

namespace {

class ReapTimeoutTest : public ::testing::Test {
protected:
    void SetUp() override { KyReapTimeout::Reset(); }
    void TearDown() override { KyReapTimeout::Reset(); }

    KyTestSettingsHome home_;
};

TEST_F(ReapTimeoutTest, SetClampsAndReturnsTheValueInForceBefore)
{
    struct Case {
        uint32_t given;
        uint32_t stored;
    } const cases[] = {{0, 20000},           {19999, 20000},       {20000, 20000},         {45000, 45000},
                       {20000000, 20000000}, {20000001, 20000000}, {4294967295u, 20000000}};
    uint32_t before = KyReapTimeout::kDefaultMilliseconds;
    for (const Case& c : cases) {
        EXPECT_EQ(KyReapTimeout::Set(c.given), before) << c.given;
        EXPECT_EQ(KyReapTimeout::GetMilliseconds(), c.stored) << c.given;
        EXPECT_EQ(KyReapTimeout::Get().microseconds, int64_t{c.stored} * 1000) << c.given;
        EXPECT_FALSE(KyReapTimeout::Get().forever);
        before = c.stored;
    }
}

TEST_F(ReapTimeoutTest, TheHeartbeatSettingGivesTheLongestTimeOut)
{
    struct Case {
        const char* value;  // null: absent
        uint32_t milliseconds;
    } const cases[] = {{nullptr, 20000}, {"0", 20000}, {"x", 20000}, {"1", 20000000}, {"7", 20000000}};
    for (const Case& c : cases) {
        KyReapTimeout::Reset();
        if (c.value != nullptr) {
            ASSERT_EQ(CKyRegistry::SetString("Razev/timeouts/heartbeat", c.value), 0u);
        }
        KyReapTimeout::ReadHeartbeatSetting();
        EXPECT_EQ(KyReapTimeout::GetMilliseconds(), c.milliseconds) << (c.value ? c.value : "absent");
        EXPECT_EQ(KyReapTimeout::Get().microseconds, int64_t{c.milliseconds} * 1000);
    }
}

}  // namespace
