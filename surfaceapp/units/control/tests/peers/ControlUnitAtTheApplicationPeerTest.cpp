// The control unit against the simulated application P (razev_mixer_app):
// its screen knobs on the knob sets of P's one strip, whose root knob-cell
// array has twelve sections, and its jog wheel on P's edit controller. The
// node of this process attaches to P (its one strip is the selected strip);
// a control unit built into the model root has its controls bound by the
// control unit personality, and the test works them on the worker thread
// as the unit's events would. Needs the test namespace's DNS-SD daemon.
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/controls/CQVSurfaceControlKnob.h"
#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/node/tests/peers/MixerPeer.h"
#include "surfaceapp/node/tests/peers/PeerLibraryEnvironment.h"
#include "surfaceapp/sections/CKyKnobSetManagerQV2.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/sections/CKySurfaceQV2EditControl.h"
#include "surfaceapp/units/UnitTypes.h"
#include "surfaceapp/units/control/SurfaceInfoCU.h"
#include "surfaceapp/units/control/src/ControlUnitPersonality.h"

namespace {

using namespace NodeTest;

constexpr uint32_t kMixUnit = 2;
// GetItemValue's item of a knob's position (0 to 255).
constexpr int32_t kKnobPositionItem = 2;
// GetItemText's item of a cell's name.
constexpr int32_t kKnobNameItem = 7;
// The root's cell whose peer P publishes.
constexpr int32_t kPairableCell = 10;

int32_t Number(const std::string& line, const std::string& field)
{
    const std::string key = "\"" + field + "\":";
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size()));
}

// P from a fixture, this process's node attached to it, and a control unit
// whose controls the personality bound.
class ControlUnitAtTheApplicationTest : public ::testing::Test {
protected:
    void Start(const std::string& fixture, const std::string& fixedId, const std::u16string& application)
    {
        ASSERT_NE(Razev::GetInstance(), nullptr);
        ASSERT_FALSE(home_.Path().empty());
        const std::string persistenceId = fixedId + std::to_string(::getpid());
        p_ = StartApplication(home_.Path(), fixture, fixedId, persistenceId);
        ASSERT_NE(p_, nullptr) << "P never became ready";
        // The node banks its strip onto a mix unit's channels; the control
        // unit works on the selected strip whatever the channels show.
        units_ = std::make_shared<FakeUnitChannels>();
        units_->AddUnit(kMixUnit, 8, 8);
        manager_ =
            std::make_unique<ManagerFixture>(CNodeManagerSettings{StandardSectionMakers(), home_.Path(), nullptr});
        manager_->OnWorker([&] { manager_->Manager().SetUnits(units_); });
        node_ = AttachApplication(*manager_, persistenceId, App("localhost", application, uint64_t(p_->Pid())));
        ASSERT_NE(node_, nullptr) << "P's node never attached";
        manager_->OnWorker([&] {
            node_->Activate();
            CQV2Surface::SetCurrent(&root_);
            unit_ = std::static_pointer_cast<SurfaceInfoCU>(SurfaceUnits::Create(
                "QV Control Sim (Knobs)", "MAC:00-00-00-00-00-01", KySocketAddress(0x7F000001u, 1)));
            list_.Add(unit_);
            unit_->BuildControls(0);
            ControlUnitPersonality::Environment environment = ControlUnitPersonality::DefaultEnvironment();
            environment.units = [this] { return &list_; };
            personality_ = std::make_shared<ControlUnitPersonality>(std::move(environment));
            personality_->Initialise();
        });
        ASSERT_NE(personality_, nullptr);
    }
    void TearDown() override
    {
        if (manager_ != nullptr)
            manager_->OnWorker([&] {
                personality_.reset();
                if (unit_ != nullptr)
                    unit_->RemoveControls();
                CQV2Surface::SetCurrent(nullptr);
            });
        if (p_ != nullptr)
            p_->Command("quit");
        manager_.reset();
        p_.reset();
    }
    TempFolder home_;
    std::unique_ptr<Application> p_;
    std::shared_ptr<FakeUnitChannels> units_;
    std::unique_ptr<ManagerFixture> manager_;
    CKyNodeQV2* node_ = nullptr;
    CQV2Surface root_;
    QV2SurfaceList list_;
    std::shared_ptr<SurfaceInfoCU> unit_;
    std::shared_ptr<ControlUnitPersonality> personality_;
};

class ControlUnitKnobSetPeerTest : public ControlUnitAtTheApplicationTest {
protected:
    void SetUp() override
    {
        Start("knobsets.json", "KnobSets", u"Knob Sets");
        ASSERT_FALSE(HasFatalFailure());
        manager_->OnWorker([&] {
            ASSERT_EQ(node_->VisibleStrips().size(), 1U);
            node_->Attention().SetAttentionStrip(0, 0);
            auto* strip = dynamic_cast<CKySurfaceQV2ChanStrip*>(&node_->VisibleStrips()[0]->section->Surface());
            ASSERT_NE(strip, nullptr);
            knobSets_ = strip->KnobSetManager();
        });
        ASSERT_NE(knobSets_, nullptr);
    }
    void TearDown() override
    {
        knobSets_.reset();
        ControlUnitAtTheApplicationTest::TearDown();
    }
    // The personality's context at the knob set of that path.
    void GoTo(const std::string& path)
    {
        manager_->OnWorker([&] {
            knobSets_->GoToKnobCell(personality_->GetStripContext(0).get(), path, false, {}, 0,
                                    CKyKnobSetManager::kRunNow);
        });
    }
    int32_t AppIndex(const std::string& control)
    {
        return Number(p_->Command("getindex strip1 " + control + " 0"), "index");
    }

    std::shared_ptr<CKyKnobSetManagerQV2> knobSets_;
};

// A screen knob turns the cell at its place on the selected strip's knob set
// once touched, and only that cell; the items the screen shows are the
// cell's value, which follows the application's, and its name.
TEST_F(ControlUnitKnobSetPeerTest, ScreenKnobTurnsTheCellAtItsPlaceOnceTouched)
{
    GoTo("/3");
    CKyKnobSetManager::SetSharedKnobRemainder(0);
    const auto turn = [&](int k, bool touch) {
        manager_->OnWorker([&] {
            CQVSurfaceControlKnob* knob = unit_->GetScreenKnob(k);
            ASSERT_NE(knob, nullptr);
            if (touch) {
                EXPECT_TRUE(knob->CallHook(1, 1));
            }
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(knob->CallHook(0, 1));
        });
    };
    turn(0, false);
    EXPECT_EQ(AppIndex("20/c3/0"), 0) << "untouched";
    turn(1, true);
    EXPECT_TRUE(WaitUntil([&] { return AppIndex("20/c3/1") > 0; }, std::chrono::milliseconds(kLineMs)));
    EXPECT_EQ(AppIndex("20/c3/0"), 0) << "the cell of another knob moved";

    ASSERT_NE(p_->Command("setindex strip1 20/c3/0 0 99").find("\"status\":0"), std::string::npos);
    int32_t position = -1;
    EXPECT_TRUE(WaitUntil(
        [&] {
            manager_->OnWorker([&] { position = personality_->GetItemValue(0, kKnobPositionItem, 0); });
            return position == 255;
        },
        std::chrono::milliseconds(kLineMs)))
        << position;
    manager_->OnWorker([&] {
        EXPECT_EQ(personality_->GetItemValue(5, kKnobPositionItem, 0), 0) << "no strip 5";
        EXPECT_EQ(personality_->GetItemText(0, kKnobNameItem, 1), u"Band 2");
        EXPECT_EQ(personality_->GetItemText(5, kKnobNameItem, 1), u"") << "no strip 5";
    });
}

// The same strip selected again keeps the knob set it shows; a strip that
// loses the selection lets its knob set go, and the application hears its
// section is no longer selected.
TEST_F(ControlUnitKnobSetPeerTest, SelectedStripChangeKeepsOrLetsGoTheKnobSet)
{
    GoTo("/3");
    ASSERT_TRUE(WaitUntil([&] { return AppIndex("33") == 1; }, std::chrono::milliseconds(kLineMs)));
    CNodeSection* strip = nullptr;
    manager_->OnWorker([&] {
        strip = node_->VisibleStrips()[0]->section.get();
        personality_->OnSelectedStripChanged(strip, strip, 0);
        EXPECT_EQ(personality_->GetStripContext(0)->key, "/3");
        personality_->OnSelectedStripChanged(strip, nullptr, 0);
        EXPECT_NE(personality_->GetStripContext(0)->key, "/3");
    });
    EXPECT_TRUE(WaitUntil([&] { return AppIndex("33") == 0; }, std::chrono::milliseconds(kLineMs)))
        << "the section stayed selected";
}

// The top switch of a pairable cell (the root's tenth, whose peer P
// publishes) shows whether the context shows its peer.
TEST_F(ControlUnitKnobSetPeerTest, TopSwitchOfAPairableCellShowsWhetherItsPeerIsShown)
{
    GoTo("/");
    manager_->OnWorker([&] {
        const std::shared_ptr<CStripContext> context = personality_->GetStripContext(0);
        EXPECT_EQ(personality_->GetItemValue(0, ControlUnitPersonality::kItemTopSwitch, kPairableCell), 0);
        if (context->knobFlags.size() <= size_t(kPairableCell))
            context->knobFlags.resize(size_t(kPairableCell) + 1, 0);
        context->knobFlags[size_t(kPairableCell)] = 1;
        EXPECT_EQ(personality_->GetItemValue(0, ControlUnitPersonality::kItemTopSwitch, kPairableCell), 1);
    });
}

// A knob value reported for the selected strip passes through the knob set
// the strip context shows when the strip's knob record names one of its
// cells, and stops at a cell the knob set does not show. Either way the
// screen's cell at the update's position (surface 0) is told to read its
// knob item (22) again.
TEST_F(ControlUnitKnobSetPeerTest, AKnobValueOfACellGoesOutOnlyWhileTheKnobSetShowsTheCell)
{
    GoTo("/3");
    std::mutex mutex;
    std::vector<CNodeEvent> notices;
    CNodeEventConnection strip;
    manager_->OnWorker([&] {
        strip = node_->Attention().ConnectStripSignal([&](int32_t s, int32_t code, int32_t a, int32_t b) {
            std::lock_guard<std::mutex> held(mutex);
            notices.push_back({s, code, a, b});
        });
        node_->VisibleStrips()[0]->knobRecord = {30, 1, 4};
        personality_->OnStripValueChanged(node_, {0, 55, 0, 0, 22, 0, 0});
        node_->VisibleStrips()[0]->knobRecord = {30, 1000, 4};
        personality_->OnStripValueChanged(node_, {0, 56, 0, 0, 22, 0, 0});
    });
    std::lock_guard<std::mutex> held(mutex);
    EXPECT_EQ(notices,
              (std::vector<CNodeEvent>{CNodeEvent{0, 22, 55, 0}, CNodeEvent{0, 30, 55, 4}, CNodeEvent{0, 22, 56, 0}}));
}

// P's id of its edit controller's wheel and of its "Play" and "Jog" keys, as its
// callbacks report them.
constexpr int kAppPlay = 42;
constexpr int kAppJog = 43;
constexpr int kAppWheel = 49;

class ControlUnitWheelPeerTest : public ControlUnitAtTheApplicationTest {
protected:
    void SetUp() override { Start("editcontrollers.json", "EditControllers", u"Edit Controllers"); }
    void TearDown() override
    {
        RemoveWheelModeMonitor(kWheel);
        ControlUnitAtTheApplicationTest::TearDown();
    }
    // The next primitive callback P reports names that control of P's.
    bool NextPrimitiveIs(int control)
    {
        const std::string line = p_->Line("\"callback\":\"primitive\"");
        return line.find("\"b\":" + std::to_string(control) + ",") != std::string::npos;
    }

    const CWheelModeWheelID kWheel = CWheelModeWheelID::Make(ControlUnitPersonality::kUnitType, 0, 0);
};

// In its edit function the jog wheel turns the left edit controller's wheel,
// but only while the wheel shows a mode.
TEST_F(ControlUnitWheelPeerTest, EditFunctionTurnsTheEditControllersWheelWhileTheWheelShowsAMode)
{
    CreateWheelModeMonitor(kWheel, "Control Unit Jog Wheel");
    manager_->OnWorker([&] {
        personality_->SetWheelFunction(0, ControlUnitPersonality::kWheelEdit);
        // No mode: the turn goes nowhere; the next callback is Play's.
        EXPECT_TRUE(unit_->GetWheel()->CallHook(0, 5));
        CNodeSection* left = node_->FindSection("LeftEditControl");
        ASSERT_NE(left, nullptr);
        ASSERT_NE(left->EditSection(), nullptr);
        left->EditSection()->PressKey(0);
    });
    EXPECT_TRUE(NextPrimitiveIs(kAppPlay)) << "the wheel turned without a mode";
    manager_->OnWorker([&] {
        CWheelMode mode;
        mode.function = CWheelMode::kApplicationFunction;
        mode.name = u"Jog";
        CWheelModeMonitor::FindMonitor(kWheel)->SetMode(mode, false);
        EXPECT_TRUE(unit_->GetWheel()->CallHook(0, 5));
    });
    EXPECT_TRUE(NextPrimitiveIs(kAppWheel)) << "the turn never reached P's wheel";
}

// Switch 1 of "CU Wheel" makes the wheel show the left edit controller's
// key of layout code 6 and presses that key (P's "Jog"), switch 2 the key of
// layout code 10; on press only, and only while the wheel shows a mode.
TEST_F(ControlUnitWheelPeerTest, WheelSwitchesSelectTheEditControllersWheelModes)
{
    CreateWheelModeMonitor(kWheel, "Control Unit Jog Wheel");
    CKySurfaceQV2EditControl* left = nullptr;
    manager_->OnWorker([&] {
        CNodeSection* section = node_->FindSection(ControlUnitPersonality::kLeftEditSection);
        ASSERT_NE(section, nullptr);
        left = section->EditSection();
        ASSERT_NE(left, nullptr);
        ASSERT_FALSE(left->GetControlName(6).empty());
        ASSERT_FALSE(left->GetControlName(10).empty());
        // No mode: the switch does nothing; the next callback is Play's.
        EXPECT_TRUE(unit_->GetWheelSectionControl(0)->CallHook(0, 1));
        EXPECT_TRUE(unit_->GetWheelSectionControl(0)->CallHook(0, 0));
        left->PressKey(0);
    });
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(NextPrimitiveIs(kAppPlay)) << "a switch pressed a key without a mode";
    const auto modeName = [&] {
        std::u16string name;
        manager_->OnWorker([&] { name = CWheelModeMonitor::FindMonitor(kWheel)->GetMode().name; });
        return name;
    };
    manager_->OnWorker([&] {
        CWheelMode mode;
        mode.function = CWheelMode::kApplicationFunction;
        mode.name = u"Scrub";
        CWheelModeMonitor::FindMonitor(kWheel)->SetMode(mode, false);
        EXPECT_TRUE(unit_->GetWheelSectionControl(0)->CallHook(0, 1));
    });
    EXPECT_TRUE(NextPrimitiveIs(kAppJog)) << "switch 1 never pressed P's Jog";
    std::u16string expected;
    manager_->OnWorker([&] { expected = left->GetControlName(6); });
    EXPECT_EQ(modeName(), expected);
    manager_->OnWorker([&] {
        EXPECT_TRUE(unit_->GetWheelSectionControl(0)->CallHook(0, 0));
        EXPECT_TRUE(unit_->GetWheelSectionControl(1)->CallHook(0, 1));
        expected = left->GetControlName(10);
    });
    EXPECT_EQ(modeName(), expected);
}

}  // namespace
