// The "Preferences" page offscreen over the settings file of a test folder
// and a unit list: the dim slider's scale and text, the dim time released
// reaching a simulated mix unit, the brightness stored and enabled only with
// a control unit, the footswitch texts from the list's polarity and the
// state from node event 76, and the operation and Shift box saved at once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/KyProcess.h"
#include "platform/KyThread.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/hardware/tests/SimUnitLink.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/settings/CTabDialogPreferences.h"
#include "surfaceapp/settings/presenters/tests/SettingsTestUnit.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

constexpr uint32_t kControlUnit = 1;
constexpr uint32_t kMixUnit = 2;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TabDialogPreferencesTest : public ::testing::Test {
protected:
    TabDialogPreferencesTest()
    {
        SetMainThreadId();
        KyPublishGlobalAppLock(true);
        main_.SetOwnerThreadId(KyGetCurrentThreadId());
        KyWorkQueue::SetQueue(1, &main_);
        EXPECT_EQ(CDeravuSettings::InstanceIn(home_.Folder()), 0);
        page_ = std::make_unique<CTabDialogPreferences>([this] { return &units_; });
        page_->resize(680, 360);
    }
    ~TabDialogPreferencesTest() override
    {
        page_.reset();
        KyWorkQueue::SetQueue(1, nullptr);
        CDeravuSettings::Release();
        KyPublishGlobalAppLock(false);
    }
    std::shared_ptr<SettingsTestUnit> AddUnit(uint8_t tail, uint32_t type, uint16_t port = 0)
    {
        auto unit = MakeTestUnit("ZI Ziv Sim", tail, type, 8, port);
        units_.Add(unit);
        units_.Changed();
        return unit;
    }
    void SetSetting(int32_t index, int32_t value) { CDeravuSettings::Current()->SetInt(index, value); }
    void ShowAgain()
    {
        page_->hide();
        page_->show();
    }
    // The slider's thumb taken, moved to position and let go.
    static void Drag(QSlider* slider, int position, bool release = true)
    {
        slider->setSliderDown(true);
        slider->setSliderPosition(position);
        if (release)
            slider->setSliderDown(false);
    }
    // A click on the button's indicator (its middle may lie past its text).
    static void Click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    std::string SettingsFile() { return ReadFile(home_.Folder() + "/" + CDeravuSettings::kFileName); }
    void RaiseOnWorker(int32_t code, int32_t b)
    {
        std::thread([this, code, b] { nodes_.Notify(0, code, 0, b); }).join();
        main_.ProcessCommands();
    }

    KyTestSettingsHome home_;
    KyWorkQueue main_{"main thr work queue", nullptr, -1};
    CKyNodeManager nodes_{CNodeManagerSettings{}};
    QV2SurfaceList units_;
    std::unique_ptr<CTabDialogPreferences> page_;
};

TEST_F(TabDialogPreferencesTest, TheDimSliderStandsForTheStoredMinutes)
{
    AddUnit(1, kMixUnit);
    const struct {
        int32_t minutes;
        int position;
        const char* text;
    } cases[] = {
        {150, 1350, "2 hours 30 minutes"},
        {0, 1500, "dim disabled"},
        {1, 0, " 1 minute"},
        {60, 900, "1 hour"},
    };
    for (const auto& c : cases) {
        SetSetting(CDeravuSettings::kDimTime, c.minutes);
        ShowAgain();
        EXPECT_EQ(page_->DimSlider()->value(), c.position) << c.minutes << " minutes";
        EXPECT_EQ(page_->DimText()->text().toStdString(), c.text);
        EXPECT_TRUE(page_->DimSlider()->isEnabled());
    }
}

TEST_F(TabDialogPreferencesTest, MovingShowsTheMinutesAndOnlyTheReleaseStoresThem)
{
    AddUnit(1, kMixUnit);
    SetSetting(CDeravuSettings::kDimTime, 31);
    page_->show();
    EXPECT_EQ(page_->DimSlider()->value(), 706);
    Drag(page_->DimSlider(), 1350, false);
    EXPECT_EQ(page_->DimText()->text().toStdString(), "2 hours 30 minutes");
    EXPECT_EQ(CDeravuSettings::CurrentInt(CDeravuSettings::kDimTime), 31) << "nothing stored while moving";
    Drag(page_->DimSlider(), 706);
    // 31 minutes reads back as 30.
    EXPECT_EQ(CDeravuSettings::CurrentInt(CDeravuSettings::kDimTime), 30);
    EXPECT_NE(SettingsFile().find("<DimTime>30</DimTime>"), std::string::npos) << SettingsFile();
    EXPECT_EQ(page_->DimText()->text().toStdString(), " 30 minutes");
}

TEST_F(TabDialogPreferencesTest, TheDimTimeReleasedReachesTheMixUnitButNotTheControlUnit)
{
    SimUnitLink mixSim(kMixUnit), controlSim(kControlUnit);
    for (UnitSim::SimUnit* sim : {&mixSim.Unit(), &controlSim.Unit()}) {
        sim->SetHeartbeat(false);
        ASSERT_TRUE(sim->Start(0));
    }
    const auto mix = AddUnit(1, kMixUnit, mixSim.Unit().Port());
    const auto control = AddUnit(2, kControlUnit, controlSim.Unit().Port());
    ASSERT_EQ(mix->AllocConnection(mix, 0), kSurfaceConnected);
    ASSERT_EQ(control->AllocConnection(control, 8), kSurfaceConnected);
    page_->show();
    Drag(page_->DimSlider(), 1450);
    EXPECT_EQ(CDeravuSettings::CurrentInt(CDeravuSettings::kDimTime), 0);
    EXPECT_EQ(page_->DimText()->text().toStdString(), "dim disabled");
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return !mixSim.Received("OLED DIM TIMEOUT").empty(); }));
    EXPECT_EQ(SimUnitLink::Field(mixSim.Received("OLED DIM TIMEOUT").front(), "seconds"), "0");
    Drag(page_->DimSlider(), 600);
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return mixSim.Received("OLED DIM TIMEOUT").size() == 2; }));
    EXPECT_EQ(SimUnitLink::Field(mixSim.Received("OLED DIM TIMEOUT").back(), "seconds"), "1500");
    // What reached the mix unit has reached the control unit too: a marker.
    units_.SendBlinkSync();
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return !controlSim.Received("BLINK SYNC").empty(); }));
    EXPECT_TRUE(controlSim.Received("OLED DIM TIMEOUT").empty());
    for (const auto& unit : {mix, control}) {
        {
            KyScopedLock held(KyGlobalAppLock());
            unit->DestroySurfaceResourcesPart1Worker();
        }
        SurfaceInfo::DestroySurfaceResourcesPart2Main(unit);
    }
}

TEST_F(TabDialogPreferencesTest, WithoutAMixColourOrTransportUnitTheDimControlsAreOffAndTheTextStays)
{
    AddUnit(1, kControlUnit);
    SetSetting(CDeravuSettings::kDimTime, 150);
    page_->show();
    EXPECT_FALSE(page_->DimSlider()->isEnabled());
    EXPECT_EQ(page_->DimText()->text().toStdString(), "");
    EXPECT_TRUE(page_->BrightnessSlider()->isEnabled());
}

TEST_F(TabDialogPreferencesTest, TheBrightnessIsStoredOnReleaseAndNeedsAControlUnit)
{
    CDeravuSettings::Current()->SetFloat(33, 1.5F);
    page_->show();
    EXPECT_EQ(page_->BrightnessSlider()->value(), 150);
    EXPECT_FALSE(page_->BrightnessSlider()->isEnabled()) << "no control unit";
    EXPECT_FALSE(page_->BrightnessLabel()->isEnabled());
    AddUnit(1, kControlUnit);
    ShowAgain();
    ASSERT_TRUE(page_->BrightnessSlider()->isEnabled());
    Drag(page_->BrightnessSlider(), 100);
    float stored = 0;
    CDeravuSettings::Current()->GetFloat(33, stored);
    EXPECT_FLOAT_EQ(stored, 1.0F);
    EXPECT_NE(SettingsFile().find("<Brightness>1</Brightness>"), std::string::npos) << SettingsFile();
}

TEST_F(TabDialogPreferencesTest, ThePolarityGivesItsTextAndAnyOtherKeepsTheLast)
{
    AddUnit(1, kMixUnit);
    const struct {
        int32_t polarity;
        const char* text;
    } cases[] = {
        {-1, "no footswitch connected"},
        {0, "polarity: normally open"},
        {1, "polarity: normally closed"},
        {2, "polarity: normally closed"},
    };
    page_->show();
    for (const auto& c : cases) {
        units_.SetFootswitchPolarity(c.polarity);
        RaiseOnWorker(77, 0);
        EXPECT_EQ(page_->PolarityText()->text().toStdString(), c.text) << "polarity " << c.polarity;
    }
}

TEST_F(TabDialogPreferencesTest, TheStateFollowsEvent76UntilThePageShowsAgain)
{
    AddUnit(1, kMixUnit);
    AddUnit(2, kControlUnit);
    SetSetting(CDeravuSettings::kDimTime, 150);
    page_->show();
    EXPECT_EQ(page_->StateText()->text().toStdString(), "Footswitch Off");
    RaiseOnWorker(76, 1);
    EXPECT_EQ(page_->StateText()->text().toStdString(), "Footswitch On");
    EXPECT_TRUE(SaveWindowPicture(*page_, "PreferencesTab.png"));
    RaiseOnWorker(76, 0);
    EXPECT_EQ(page_->StateText()->text().toStdString(), "Footswitch Off");
    RaiseOnWorker(76, 1);
    ShowAgain();
    EXPECT_EQ(page_->StateText()->text().toStdString(), "Footswitch Off");
    // Hidden, the page hears nothing.
    page_->hide();
    RaiseOnWorker(76, 1);
    EXPECT_EQ(page_->StateText()->text().toStdString(), "Footswitch Off");
}

TEST_F(TabDialogPreferencesTest, TheOperationAndTheShiftBoxAreSavedAtOnce)
{
    SetSetting(CDeravuSettings::kTransportKeyMode, 1);
    page_->show();
    EXPECT_FALSE(page_->OperationButton(0)->isChecked());
    EXPECT_TRUE(page_->OperationButton(1)->isChecked());
    Click(page_->OperationButton(0));
    EXPECT_NE(SettingsFile().find("<FS1Operation>0</FS1Operation>"), std::string::npos) << SettingsFile();
    Click(page_->OperationButton(1));
    EXPECT_NE(SettingsFile().find("<FS1Operation>1</FS1Operation>"), std::string::npos) << SettingsFile();
    const bool before = CDeravuSettings::CurrentBool(CDeravuSettings::kZeroDbOnShiftTouch);
    EXPECT_EQ(page_->ShiftZeroDbBox()->isChecked(), before);
    Click(page_->ShiftZeroDbBox());
    EXPECT_EQ(CDeravuSettings::CurrentBool(CDeravuSettings::kZeroDbOnShiftTouch), !before);
    const std::string saved = std::string("<EnableSetFaderTo0DBOnShiftTouch>") + (before ? "0" : "1");
    EXPECT_NE(SettingsFile().find(saved), std::string::npos) << SettingsFile();
}

}  // namespace
