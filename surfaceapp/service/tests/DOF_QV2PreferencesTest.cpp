// The user's preferences that the service keeps: read from the settings
// table when it starts, each from its entry; the initial values stay where
// there are no settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "surfaceapp/service/tests/QVServiceFixture.h"

namespace {

TEST_F(QVServiceTest, PreferencesAreReadFromTheirSettingsAtStart)
{
    // Each stored value is the opposite of the field's initial value.
    app.settings = {{3, false}, {4, false}, {5, true}, {44, true}, {9, false}};
    std::string error;
    ASSERT_TRUE(Start(error)) << error;
    EXPECT_EQ(app.SettingsRead(), (std::vector<int32_t>{3, 4, 5, 44, 9}));
    EXPECT_FALSE(service->AttenWhenSelect());
    EXPECT_FALSE(service->SelectWhenAtten());
    EXPECT_TRUE(service->SelectViaTouch());
    EXPECT_TRUE(service->WrapAroundBanking());
    EXPECT_FALSE(service->UnifiedBanking());
}

TEST_F(QVServiceTest, PreferencesKeepTheirInitialValuesWithoutSettings)
{
    std::string error;
    ASSERT_TRUE(Start(error)) << error;
    EXPECT_TRUE(service->AttenWhenSelect());
    EXPECT_TRUE(service->SelectWhenAtten());
    EXPECT_FALSE(service->SelectViaTouch());
    EXPECT_FALSE(service->WrapAroundBanking());
    EXPECT_TRUE(service->UnifiedBanking());
}

}  // namespace
