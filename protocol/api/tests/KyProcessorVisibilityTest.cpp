// The processor's visibility report: a change of its attribute 11 ("Surface
// Is Visible") under layout rule 2, on a node whose meter levels are 3 and 2
// or 2 and 3, shows or hides its multi-meter control through its own node,
// whose client hears kEVT_NODE_VisibilityChanged.
#include <gtest/gtest.h>

#include <string>

#include "protocol/api/tests/MultiMeterFixtures.h"

namespace {

constexpr uint32_t kSurfaceIsVisible = 11;
constexpr uint32_t kLayoutRule = 27;
constexpr uint32_t kLayoutName = 35;
constexpr int32_t kMultiMeterLayout = 63;

class KyProcessorVisibilityTest : public MultiMeterTest {
protected:
    void SetUp() override
    {
        MultiMeterTest::SetUp();
        meter_->SetAttribute2(kLayoutName, kMultiMeterLayout, false);
    }
};

TEST_F(KyProcessorVisibilityTest, AChangeOfAttribute11ReportsTheMultiMeterOnlyUnderRule2AndLevels3And2)
{
    struct Case {
        std::string name;
        int32_t rule;
        int32_t level;
        int32_t peerLevel;
        int32_t from;
        int32_t to;
        size_t shown;
        size_t hidden;
    };
    const Case cases[] = {
        {"shown at 3 and 2", 2, 3, 2, 0, 1, 1, 0},
        {"hidden at 3 and 2", 2, 3, 2, 1, 0, 0, 1},
        {"shown at 2 and 3", 2, 2, 3, 0, 5, 1, 0},
        {"no report at 2 and 2", 2, 2, 2, 0, 1, 0, 0},
        {"no report at 3 and 3", 2, 3, 3, 0, 1, 0, 0},
        {"no report under rule 1", 1, 3, 2, 0, 1, 0, 0},
        {"no report when the value stays", 2, 3, 2, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        processor_.SetAttribute2(kLayoutRule, c.rule, false);
        SetLevels(c.level, c.peerLevel);
        processor_.SetAttribute2(kSurfaceIsVisible, c.from, false);
        visibility_.clear();
        processor_.SetAttribute2(kSurfaceIsVisible, c.to, false);
        if (c.shown + c.hidden == 0) {
            EXPECT_TRUE(visibility_.empty());
            continue;
        }
        ASSERT_EQ(visibility_.size(), 1u);
        ASSERT_EQ(visibility_[0].shown.size(), c.shown);
        ASSERT_EQ(visibility_[0].hidden.size(), c.hidden);
        const KyVisibilityRecord& record = c.shown != 0 ? visibility_[0].shown[0] : visibility_[0].hidden[0];
        EXPECT_EQ(record.control, meter_.get());
    }
}

}  // namespace
