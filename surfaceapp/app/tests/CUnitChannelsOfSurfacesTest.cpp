// "My Surfaces" and the banking settings as the nodes see them: channels and
// types of its units in list order, the channels of a type, the list's
// changes and the preference to bank to the selected track; and a node of
// the manager the application gives them to banks across them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "client/RazevManager.h"
#include "platform/CKyRegistry.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/app/src/CUnitChannelsOfSurfaces.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CSectionUnitOutput.h"
#include "surfaceapp/units/UnitTypes.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/control/SurfaceInfoCU.h"
#include "surfaceapp/units/mix/SurfaceInfoMU.h"
#include "surfaceapp/units/transport/SurfaceInfoTU.h"

namespace {

TEST(UnitChannelsOfSurfacesTest, TheNodesSeeTheUnitsOfMySurfacesAndTheirChanges)
{
    QV2SurfaceList mySurfaces;
    mySurfaces.SetRenumberOnChange(true);
    const std::shared_ptr<CUnitChannels> units = MakeUnitChannels(mySurfaces);
    std::atomic<int> changes{0};
    const CUnitChannels::Connection connection = units->ConnectListChanged([&] { ++changes; });
    EXPECT_EQ(units->TotalChannels(), 0);
    EXPECT_TRUE(units->ChannelsOfType(SurfaceInfoCU::kType).empty());

    const KySocketAddress address(127, 0, 0, 1);
    mySurfaces.Add(std::make_shared<SurfaceInfoMU>("Mix A", "MAC:00-00-00-00-00-01", address));
    mySurfaces.Add(std::make_shared<SurfaceInfoCU>("Control", "MAC:00-00-00-00-00-02", address));
    mySurfaces.Add(std::make_shared<SurfaceInfoMU>("Mix B", "MAC:00-00-00-00-00-03", address));
    mySurfaces.Changed();

    EXPECT_EQ(changes.load(), 1);
    EXPECT_EQ(units->TotalChannels(), 20);
    EXPECT_EQ(units->UnitTypes(),
              (std::vector<uint32_t>{SurfaceInfoMU::kType, SurfaceInfoCU::kType, SurfaceInfoMU::kType}));
    EXPECT_EQ(units->ChannelsOfType(SurfaceInfoCU::kType), (std::vector<int32_t>{8, 9, 10, 11}));
    std::vector<int32_t> mixChannels;
    for (int32_t channel = 0; channel < 20; ++channel) {
        if (channel < 8 || channel >= 12)
            mixChannels.push_back(channel);
    }
    EXPECT_EQ(units->ChannelsOfType(SurfaceInfoMU::kType), mixChannels);
    EXPECT_EQ(units->GetFirstMaskedUnitType(), 0u) << "the units bank as one by default";
}

// A section is handed only the units of the type asked for that have a link;
// units in the list that were never linked give it nothing to write to.
TEST(UnitChannelsOfSurfacesTest, ASectionIsHandedNoUnitWithoutALink)
{
    QV2SurfaceList mySurfaces;
    const std::shared_ptr<CUnitChannels> units = MakeUnitChannels(mySurfaces);
    const KySocketAddress address(127, 0, 0, 1);
    mySurfaces.Add(std::make_shared<SurfaceInfoMU>("Mix", "MAC:00-00-00-00-00-01", address));
    mySurfaces.Add(std::make_shared<SurfaceInfoCU>("Control", "MAC:00-00-00-00-00-02", address));
    int handed = 0;
    const auto count = [&](CSectionUnitOutput&) { ++handed; };
    units->ForEachConnectedUnit(SurfaceInfoCU::kType, count);
    mySurfaces.Changed();
    units->ForEachConnectedUnit(SurfaceInfoCU::kType, count);
    units->ForEachConnectedUnit(SurfaceInfoMU::kType, count);
    units->ForEachConnectedUnit(99, count);
    EXPECT_EQ(handed, 0);
}

TEST(UnitChannelsOfSurfacesTest, BankingToTheSelectedTrackIsReadFromTheSetting)
{
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("razev-autobank-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    ::setenv("DODOREZE_HOME", home.c_str(), 1);
    QV2SurfaceList mySurfaces;
    const std::shared_ptr<CUnitChannels> units = MakeUnitChannels(mySurfaces);
    struct Case {
        const char* value;  // null: missing
        bool set;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"0", false}, Case{"1", true}, Case{"", false}, Case{"12", true}}) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "missing");
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        if (c.value != nullptr) {
            ASSERT_EQ(CKyRegistry::AddStringEntry({"Deravu"}, "RerurazAutoBanksToSelectedTrack", c.value), 0u);
        }
        EXPECT_EQ(units->BankToSelectedStrip(), c.set);
    }
    ::unsetenv("DODOREZE_HOME");
    std::filesystem::remove_all(home);
}

// A write of "UnifiedBanking" that changes it reaches the nodes with the new
// mode; other entries, a write of the same value and a dropped connection
// reach nothing.
TEST(UnitChannelsOfSurfacesTest, AChangeOfUnifiedBankingReachesTheNodes)
{
    constexpr int32_t kUnifiedBanking = 9;
    constexpr int32_t kWrapAround = 44;
    KyTestSettingsHome home;
    ASSERT_EQ(CDeravuSettings::Instance(), 0);
    CDeravuSettings& settings = *CDeravuSettings::Current();
    QV2SurfaceList mySurfaces;
    const std::shared_ptr<CUnitChannels> units = MakeUnitChannels(mySurfaces);
    std::vector<bool> heard;
    CUnitChannels::Connection connection =
        units->ConnectBankingModeChanged([&](bool unified) { heard.push_back(unified); });
    ASSERT_NE(connection, nullptr);
    struct Write {
        int32_t entry;
        bool value;
        std::vector<bool> heard;  // everything heard so far
    };
    for (const Write& w : {Write{kUnifiedBanking, false, {false}}, Write{kUnifiedBanking, false, {false}},
                           Write{kWrapAround, true, {false}}, Write{kUnifiedBanking, true, {false, true}}}) {
        ASSERT_TRUE(settings.SetBool(w.entry, w.value));
        EXPECT_EQ(heard, w.heard) << "entry " << w.entry << " set to " << w.value;
    }
    EXPECT_EQ(units->GetFirstMaskedUnitType(), 0u);
    connection.reset();
    ASSERT_TRUE(settings.SetBool(kUnifiedBanking, false));
    EXPECT_EQ(heard.size(), 2u);
    CDeravuSettings::Release();
}

// With banking not unified, the type that banks on its own is the first one
// present whose personality, as the registry made it for the units in use,
// prefers the selected strip: the control unit's; a mix unit's does not.
TEST(UnitChannelsOfSurfacesTest, TheControlUnitsPersonalityMakesItBankOnItsOwn)
{
    constexpr int32_t kUnifiedBanking = 9;
    KyTestSettingsHome home;
    ASSERT_EQ(CDeravuSettings::Instance(), 0);
    QV2SurfaceList all;
    QV2SurfaceList mySurfaces;
    const std::shared_ptr<CUnitChannels> units = MakeUnitChannels(mySurfaces);
    RegisterUnitPersonalityCreators(mySurfaces);
    const KySocketAddress address(127, 0, 0, 1);
    const auto mix = std::make_shared<SurfaceInfoMU>("Mix", "MAC:00-00-00-00-00-01", address);
    const auto control = std::make_shared<SurfaceInfoCU>("Control", "MAC:00-00-00-00-00-02", address);
    struct Case {
        std::vector<std::shared_ptr<SurfaceInfo>> inUse;
        bool unified;
        uint32_t separate;
    };
    for (const Case& c : {Case{{mix}, false, 0}, Case{{mix, control}, false, SurfaceInfoCU::kType},
                          Case{{mix, control}, true, 0}, Case{{control}, false, SurfaceInfoCU::kType}}) {
        SCOPED_TRACE(std::to_string(c.inUse.size()) + " units, unified " + std::to_string(c.unified));
        CDeravuSettings::Current()->SetBool(kUnifiedBanking, c.unified);
        mySurfaces.Clear();
        for (const auto& unit : c.inUse) {
            all.Add(unit);
            mySurfaces.Add(unit);
        }
        mySurfaces.Changed();
        {
            KyScopedLock held(KyGlobalAppLock());
            SurfacePersonalityRegistry::Instance().Update(all, mySurfaces);
        }
        EXPECT_EQ(units->GetFirstMaskedUnitType(), c.separate);
    }
    {
        KyScopedLock held(KyGlobalAppLock());
        mix->RemoveControls();
        control->RemoveControls();
    }
    SurfacePersonalityRegistry::Delete();
    UnregisterUnitPersonalityCreators();
    CDeravuSettings::Release();
}

// The adapter as it is told of switch LED modes.
class SwitchModeAdapter : public CSurfaceHWAdapter {
public:
    int SetSwitchMode(CQVSurfaceControl* control, int32_t mode) override
    {
        told.emplace_back(control, mode);
        return 0;
    }
    std::vector<std::pair<const CQVSurfaceControl*, int32_t>> told;
};

// A channel's strip switch LED is the one of the mix unit that holds the
// channel, counted from that unit's first channel; a channel of a control
// unit or of no unit lights nothing. The strip's lone LEDs and switch modes
// go the same way.
TEST(UnitChannelsOfSurfacesTest, AChannelsSwitchLedIsTheOneOnItsMixUnitsStrip)
{
    CQV2Surface root;
    CQV2Surface::SetCurrent(&root);
    const KySocketAddress address(127, 0, 0, 1);
    const auto first = std::make_shared<SurfaceInfoMU>("Mix A", "MAC:00-00-00-00-00-01", address);
    const auto control = std::make_shared<SurfaceInfoCU>("Control", "MAC:00-00-00-00-00-02", address);
    const auto second = std::make_shared<SurfaceInfoMU>("Mix B", "MAC:00-00-00-00-00-03", address);
    first->BuildControls(0);
    second->BuildControls(1);
    QV2SurfaceList mySurfaces;
    for (const std::shared_ptr<SurfaceInfo>& unit :
         {std::shared_ptr<SurfaceInfo>(first), std::shared_ptr<SurfaceInfo>(control),
          std::shared_ptr<SurfaceInfo>(second)})
        mySurfaces.Add(unit);
    mySurfaces.Changed();
    const std::shared_ptr<CUnitChannels> units = MakeUnitChannels(mySurfaces);
    constexpr int kSelect = 4;
    // The strips whose select LED is lit, as (unit, strip).
    const auto lit = [&] {
        std::vector<std::pair<int, int>> on;
        for (const auto& [index, unit] : {std::pair{0, first.get()}, std::pair{1, second.get()}}) {
            for (int strip = 0; strip < SurfaceInfoMU::kStripCount; ++strip) {
                if (unit->GetStripSwitch(strip, kSelect)->GetLed()->IsOn())
                    on.emplace_back(index, strip);
            }
        }
        return on;
    };
    struct Case {
        int32_t channel;
        bool on;
        std::vector<std::pair<int, int>> lit;
    };
    const Case cases[] = {
        {3, true, {{0, 3}}},          {13, true, {{0, 3}, {1, 1}}}, {9, true, {{0, 3}, {1, 1}}},
        {20, true, {{0, 3}, {1, 1}}}, {-1, true, {{0, 3}, {1, 1}}}, {3, false, {{1, 1}}},
    };
    for (const Case& c : cases) {
        units->SetChannelSwitchLed(c.channel, kSelect, c.on);
        EXPECT_EQ(lit(), c.lit) << "channel " << c.channel << " on " << c.on;
    }

    // A strip's lone LED, on the same channels.
    constexpr int kClipLed = 15;
    units->SetChannelLed(13, kClipLed, true);
    units->SetChannelLed(5, kClipLed, true);
    EXPECT_TRUE(second->GetStripLed(1, kClipLed)->IsOn());
    EXPECT_FALSE(second->GetStripLed(0, kClipLed)->IsOn());
    EXPECT_FALSE(first->GetStripLed(3, kClipLed)->IsOn()) << "channel 5 only";
    EXPECT_TRUE(first->GetStripLed(5, kClipLed)->IsOn());
    units->SetChannelLed(9, kClipLed, true);  // the control unit's: nothing

    // The application's switch modes become the LED modes the adapter
    // hears of, the fader's own switch as the fader.
    SwitchModeAdapter adapter;
    CSurfaceHWAdapter::Install(&adapter);
    struct ModeCase {
        int32_t channel, switchId, mode;
        const CQVSurfaceControl* told;
        int32_t ledMode;
    };
    const ModeCase modes[] = {
        {13, kSelect, 1, second->GetStripSwitch(1, kSelect), 4},  // steps: blinks
        {13, kSelect, 0, second->GetStripSwitch(1, kSelect), 3},  // latching and lit
        {3, kSelect, 3, first->GetStripSwitch(3, kSelect), 0},    // momentary and dark
        {13, 0, 2, second->GetStripFader(1), 0},                  // the fader's own switch
        {13, kSelect, 7, nullptr, 0},                             // no such mode
        {9, kSelect, 1, nullptr, 0},                              // the control unit's
    };
    for (const ModeCase& c : modes) {
        adapter.told.clear();
        units->SetChannelSwitchMode(c.channel, c.switchId, c.mode);
        const std::vector<std::pair<const CQVSurfaceControl*, int32_t>> expected =
            c.told != nullptr ? std::vector<std::pair<const CQVSurfaceControl*, int32_t>>{{c.told, c.ledMode}}
                              : std::vector<std::pair<const CQVSurfaceControl*, int32_t>>{};
        EXPECT_EQ(adapter.told, expected) << "channel " << c.channel << " switch " << c.switchId << " mode " << c.mode;
    }
    CSurfaceHWAdapter::Install(nullptr);
    first->RemoveControls();
    second->RemoveControls();
    CQV2Surface::SetCurrent(nullptr);
}

TEST(UnitChannelsOfSurfacesTest, ANodeBanksAcrossTheMixUnitOfMySurfaces)
{
    using namespace NodeTest;
    QV2SurfaceList mySurfaces;
    mySurfaces.Add(std::make_shared<SurfaceInfoMU>("Mix", "MAC:00-00-00-00-00-01", KySocketAddress(127, 0, 0, 1)));
    mySurfaces.Changed();
    auto state = std::make_shared<AppNodeState>();
    AddChannelStrips(*state, 12);
    // The library runs while the node lives, as in the application.
    ASSERT_EQ(RazevManager::Initialize(3, 26), 0);
    {
        Journal journal;
        ManagerFixture fixture(CNodeManagerSettings{FakeMakers(journal, {CSectionKind::ChannelStrip}), "", nullptr});
        // Given to the manager as the application gives it.
        fixture.OnWorker([&] { fixture.Manager().SetUnits(MakeUnitChannels(mySurfaces)); });
        fixture.Assign(App("ws1", u"Mixer", 42), state);
        CKyNodeQV2* node = nullptr;
        fixture.OnWorker([&] {
            node = fixture.Manager().GetFocusedNode();
            ASSERT_NE(node, nullptr);
            node->Activate();
            EXPECT_EQ(node->Banking().Table().ChannelCount(), 8);
            EXPECT_EQ(node->Banking().GetStripNumber(0), 0);
            EXPECT_EQ(node->Banking().GetStripNumber(8), -1) << "a channel beyond the mix unit";
            EXPECT_EQ(node->BankStep(), 8);
        });
        ASSERT_NE(node, nullptr);

        // The application asks for a bank starting at strip 3.
        std::thread([&] {
            int32_t result = 0;
            int32_t first = 3;
            node->OnCallback(tEVT(50), &first, nullptr, nullptr, result);
        }).join();
        fixture.OnWorker([&] {
            EXPECT_EQ(node->Banking().Table().Offset(0), 3);
            EXPECT_EQ(node->Banking().GetStripNumber(0), 3);
            EXPECT_EQ(node->Banking().GetStripNumber(7), 10);
        });
        fixture.OnWorker([&] { fixture.Manager().SetUnits(nullptr); });
    }
    RazevManager::Destroy();
}

// A node over "My Surfaces" with the personalities the registry makes for
// them: a transport unit beside the mix unit leaves the bank step at the mix
// unit's eight knobs; a control unit makes it four and, with banking not
// unified, banks on its own: a page of it moves its own four channels while
// the mix unit's stay.
TEST(UnitChannelsOfSurfacesTest, TheRealPersonalitiesSetTheBankStepAndTheControlUnitBanksOnItsOwn)
{
    using namespace NodeTest;
    constexpr int32_t kUnifiedBanking = 9;
    KyTestSettingsHome home;
    ASSERT_EQ(CDeravuSettings::Instance(), 0);
    CDeravuSettings::Current()->SetBool(kUnifiedBanking, false);
    const KySocketAddress address(127, 0, 0, 1);
    const auto mix = std::make_shared<SurfaceInfoMU>("Mix", "MAC:00-00-00-00-00-01", address);
    const auto transport = std::make_shared<SurfaceInfoTU>("Keys", "MAC:00-00-00-00-00-02", address);
    const auto control = std::make_shared<SurfaceInfoCU>("Control", "MAC:00-00-00-00-00-03", address);
    const std::vector<std::shared_ptr<SurfaceInfo>> units{mix, transport, control};
    QV2SurfaceList all;
    for (const auto& unit : units)
        all.Add(unit);
    QV2SurfaceList mySurfaces;
    RegisterUnitPersonalityCreators(mySurfaces);
    auto state = std::make_shared<AppNodeState>();
    AddChannelStrips(*state, 24);
    ASSERT_EQ(RazevManager::Initialize(3, 26), 0);
    struct Case {
        std::shared_ptr<SurfaceInfo> second;
        int32_t step;
    };
    for (const Case& c : {Case{transport, 8}, Case{control, 4}}) {
        SCOPED_TRACE(c.second->GetType());
        mySurfaces.Clear();
        mySurfaces.Add(mix);
        mySurfaces.Add(c.second);
        mySurfaces.Changed();
        {
            KyScopedLock held(KyGlobalAppLock());
            SurfacePersonalityRegistry::Instance().Update(all, mySurfaces);
        }
        Journal journal;
        ManagerFixture fixture(CNodeManagerSettings{FakeMakers(journal, {CSectionKind::ChannelStrip}), "", nullptr});
        fixture.OnWorker([&] { fixture.Manager().SetUnits(MakeUnitChannels(mySurfaces)); });
        fixture.Assign(App("ws1", u"Mixer", 42), state);
        fixture.OnWorker([&] {
            CKyNodeQV2* node = fixture.Manager().GetFocusedNode();
            ASSERT_NE(node, nullptr);
            node->Activate();
            EXPECT_EQ(node->BankStep(), c.step) << "the smallest knob count of the types in use";
            if (c.second != control)
                return;
            const std::shared_ptr<CUnitPersonality> own = CUnitPersonalities::ForType(SurfaceInfoCU::kType);
            ASSERT_NE(own, nullptr);
            const int32_t mixBefore = node->Banking().GetStripNumber(0);
            const int32_t controlBefore = node->Banking().GetStripNumber(8);
            node->Banking().BankPage(*own, true, true);
            EXPECT_EQ(node->Banking().GetStripNumber(0), mixBefore) << "the mix unit stays";
            EXPECT_EQ(node->Banking().GetStripNumber(8), controlBefore + 4) << "the control unit moves a page";
        });
        fixture.OnWorker([&] { fixture.Manager().SetUnits(nullptr); });
    }
    RazevManager::Destroy();
    {
        KyScopedLock held(KyGlobalAppLock());
        for (const auto& unit : units)
            unit->RemoveControls();
    }
    SurfacePersonalityRegistry::Delete();
    UnregisterUnitPersonalityCreators();
    CDeravuSettings::Release();
}

}  // namespace
