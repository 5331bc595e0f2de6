// The accessor's bank sections: the first section of each index's kind in
// the control model, read and set under the global application lock, and
// the defaults (bank 0, nothing set) while no node manager exists, for an
// index outside the nine and for a kind the model holds no section of; and
// the node events that announce the soft-key sections' page changes.
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/tests/DrivenTickClock.h"
#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/controls/CAutoRepeatThread.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/model/CKeySections.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/CSurfaceModelEvents.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/nodeinfo/CNodeInfoService.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

// Section kinds of the control model, and the banks each section has.
enum SectionKind : int32_t { kPhysicalSoftKeys = 1, kLcdSoftKeys = 3, kNumericPad = 11 };
constexpr int kBanks = 3;

class NodeInfoTest : public ::testing::Test {
protected:
    NodeInfoTest()
    {
        CQV2Surface::SetCurrent(&root_);
        // Two sections of the LCD soft keys' kind: the first registered is
        // the bank section.
        std::map<int32_t, int32_t> ofKind;
        for (const int32_t kind : {kLcdSoftKeys, kLcdSoftKeys, kPhysicalSoftKeys, kNumericPad}) {
            auto section = std::make_shared<CQV2SurfaceSection>("Keys", &root_, kind, 0, 0, 0);
            auto appSet = std::make_shared<CQVAppSetSection>(uint32_t(kind));
            for (int bank = 0; bank < kBanks; ++bank)
                appSet->AddBank(std::make_shared<CQVAppSetBank>());
            section->SetAppSetSection(appSet, 0);
            root_.AddSection(section, ofKind[kind]++);
            sections_.push_back(section);
        }
        CSurfaceModelEvents::SetSink([this](int32_t event, int32_t a, int32_t) { events_.emplace_back(event, a); });
    }
    ~NodeInfoTest() override
    {
        CSurfaceModelEvents::SetSink(nullptr);
        CQV2Surface::SetCurrent(nullptr);
    }

    // The current bank of each section, in the order made.
    std::vector<int> Banks()
    {
        std::vector<int> banks;
        for (const auto& section : sections_)
            banks.push_back(section->GetCurrentBank());
        return banks;
    }

    CQV2Surface root_;
    std::vector<std::shared_ptr<CQV2SurfaceSection>> sections_;
    std::vector<std::pair<int32_t, int32_t>> events_;
};

TEST_F(NodeInfoTest, WithoutANodeManagerTheBanksReadZeroAndStayAsTheyAre)
{
    sections_[2]->SelectBank(2, 0);
    // Made while a node manager existed: the accessor follows the manager's
    // end rather than keep it.
    std::optional<CKyNodeManager> nodes{std::in_place, CNodeManagerSettings{}};
    CQV2NodeInfo info;
    EXPECT_EQ(info.GetSectionBank(1), 2);
    nodes.reset();
    for (int32_t index = 0; index < CQV2NodeInfo::kBankSectionCount; ++index) {
        EXPECT_EQ(info.GetSectionBank(index), 0) << index;
        info.SetSectionBank(index, 1, 2);
    }
    EXPECT_EQ(Banks(), (std::vector<int>{0, 0, 2, 0}));
    EXPECT_TRUE(events_.empty());
}

TEST_F(NodeInfoTest, EachIndexReachesTheFirstSectionOfItsKind)
{
    CQV2NodeInfo info;
    CKyNodeManager nodes{CNodeManagerSettings{}};
    sections_[1]->SelectBank(2, 0);
    sections_[2]->SelectBank(1, 0);
    struct Case {
        int32_t index, bank;
        std::vector<int> banks;
    };
    const Case cases[] = {
        {0, 2, {2, 2, 1, 0}},       // the first LCD soft-key section, not the second
        {1, 0, {2, 2, 0, 0}},       // the physical soft keys
        {2, 1, {2, 2, 0, 1}},       // the numeric pad
        {2, kBanks, {2, 2, 0, 1}},  // a bank the section does not have
        {3, 1, {2, 2, 0, 1}},       // the transport soft keys: no such section
        {9, 1, {2, 2, 0, 1}},       // beyond the nine
        {-1, 1, {2, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        info.SetSectionBank(c.index, c.bank, 0);
        EXPECT_EQ(Banks(), c.banks) << "index " << c.index << " bank " << c.bank;
    }
    EXPECT_EQ(info.GetSectionBank(0), 2);
    EXPECT_EQ(info.GetSectionBank(1), 0);
    EXPECT_EQ(info.GetSectionBank(2), 1);
    EXPECT_EQ(info.GetSectionBank(3), 0);
    EXPECT_EQ(info.GetSectionBank(9), 0);
    EXPECT_TRUE(events_.empty()) << "mode 0 tells the application nothing";

    // Mode 2: the application hears of the change before and after.
    info.SetSectionBank(1, 2, CQV2SurfaceSection::kSelectNotify);
    EXPECT_EQ(events_,
              (std::vector<std::pair<int32_t, int32_t>>{{CSurfaceModelEvents::kBankSelecting, kPhysicalSoftKeys},
                                                        {CSurfaceModelEvents::kBankSelected, kPhysicalSoftKeys}}));
}

// A screen's key press reaches the bank section's key as a unit's would:
// its command runs, and a key that repeats is held while pressed.
TEST_F(NodeInfoTest, APressedSectionKeyRunsItsCommandAndRepeatsWhileHeld)
{
    constexpr int32_t kTransportSoftKeys = 10;
    constexpr int32_t kTransportSoftKeyIndex = 3;
    auto keys = std::make_shared<CQV2SurfaceSectionSoftKey>("TU SK", &root_, kTransportSoftKeys, 2);
    root_.AddSection(keys, 0);
    auto command = std::make_shared<CommandTest::CountingCommand>();
    keys->SetAppSetSection(
        ModelTest::MakeAppSet(kTransportSoftKeys, {{ModelTest::MakeEntry(u"SoftKey2", keys->GetKey(1), command)}}), 0);
    keys->SelectBank(0, 0);
    keys->GetKey(1)->SetRepeatFrequency(20, 0);
    CAutoRepeatThread repeat([](const std::vector<CQVSurfaceControl*>&) {}, std::make_unique<DrivenTickClock>());

    CQV2NodeInfo info;
    info.PressSectionControl(kTransportSoftKeyIndex, 1, true);
    EXPECT_EQ(command->performed_, 0) << "nothing without a node manager";
    CKyNodeManager nodes{CNodeManagerSettings{}};
    info.PressSectionControl(kTransportSoftKeyIndex, 1, true);
    EXPECT_EQ(command->performed_, 1);
    EXPECT_EQ(repeat.HeldCount(), 1U);
    info.PressSectionControl(kTransportSoftKeyIndex, 1, false);
    EXPECT_EQ(repeat.HeldCount(), 0U);
    const int performed = command->performed_;
    for (const auto& [index, control] :
         {std::pair{kTransportSoftKeyIndex, 2}, {kTransportSoftKeyIndex, -1}, {2, 1}, {9, 1}})
        info.PressSectionControl(index, control, true);
    EXPECT_EQ(command->performed_, performed) << "no such key";
    EXPECT_EQ(repeat.HeldCount(), 0U);
}

// The page-change codes by kind, for kinds the control model holds a
// section of.
TEST_F(NodeInfoTest, SectionEventCodesNameTheKindsPageChanges)
{
    for (const int32_t kind : {2, 15}) {
        auto section = std::make_shared<CQV2SurfaceSection>("Other", &root_, kind, 0, 0, 0);
        root_.AddSection(section, 0);
    }
    struct Case {
        int32_t kind;
        bool on;
        uint32_t code;
    };
    const Case cases[] = {
        {kLcdSoftKeys, true, 54},
        {kLcdSoftKeys, false, 53},
        {kPhysicalSoftKeys, true, 56},
        {kNumericPad, false, 61},
        {10, true, CQV2NodeInfo::kNoEventCode},  // a kind with codes, but no section of it
        {2, true, CQV2NodeInfo::kNoEventCode},   // a section of a kind without codes
        {15, false, CQV2NodeInfo::kNoEventCode},
    };
    CQV2NodeInfo info;
    for (const Case& c : cases)
        EXPECT_EQ(info.GetSectionEventCode(c.kind, c.on), c.code) << "kind " << c.kind << " on " << c.on;
}

// The command sets' announcement flag holds page changes back while a
// command set is applied.
TEST_F(NodeInfoTest, APageChangeIsAnnouncedWithItsOnCodeUnlessTheAnnouncementsAreHeldBack)
{
    CKyNodeManager nodes{CNodeManagerSettings{}};
    std::vector<CNodeEvent> heard;
    const CNodeEventConnection listening =
        nodes.ConnectNodeEvents([&heard](int32_t group, int32_t code, int32_t a, int32_t b) {
            heard.push_back({group, code, a, b});
        });
    CQV2NodeInfo info;
    info.NotifySectionEvent(kLcdSoftKeys, 4);
    info.NotifySectionEvent(10, 4);  // no section, no code: nothing to announce
    CCommandInternal::SetAnnouncing(false);
    info.NotifySectionEvent(kPhysicalSoftKeys, 5);
    CCommandInternal::SetAnnouncing(true);
    EXPECT_EQ(heard, (std::vector<CNodeEvent>{{-1, 54, 4, 0}}));
}

}  // namespace

namespace {

// The output state and the labels of the physical soft keys' key 1, read
// as the soft-key pages read them.
TEST(NodeInfoSectionKeys, AKeysLedStateAndLabelsAreReadFromTheFirstSectionOfItsKind)
{
    constexpr int32_t kPhysicalSoftKeyKind = 1;
    constexpr int32_t kPhysicalSoftKeyIndex = 1;
    CQV2Surface root;
    CQV2Surface::SetCurrent(&root);
    auto keys = std::make_shared<CQV2SurfaceSectionSoftKey>("Phy Soft Key", &root, kPhysicalSoftKeyKind, 2);
    root.AddSection(keys, 0);
    CQV_LCDLabel play(u"Play", 12.0F);
    play.SetColour(255, 0, 51);
    CQV_LCDLabel stop(u"Stop", 12.0F);
    keys->GetKey(1)->SetLayerLabels({&play, nullptr, &stop}, 0);
    keys->GetKey(1)->GetLed()->Output(true, true, 18);

    CQV2NodeInfo info;
    std::vector<CQV2NodeInfo::ColorEntry> entries{{u"stale"}};
    info.GetSectionColorEntries(1, entries);
    EXPECT_TRUE(entries.empty()) << "nothing without a node manager";
    EXPECT_EQ(info.GetSectionControlState(kPhysicalSoftKeyIndex, 1).lit, 0);

    CKyNodeManager nodes{CNodeManagerSettings{}};
    const CQV2NodeInfo::SectionControlState state = info.GetSectionControlState(kPhysicalSoftKeyIndex, 1);
    EXPECT_EQ(state.blink, 18U);
    EXPECT_EQ(state.dim, 1);
    EXPECT_EQ(state.lit, 1);
    for (const auto& [index, control] : {std::pair{kPhysicalSoftKeyIndex, 0}, {kPhysicalSoftKeyIndex, 2}, {0, 1}}) {
        const CQV2NodeInfo::SectionControlState none = info.GetSectionControlState(index, control);
        EXPECT_EQ(none.blink + none.dim + none.lit, 0U) << index << " " << control;
    }

    info.GetSectionColorEntries(1, entries);
    ASSERT_EQ(entries.size(), 2U) << "the empty place is skipped";
    EXPECT_EQ(entries[0].name, u"Play");
    EXPECT_FLOAT_EQ(entries[0].red, 1.0F);
    EXPECT_FLOAT_EQ(entries[0].green, 0.0F);
    EXPECT_FLOAT_EQ(entries[0].blue, 0.2F);
    EXPECT_FLOAT_EQ(entries[0].alpha, 1.0F);
    EXPECT_EQ(entries[1].name, u"Stop");
    info.GetSectionColorEntries(2, entries);
    EXPECT_TRUE(entries.empty()) << "no such key";
    CQV2Surface::SetCurrent(nullptr);
}

}  // namespace
