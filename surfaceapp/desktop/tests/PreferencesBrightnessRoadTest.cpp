// The "Preferences" page's brightness on the real road: the page, the unit
// list, the control unit's record and its touch-screen window linked to a
// simulated control unit. A brightness released on the page is stored and
// the unit's screen is drawn again with the pictures brightened anew.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSlider>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/desktop/src/CQtMainLoop.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/runtime/CPublishedServices.h"
#include "surfaceapp/screens/LCDWindowMaker.h"
#include "surfaceapp/settings/CTabDialogPreferences.h"
#include "surfaceapp/units/base/tests/UnitLinkFixture.h"
#include "surfaceapp/unitsim/SimBitmaps.h"

namespace {

constexpr int32_t kBrightnessEntry = 33;

// The loop of the user-interface thread and the settings' folder, made
// before the unit's fixture starts its threads: the environment is set and
// the exit signals are blocked while no other thread runs.
struct QtLoopFirst {
    // Before the loop, which makes the QApplication.
    bool offscreen_ = setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    int argc_ = 1;
    char name_[16] = "brightness";
    char* argv_[2] = {name_, nullptr};
    CQtMainLoop loop_{argc_, argv_};
    KyTestSettingsHome home_;
};

class PreferencesBrightnessRoadTest : private QtLoopFirst, public UnitModelTest::SurfaceInfoLinkTest {
protected:
    PreferencesBrightnessRoadTest() : SurfaceInfoLinkTest(1, "QV Control Sim (Desk A)")
    {
        EXPECT_EQ(CDeravuSettings::InstanceIn(home_.Folder()), 0);
        // The screen's drawing ticks are the loop's timers.
        PublishedMainLoop().Set(std::shared_ptr<CMainLoop>(&loop_, [](CMainLoop*) {}));
        InstallLCDWindowMaker();
    }
    ~PreferencesBrightnessRoadTest() override
    {
        // The fixture lets the unit's link and screen go.
        page_.reset();
        units_.Clear();
        RemoveLCDWindowMaker();
        CDeravuSettings::Release();
        PublishedMainLoop().Set(nullptr);
    }
    std::vector<uint16_t> Screen()
    {
        UnitSim::SimPicture picture;
        if (!sim_.GetPicture("screen", picture))
            return {};
        return picture.pixels;
    }
    // The sum of the pixels' red, green and blue parts (RGB565).
    static uint64_t Light(const std::vector<uint16_t>& pixels)
    {
        uint64_t sum = 0;
        for (const uint16_t pixel : pixels)
            sum += (pixel >> 11) * 2u + ((pixel >> 5) & 0x3F) + (pixel & 0x1F) * 2u;
        return sum;
    }
    // Runs the user-interface thread until the condition holds (bounded).
    static bool Until(const std::function<bool()>& condition)
    {
        return UnitWireTest::Eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    QV2SurfaceList units_;
    std::unique_ptr<CTabDialogPreferences> page_;
};

TEST_F(PreferencesBrightnessRoadTest, AReleasedBrightnessRedrawsTheControlUnitsScreen)
{
    CDeravuSettings::Current()->SetFloat(kBrightnessEntry, 1.5F);
    Connect();
    ASSERT_EQ(unit_->AllocGUIResources(), kSurfaceConnected);
    ASSERT_TRUE(unit_->HasScreenWindow());
    units_.Add(unit_);
    units_.Changed();
    // The first frame drawn whole: no pixel left unsent.
    std::vector<uint16_t> before;
    ASSERT_TRUE(Until([&] {
        before = Screen();
        return !before.empty() && std::find(before.begin(), before.end(), UnitSim::SimBitmaps::kUnsent) == before.end();
    })) << "the screen's first frame";
    const uint64_t lightBefore = Light(before);
    page_ = std::make_unique<CTabDialogPreferences>([this] { return &units_; });
    page_->show();
    QSlider* slider = page_->BrightnessSlider();
    ASSERT_TRUE(slider->isEnabled());
    EXPECT_EQ(slider->value(), 150);
    slider->setSliderDown(true);
    slider->setSliderPosition(100);
    slider->setSliderDown(false);
    float stored = 0;
    CDeravuSettings::Current()->GetFloat(kBrightnessEntry, stored);
    EXPECT_FLOAT_EQ(stored, 1.0F);
    EXPECT_TRUE(Until([&] { return Light(Screen()) < lightBefore; })) << "the screen drawn again, less bright";
}

}  // namespace
