// The edit-controller sections against the simulated application P
// (razev_mixer_app) publishing a left and a right edit-controller processor
// (the right one's mode switches in a switch array), with the node of this
// process attached: each side takes its processor and names its keys after
// P's switches of the same layout code, only the left side hands its mode
// keys' names to the jog wheel's mode, P's key LEDs reach the wheel modes
// with the section's side, and the keys press P's switches. Needs the test
// namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/node/tests/peers/MixerPeer.h"
#include "surfaceapp/sections/CEditControlUnits.h"
#include "surfaceapp/sections/CKySurfaceQV2EditControl.h"

namespace {

using namespace NodeTest;

// P's ids of its left processor's switches.
constexpr int kAppPlay = 42;
constexpr int kAppJog = 43;
constexpr int kAppWheel = 49;

// Control units without a unit, whose jog wheel's mode counts the names
// it is given; the key-lit notices are kept.
class RecordingEditUnits : public CEditControlUnits, public CEditControlUnits::WheelMode {
public:
    struct Notice {
        tString name;
        bool right;
        bool lit;
        bool operator==(const Notice&) const = default;
    };

    Connection ConnectListChanged(std::function<void()>) override { return nullptr; }
    bool FirstControlUnitWheel(uint16_t&, uint16_t&) override { return false; }
    void SendKeyLed(int32_t, bool) override {}
    int32_t CurrentLayer() override { return 0; }
    std::shared_ptr<CEditControlUnits::WheelMode> JogWheelMode() override
    {
        return std::shared_ptr<CEditControlUnits::WheelMode>(self_, this);
    }
    void AnnounceKeyLit(const tString& name, bool rightSide, bool lit) override
    {
        std::lock_guard<std::mutex> held(mutex_);
        notices_.push_back({name, rightSide, lit});
    }

    const void* Wheel() const override { return this; }
    Connection ConnectChanged(std::function<void()>) override { return nullptr; }
    tString CurrentId() override { return {}; }
    void AddName(const tString& name) override
    {
        std::lock_guard<std::mutex> held(mutex_);
        ++names_[name];
    }
    void RemoveName(const tString& name) override
    {
        std::lock_guard<std::mutex> held(mutex_);
        --names_[name];
    }

    std::map<tString, int> Names()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return names_;
    }
    bool HasNotice(const Notice& wanted)
    {
        return WaitUntil(
            [&] {
                std::lock_guard<std::mutex> held(mutex_);
                return std::find(notices_.begin(), notices_.end(), wanted) != notices_.end();
            },
            std::chrono::milliseconds(kLineMs));
    }

private:
    // The mode lives as long as the units.
    std::shared_ptr<int> self_ = std::make_shared<int>();
    std::mutex mutex_;
    std::map<tString, int> names_;
    std::vector<Notice> notices_;
};

// P's next primitive callback line of one of its controls, empty when none
// came.
std::string NextPrimitive(Application& p)
{
    return p.Line("\"callback\":\"primitive\"");
}

class EditControlPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Razev::GetInstance(), nullptr);
        ASSERT_FALSE(home_.Path().empty());
        CEditControlUnits::Publish(units_);
        persistenceId_ = "EditControllers" + std::to_string(::getpid());
        fixture_ = FixtureAs(home_.Path(), "editcontrollers.json", "EditControllers", persistenceId_);
        ASSERT_FALSE(fixture_.empty());
        p_ = std::make_unique<Application>(fixture_, home_.Path());
        ASSERT_FALSE(p_->Line("\"kind\":\"ready\"").empty()) << "P never became ready";
        channels_->AddUnit(2, 8, 8);
        manager_.OnWorker([&] { manager_.Manager().SetUnits(channels_); });
    }
    void TearDown() override
    {
        if (p_ != nullptr)
            p_->Command("quit");
        manager_.DestroyManager();
        CEditControlUnits::Publish(nullptr);
    }
    // Assigns P's node and waits until the node is attached.
    CKyNodeQV2* Attach()
    {
        return AttachApplication(manager_, persistenceId_, App("localhost", u"Edit Controllers", uint64_t(p_->Pid())));
    }
    static CKySurfaceQV2EditControl* Edit(CKyNodeQV2& node, const std::string& key)
    {
        CNodeSection* section = node.FindSection(key);
        return section != nullptr ? section->EditSection() : nullptr;
    }

    TempFolder home_;
    std::string persistenceId_;
    std::string fixture_;
    std::unique_ptr<Application> p_;
    std::shared_ptr<RecordingEditUnits> units_ = std::make_shared<RecordingEditUnits>();
    std::shared_ptr<FakeUnitChannels> channels_ = std::make_shared<FakeUnitChannels>();
    ManagerFixture manager_{CNodeManagerSettings{StandardSectionMakers(), home_.Path(), nullptr}};
};

TEST_F(EditControlPeerTest, EachSideTakesItsProcessorAndNamesItsKeysAfterPsSwitches)
{
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    manager_.OnWorker([&] {
        CKySurfaceQV2EditControl* left = Edit(*node, "LeftEditControl");
        CKySurfaceQV2EditControl* right = Edit(*node, "RightEditControl");
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        EXPECT_TRUE(left->IsLeftSide());
        EXPECT_FALSE(right->IsLeftSide());
        EXPECT_TRUE(left->IsAssigned());
        EXPECT_TRUE(right->IsAssigned());
        const std::map<int32_t, tString> leftNames = {{1, u""},
                                                      {2, u"*/Stop"},
                                                      {3, u"*/Play"},
                                                      {6, u"*/Jog"},
                                                      {7, u"*/Jog Shuttle"},
                                                      {9, u"*/Mode"},
                                                      {10, u"*/Jog Zoom Horizontal"},
                                                      {11, u"*/Jog Zoom Vertical"}};
        for (const auto& [code, name] : leftNames)
            EXPECT_EQ(left->GetControlName(code), name) << "left, layout code " << code;
        // The right side's mode switches are members of P's switch array.
        const std::map<int32_t, tString> rightNames = {
            {3, u""}, {6, u"*/Scrub"}, {7, u"*/Shuttle"}, {10, u""}, {11, u"*/Zoom Vert"}};
        for (const auto& [code, name] : rightNames)
            EXPECT_EQ(right->GetControlName(code), name) << "right, layout code " << code;
    });
    // Only the left side's four mode keys, once each.
    const std::map<tString, int> names = {
        {u"*/Jog", 1}, {u"*/Jog Shuttle", 1}, {u"*/Jog Zoom Horizontal", 1}, {u"*/Jog Zoom Vertical", 1}};
    EXPECT_EQ(units_->Names(), names);
}

TEST_F(EditControlPeerTest, PsKeyLedsReachTheWheelModesWithTheSectionsSide)
{
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    manager_.OnWorker([&] { node->Activate(); });
    ASSERT_NE(p_->Command("setindex LeftEdit 43 1 1").find("\"status\":0"), std::string::npos);
    EXPECT_TRUE(units_->HasNotice({u"*/Jog", false, true}));
    ASSERT_NE(p_->Command("setindex RightEdit 57 1 1").find("\"status\":0"), std::string::npos);
    EXPECT_TRUE(units_->HasNotice({u"*/Zoom Vert", true, true}));
}

TEST_F(EditControlPeerTest, AKeyPressesPsSwitchTheWheelIsNoKeyAndItsTurnsReachP)
{
    CKyNodeQV2* node = Attach();
    ASSERT_NE(node, nullptr) << "P's node was not attached";
    manager_.OnWorker([&] {
        CKySurfaceQV2EditControl* left = Edit(*node, "LeftEditControl");
        ASSERT_NE(left, nullptr);
        left->PressKey(4);
    });
    const std::string jog = NextPrimitive(*p_);
    EXPECT_NE(jog.find("\"b\":" + std::to_string(kAppJog) + ","), std::string::npos) << jog;
    // The wheel's id presses nothing: the next callback P reports is Play's.
    manager_.OnWorker([&] {
        CKySurfaceQV2EditControl* left = Edit(*node, "LeftEditControl");
        left->PressKey(CKySurfaceQV2EditControl::kWheelId);
        left->PressKey(0);
    });
    const std::string play = NextPrimitive(*p_);
    EXPECT_NE(play.find("\"b\":" + std::to_string(kAppPlay) + ","), std::string::npos) << play;
    // A turn of the unit's wheel reaches P's wheel.
    manager_.OnWorker([&] { Edit(*node, "LeftEditControl")->OnWheel(5); });
    const std::string wheel = NextPrimitive(*p_);
    EXPECT_NE(wheel.find("\"b\":" + std::to_string(kAppWheel) + ","), std::string::npos) << wheel;
}

}  // namespace
