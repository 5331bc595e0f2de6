// The "Preferences" page's decisions: the dim-time slider's scale both ways
// in single precision, the dim and footswitch texts, and the settings
// written and saved at once, the dim time also stored by the unit list.
#include "surfaceapp/settings/presenters/CPreferencesPresenter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "SettingsTestUnit.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

namespace P = CPreferencesPresenter;

TEST(PreferencesPresenterTest, ADimPositionGivesTheMinutesOfItsRange)
{
    const struct {
        int position;
        uint32_t minutes;
    } cases[] = {
        {0, 1},      {199, 4},    {200, 5},    {699, 29}, {700, 30}, {706, 30}, {1299, 119},
        {1300, 120}, {1350, 150}, {1399, 179}, {1400, 0}, {1450, 0}, {1500, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(P::DimMinutes(c.position), c.minutes) << "position " << c.position;
}

TEST(PreferencesPresenterTest, MinutesGiveTheirPositionTruncatedInSinglePrecision)
{
    const struct {
        uint32_t minutes;
        int position;
    } cases[] = {
        {0, 1500}, {1, 0},      {4, 150},    {5, 200},    {29, 680},   {30, 700},
        {31, 706}, {119, 1293}, {120, 1300}, {150, 1350}, {179, 1398}, {180, 1500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(P::DimPosition(c.minutes), c.position) << c.minutes << " minutes";
    // Shown and released unmoved, 31 minutes reads back one less.
    EXPECT_EQ(P::DimMinutes(P::DimPosition(31)), 30u);
    EXPECT_EQ(P::DimMinutes(P::DimPosition(150)), 150u);
}

TEST(PreferencesPresenterTest, TheDimTextNamesHoursAndMinutes)
{
    const struct {
        uint32_t minutes;
        const char* text;
    } cases[] = {
        {0, "dim disabled"},     {1, " 1 minute"},           {5, " 5 minutes"},           {60, "1 hour"},
        {61, "1 hour 1 minute"}, {125, "2 hours 5 minutes"}, {150, "2 hours 30 minutes"}, {120, "2 hours"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(P::DimText(c.minutes), c.text);
}

TEST(PreferencesPresenterTest, APolarityOutsideTheThreeLeavesTheText)
{
    EXPECT_EQ(P::PolarityText(-1), "no footswitch connected");
    EXPECT_EQ(P::PolarityText(0), "polarity: normally open");
    EXPECT_EQ(P::PolarityText(1), "polarity: normally closed");
    EXPECT_FALSE(P::PolarityText(2).has_value());
    EXPECT_FALSE(P::PolarityText(-2).has_value());
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PreferencesSettingsTest : public ::testing::Test {
protected:
    PreferencesSettingsTest()
    {
        KyPublishGlobalAppLock(true);
        EXPECT_EQ(CDeravuSettings::InstanceIn(home_.Path().string()), 0);
    }
    ~PreferencesSettingsTest() override
    {
        CDeravuSettings::Release();
        KyPublishGlobalAppLock(false);
    }
    std::string File() { return FileText(home_.Path() / "Deravu.cfg"); }

    KyTempFolder home_{"preferences-"};
};

TEST_F(PreferencesSettingsTest, EachWriteIsInTheFileAtOnce)
{
    P::WriteOperation(1);
    EXPECT_NE(File().find("<FS1Operation>1</FS1Operation>"), std::string::npos) << File();
    EXPECT_EQ(P::ReadOperation(), 1);
    // Only the two operations are stored.
    P::WriteOperation(5);
    EXPECT_EQ(P::ReadOperation(), 1);
    P::WriteShiftZeroDb(true);
    EXPECT_NE(File().find("<EnableSetFaderTo0DBOnShiftTouch>1</EnableSetFaderTo0DBOnShiftTouch>"), std::string::npos)
        << File();
    EXPECT_TRUE(P::ReadShiftZeroDb());
    P::WriteBrightness(1.25F);
    EXPECT_FLOAT_EQ(P::ReadBrightness(), 1.25F);
    EXPECT_NE(File().find("<Brightness>1.25"), std::string::npos) << File();
}

TEST_F(PreferencesSettingsTest, TheDimTimeIsSavedWithOrWithoutUnits)
{
    QV2SurfaceList units;
    P::StoreDimTime(&units, 45);
    EXPECT_EQ(P::ReadDimTime(), 45u);
    EXPECT_NE(File().find("<DimTime>45</DimTime>"), std::string::npos) << File();
    P::StoreDimTime(nullptr, 0);
    EXPECT_EQ(P::ReadDimTime(), 0u);
    EXPECT_NE(File().find("<DimTime>0</DimTime>"), std::string::npos) << File();
}

TEST(PreferencesUnitsTest, TheUnitTypesInUseDecideWhatIsEnabled)
{
    QV2SurfaceList units;
    EXPECT_FALSE(P::HasControlUnit(nullptr));
    EXPECT_FALSE(P::HasDimmingUnit(nullptr));
    EXPECT_EQ(P::FootswitchPolarity(nullptr), -1);
    units.Add(MakeTestUnit("ZI Ziv", 1, 1));
    units.Changed();
    EXPECT_TRUE(P::HasControlUnit(&units));
    EXPECT_FALSE(P::HasDimmingUnit(&units));
    // A unit without a screen window has nothing to draw again.
    EXPECT_FALSE(P::HasControlScreen(&units));
    EXPECT_FALSE(P::RefreshControlScreen(&units));
    for (const uint32_t type : {2u, 3u, 4u}) {
        QV2SurfaceList dimming;
        dimming.Add(MakeTestUnit("ZI Ziv", uint8_t(type), type));
        dimming.Changed();
        EXPECT_TRUE(P::HasDimmingUnit(&dimming)) << "type " << type;
        EXPECT_FALSE(P::HasControlUnit(&dimming)) << "type " << type;
    }
    units.SetFootswitchPolarity(1);
    EXPECT_EQ(P::FootswitchPolarity(&units), 1);
}

}  // namespace
