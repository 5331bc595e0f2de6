// The system section on the running library without an application: its
// controls and their layout, the node events and setting writes its state
// changes post, what it answers the views, and the two functions it shares
// with the fader strip.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/KyControl.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/sections/CKyKnobSetManagerGlobQV2.h"
#include "surfaceapp/sections/CKyKnobSetManagerQV2.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStripFader.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"
#include "surfaceapp/sections/src/CSectionPersonality.h"
#include "surfaceapp/sections/src/KnobItemRoles.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::FakeSectionNode;
using SectionTest::StripEvent;
using SectionTest::WorkerRig;

// Ties the fake personality to the node's channel list: both must use the same unit type for the
// strip look-ups to meet.
constexpr uint32_t kMixUnit = 2;

// A personality whose answers the test sets; it records what it was asked.
class FakePersonality : public CSectionPersonality {
public:
    uint32_t UnitType() const override { return kMixUnit; }
    // Ignores its arguments and answers with the mode the test has set, so the test alone decides
    // which units the personality counts in.
    int32_t CallDelegateIfAccepted(int32_t, int32_t) override { return contextMode; }
    bool ShowsKnobSets() override { return showsKnobSets; }
    // The answer carries the role it was asked for, so 1002 means role 2, and the call is recorded
    // for checking the strip and mode.
    int32_t GetKnobValue(int32_t role, int32_t strip, int32_t mode) override
    {
        asked.push_back({role, strip, mode});
        return 1000 + role;
    }
    tString GetKnobText(int32_t role, int32_t strip, int32_t mode) override
    {
        asked.push_back({role, strip, mode});
        // Adds the role to the character '0', which gives a digit for roles 0 to 9 only.
        return u"role " + tString(1, char16_t(u'0' + role));
    }

    // The defaulted comparison lets a test compare the whole list of calls, their order and number
    // included.
    struct Asked {
        int32_t role, strip, mode;
        bool operator==(const Asked&) const = default;
    };
    int32_t contextMode = 0;
    bool showsKnobSets = false;
    std::vector<Asked> asked;
};

// The settings table over a folder of the test's own.
class SettingsRig {
public:
    SettingsRig()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "razev-system-XXXXXX").string();
        // mkdtemp puts the folder's real name in place of the X's in the string it is given, so
        // pattern is read only after a successful call.
        folder_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        CDeravuSettings::InstanceIn(folder_);
    }
    ~SettingsRig()
    {
        // The table is released before its folder is removed. The removal uses the overload with
        // an error code, so a failure does not throw out of the destructor.
        CDeravuSettings::Release();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    static int32_t Entry(int32_t index)
    {
        // Starts at −1, so an entry that could not be read does not pass for one of the expected
        // values 0, 1 or 2.
        int32_t value = -1;
        CDeravuSettings::Current()->GetInt(index, value);
        return value;
    }

private:
    std::string folder_;
};

class SystemSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the running library and the settings table are checked before the section is built,
        // which is why the section is a pointer made here and not a plain member.
        ASSERT_EQ(SectionTest::InitializationStatus(), 0);
        ASSERT_NE(CDeravuSettings::Current(), nullptr);
        system_ = std::make_unique<CKySurfaceQV2System>(&node_);
        ASSERT_NE(system_->Handle(), nullptr);
    }
    void TearDown() override
    {
        // The section goes first and the worker is flushed after it, while the node and the
        // settings still exist for any work that remains.
        system_.reset();
        rig_.Flush();
    }
    // Calls the section's callback directly, as if the library had reported the change, and
    // flushes the worker so that posted results can be read as soon as this returns.
    void StateChange(uint32_t controlId, uint32_t primitive, uint16_t state)
    {
        system_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, controlId, 0, primitive, nullptr, state, nullptr);
        rig_.Flush();
    }

    // Members are destroyed in reverse order, so the worker is the last to go, after the node and
    // the settings.
    WorkerRig rig_;
    SettingsRig settings_;
    FakeSectionNode node_;
    std::unique_ptr<CKySurfaceQV2System> system_;
};

TEST_F(SystemSectionTest, EveryControlCarriesTheSystemRuleAndItsLayoutName)
{
    const std::map<uint32_t, int32_t> layoutNames = {
        {0, 1},  {1, 2},   {2, 8},   {3, 11},  {4, 12},  {5, 9},   {6, 10},  {7, 4},   {8, 5},   {9, 6},
        {10, 7}, {11, 15}, {12, 16}, {13, 17}, {14, 18}, {15, 19}, {16, 20}, {17, 21}, {18, 14}, {19, 1000}};
    std::vector<void*> wrappers;
    ASSERT_EQ(system_->GetContainedControls(wrappers), 0);
    // Filled through seen[id], which adds the entry and lets the attribute call write into it.
    // Comparing whole maps at the end also catches a missing or an extra control.
    std::map<uint32_t, int32_t> seen;
    for (void* wrapper : wrappers) {
        auto* control = static_cast<KyControl*>(wrapper);
        ASSERT_NE(control, nullptr);
        uint32_t id = 0;
        ASSERT_EQ(control->GetId(id), 0);
        if (id >= uint32_t(CKyKnobSetManager::kFirstSelectSwitchId))
            continue;  // the knob-set manager's stand-in root and back switch
        int32_t rule = 0;
        int32_t visible = 0;
        EXPECT_EQ(control->GetAttributeUint32Int32(CKySurfaceQV2System::kAttrLayoutRule, rule), 0) << id;
        EXPECT_EQ(rule, CKySurfaceQV2System::kLayoutRuleSystem) << id;
        EXPECT_EQ(control->GetAttributeUint32Int32(CKySurfaceQV2System::kAttrLayoutName, seen[id]), 0) << id;
        // Every switch and the display are visible controls; the knob is not marked.
        const tERR read = control->GetAttributeUint32Int32(CKySurfaceQV2System::kAttrControlVisible, visible);
        EXPECT_EQ(read == 0 && visible == 1, id != CKySurfaceQV2System::kKnobId) << id;
    }
    EXPECT_EQ(seen, layoutNames);
}

// A state change of each kind of control: the node event it posts and the
// settings it writes (entries 11 and 12 start at 1 and 0).
struct StateCase {
    // The expected event comes first, then the two settings as they should stand afterwards,
    // including those the change must not touch.
    uint32_t controlId;
    uint32_t primitive;
    uint16_t state;
    StripEvent event;
    int32_t soloSum;
    int32_t soloMode;
};

class SystemStateChangeTest : public SystemSectionTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SystemStateChangeTest, PostsTheNodeEventAndSavesOnlyASoloSwitchsSecondPrimitive)
{
    const StateCase& c = GetParam();
    system_->SetEnabled(true);
    StateChange(c.controlId, c.primitive, c.state);
    // Compares the whole list, so a second event would fail the test as much as a wrong one.
    EXPECT_EQ(node_.NodeEvents(), std::vector<StripEvent>{c.event});
    EXPECT_EQ(SettingsRig::Entry(CDeravuSettings::kSoloSum), c.soloSum);
    EXPECT_EQ(SettingsRig::Entry(CDeravuSettings::kSoloMode), c.soloMode);
}

// State 0 on primitive 1 of switch 5 turns solo sum from 1 to 0, while primitive 0 leaves it at 1;
// primitive 1 of switch 6 turns solo mode from 0 to 1. Some switches post their own id with 63.
// Controls 7, 12 and 15 post {0, −1} and control 18 posts {0, 64}. The last field is the state, as
// the 7 of control 19 shows.
INSTANTIATE_TEST_SUITE_P(
    Controls, SystemStateChangeTest,
    ::testing::Values(StateCase{5, 1, 0, {5, 63, 0, 0}, 0, 0}, StateCase{5, 0, 0, {5, 63, 0, 0}, 1, 0},
                      StateCase{6, 1, 1, {6, 63, 0, 1}, 1, 1}, StateCase{0, 0, 1, {0, 63, 0, 1}, 1, 0},
                      StateCase{1, 0, 1, {1, 63, 0, 1}, 1, 0}, StateCase{7, 0, 1, {0, -1, 0, 1}, 1, 0},
                      StateCase{12, 0, 1, {0, -1, 0, 1}, 1, 0}, StateCase{15, 1, 1, {0, -1, 0, 1}, 1, 0},
                      StateCase{18, 0, 1, {0, 64, 0, 1}, 1, 0}, StateCase{16, 0, 1, {16, 63, 0, 1}, 1, 0},
                      StateCase{19, 0, 7, {19, 63, 0, 7}, 1, 0}, StateCase{10001, 0, 1, {10001, 63, 0, 1}, 1, 0}),
    [](const ::testing::TestParamInfo<StateCase>& info) {
        // gtest wants unique names made of letters, digits and underscores. The primitive has to
        // be part of the name, since control 5 appears twice with the same state.
        return "Control" + std::to_string(info.param.controlId) + "Primitive" + std::to_string(info.param.primitive) +
               "State" + std::to_string(info.param.state);
    });

// The application's new state of a paired switch (primitive 0) tells the
// node that read/write-all changed; the pair's LEDs and other switches do not.
TEST_F(SystemSectionTest, APairedSwitchsNewStateTellsTheNodeReadWriteAllChanged)
{
    system_->SetEnabled(true);
    struct Case {
        uint32_t controlId, primitive;
        int changes;
    };
    for (const Case c : {Case{7, 0, 1}, Case{8, 0, 1}, Case{7, 1, 0}, Case{8, 1, 0}, Case{6, 0, 0}, Case{12, 0, 0}}) {
        // The node counts over the whole test, so each case is judged by the difference.
        const int before = node_.ReadWriteAllChanges();
        StateChange(c.controlId, c.primitive, 1);
        EXPECT_EQ(node_.ReadWriteAllChanges() - before, c.changes) << c.controlId << " " << c.primitive;
    }
    system_->OnSurfaceCallback(kEVT_Frozen, 0, nullptr);
    StateChange(7, 0, 0);
    // Two is the sum of the single changes from switches 7 and 8 above. The frozen section adds
    // none, although the same switch and primitive did so before.
    EXPECT_EQ(node_.ReadWriteAllChanges(), 2) << "frozen";
}

TEST_F(SystemSectionTest, NothingIsReportedWhileDisabledOrFrozen)
{
    // The fixture does not enable the section, so this first change meets it in its disabled
    // state.
    StateChange(5, 1, 0);
    EXPECT_TRUE(node_.NodeEvents().empty()) << "disabled";
    system_->SetEnabled(true);
    system_->OnSurfaceCallback(kEVT_Frozen, 0, nullptr);
    StateChange(5, 1, 0);
    EXPECT_TRUE(node_.NodeEvents().empty()) << "frozen";
    // This same change would have written 0 on an enabled, thawed section, so the starting value 1
    // shows that the setting was left alone too.
    EXPECT_EQ(SettingsRig::Entry(CDeravuSettings::kSoloSum), 1);
    system_->OnSurfaceCallback(kEVT_Thawed, 0, nullptr);
    StateChange(5, 1, 0);
    const std::vector<StripEvent> expected = {{5, 63, 0, 0}};
    // One event after three identical changes: the two earlier ones were dropped and not held back
    // for the thaw.
    EXPECT_EQ(node_.NodeEvents(), expected);
}

TEST_F(SystemSectionTest, AKnobCellTheManagerDoesNotShowReportsNothing)
{
    system_->SetEnabled(true);
    // Tries three different events on the first knob cell. No walk has filled the manager, so
    // neither a cell update nor a general node event may come out.
    for (const tEVT event : {tEVT(1), kEVT_PRIM_StateChange, kEVT_PRIM_PositionRingIndexChange})
        system_->OnPrimitiveCallback(event, 0, CKySurfaceQV2System::kFirstKnobCellId, 0, 0, nullptr, 3, nullptr);
    rig_.Flush();
    EXPECT_TRUE(node_.KnobCellUpdates().empty());
    EXPECT_TRUE(node_.NodeEvents().empty());
}

TEST_F(SystemSectionTest, RefreshAnnouncesEverySwitchThenTheSystemRedraw)
{
    // Called on a section that was never enabled, and read without a flush: unlike a state change,
    // a refresh does not wait for either.
    system_->Refresh();
    std::vector<StripEvent> expected;
    for (int32_t id = 0; id < CKySurfaceQV2System::kSwitchCount; ++id)
        expected.push_back({id, 63, 0, 0});
    expected.push_back({0, 18, 0, 0});
    EXPECT_EQ(node_.NodeEvents(), expected);
}

TEST_F(SystemSectionTest, ActivateShowsTheSurfacePushesThePreferencesAndFindsNoBankKeysWithoutAnApplication)
{
    // The options as the settings hold them, in the push order.
    std::vector<CDeravuSettings::OptionValues> pushed;
    // Installed before the settings are changed. Since exactly one push is expected, this also
    // shows that SetInt alone sends nothing.
    CDeravuSettings::InstallOptionsPush([&](const CDeravuSettings::OptionValues& values) { pushed.push_back(values); });
    CDeravuSettings::Current()->SetInt(CDeravuSettings::kSoloMode, 2);
    CDeravuSettings::Current()->SetInt(6, 1);
    int32_t visible = -1;
    ASSERT_EQ(system_->GetAttributeUint32Int32(CKySurfaceBase::kAttrSurfaceIsVisible, visible), 0);
    ASSERT_EQ(visible, 0);
    system_->Activate();
    // The hook holds a reference to the local vector, so it is taken out before the test returns.
    CDeravuSettings::InstallOptionsPush(nullptr);
    EXPECT_EQ(system_->GetAttributeUint32Int32(CKySurfaceBase::kAttrSurfaceIsVisible, visible), 0);
    EXPECT_EQ(visible, 1);
    // The 2 in fourth place is the solo mode set above.
    EXPECT_EQ(pushed, (std::vector<CDeravuSettings::OptionValues>{{1, 1, 1, 2, 1, 1}}));
    EXPECT_FALSE(system_->BankingKeysModelled());
}

TEST_F(SystemSectionTest, PressingASwitchOutsideTheEighteenSendsNothing)
{
    // Tested just below and just above the valid range 0 to kSwitchCount − 1. The result is 0 on
    // both sides, so it does not flag the bad index.
    EXPECT_EQ(system_->PressSwitch(-1, true), 0);
    EXPECT_EQ(system_->PressSwitch(CKySurfaceQV2System::kSwitchCount, true), 0);
    EXPECT_EQ(system_->SwitchState(CKySurfaceQV2System::kSwitchCount), nullptr);
    EXPECT_NE(system_->SwitchState(CKySurfaceQV2System::kSwitchCount - 1), nullptr);
}

TEST_F(SystemSectionTest, ItemValuesWaitForTheAssignmentWhileTextsDoNot)
{
    FakePersonality personality;
    // The section is not assigned yet, so the answer is 0 without the personality being asked at
    // all.
    for (const int32_t item : {21, 22, 24})
        EXPECT_EQ(system_->GetItemValue(item, 3, &personality, -1), 0) << item;
    EXPECT_TRUE(personality.asked.empty());
    // Item numbers are not role numbers: item 20 asks for role 0, 27 for role 7 and 28 for role 6.
    // Item 21 has a value but no text.
    EXPECT_EQ(system_->GetItemText(20, 3, &personality, -1), u"role 0");
    EXPECT_EQ(system_->GetItemText(27, 3, &personality, -2), u"role 7");
    EXPECT_EQ(system_->GetItemText(28, 3, &personality, -1), u"role 6");
    EXPECT_EQ(system_->GetItemText(21, 3, &personality, -1), u"");
    EXPECT_EQ(system_->GetItemText(20, 3, nullptr, -1), u"");

    system_->SetAssigned(true, false);
    // The text requests above were recorded as well, so the list is emptied before the values are
    // checked.
    personality.asked.clear();
    EXPECT_EQ(system_->GetItemValue(22, 3, &personality, -1), 1002);
    EXPECT_EQ(system_->GetItemValue(21, 3, &personality, -2), 1001);
    personality.contextMode = 1;
    personality.showsKnobSets = true;
    // The 2 is the section's own answer: the list of calls below has no entry for this request.
    EXPECT_EQ(system_->GetItemValue(21, 3, &personality, -1), 2) << "a personality that shows knob sets";
    EXPECT_EQ(system_->GetItemValue(22, 3, nullptr, -1), 0);
    EXPECT_EQ(system_->GetItemValue(5, 3, &personality, -1), 0);
    // Items 22 and 21 turn into roles 2 and 1, with strip and mode passed on unchanged. The
    // requests for a null personality and for item 5 leave no trace.
    EXPECT_EQ(personality.asked, (std::vector<FakePersonality::Asked>{{2, 3, -1}, {1, 3, -2}}));
}

TEST_F(SystemSectionTest, ItemsOfAPersonalityCountingItsOwnUnitsUseItsChannelNumber)
{
    // Strip 10 stands at index 2 of this list, so the personality is asked about 2. Strip 3 is not
    // in it and becomes −1, and the personality is still asked.
    node_.SetUnitChannels(kMixUnit, {8, 9, 10, 11});
    system_->SetAssigned(true, false);
    FakePersonality personality;
    personality.contextMode = kContextOwnUnits;
    EXPECT_EQ(system_->GetItemValue(22, 10, &personality, -1), 1002);
    EXPECT_EQ(system_->GetItemText(20, 3, &personality, -1), u"role 0");
    EXPECT_EQ(personality.asked, (std::vector<FakePersonality::Asked>{{2, 2, -1}, {0, -1, -1}}));
}

// The system section's global knob-set manager, which has no processor
// until the node's processor walk hands it one.
class GlobalKnobSetTest : public SystemSectionTest {
protected:
    void SetUp() override
    {
        SystemSectionTest::SetUp();
        system_->SetEnabled(true);
        manager_ = system_->KnobSetManager();
        ASSERT_NE(manager_, nullptr);
        // The state of the paging buttons is static and outlives each manager, so it is cleared
        // for both kinds before a test starts.
        CKyKnobSetManagerGlobQV2::ResetPagingButtons();
        CKyKnobSetManagerQV2::ResetPagingButtons();
    }
    void TearDown() override
    {
        // The fixture's own share of the manager is dropped first, since the manager refers back
        // to the section that the base TearDown destroys.
        manager_.reset();
        SystemSectionTest::TearDown();
    }
    // The walk as a personality would ask for it, run on the worker.
    void GoTo(const std::string& path)
    {
        manager_->GoToKnobCell(&context_, path, false, {}, 0, 0);
        rig_.Flush();
    }

    std::shared_ptr<CKyKnobSetManagerGlobQV2> manager_;
    CStripContext context_;
};

TEST_F(GlobalKnobSetTest, AWalkBeforeTheSectionHasAProcessorShowsTheStandInRoot)
{
    context_.key = "/";
    GoTo("/");
    EXPECT_TRUE(manager_->IsRootTried());
    EXPECT_FALSE(manager_->IsRootApplications());
    EXPECT_EQ(manager_->GetRecord(context_).members.size(), size_t(CKyKnobSetManager::kSectionCount));
    GoTo("/3");
    EXPECT_EQ(context_.SelectedSection(), 3) << "the stand-in root's sections select as on a strip";
}

TEST_F(GlobalKnobSetTest, AKnobDisplayUpdateNamesThePositionWhereAStripNamesItsIndex)
{
    // The walk comes first so that the context has a root before its positions are updated.
    GoTo("/");
    manager_->UpdateKnobDisplay(&context_, 5, 0);
    manager_->UpdateKnobDisplay(&context_, 9, 0x8);
    const auto updates = node_.KnobCellUpdates();
    ASSERT_EQ(updates.size(), 2u);
    // The position fills the first two fields. The fourth repeats it for position 5 but is −1 for
    // position 9, and the last field passes the flags through.
    EXPECT_EQ(updates[0], (std::array<int32_t, 7>{5, 5, CKyKnobSetManager::kFirstControlId, 5, 30, 0, 0}));
    EXPECT_EQ(updates[1], (std::array<int32_t, 7>{9, 9, CKyKnobSetManager::kFirstControlId, -1, 30, 0, 0x8}));
}

TEST_F(GlobalKnobSetTest, TheGlobalSlotsAnswerForNoStrip)
{
    // Passed in with one element already there, so both clearing the vector and adding to it would
    // show.
    std::vector<CStripContext*> contexts = {&context_};
    manager_->GetContexts(contexts);
    EXPECT_EQ(contexts, std::vector<CStripContext*>{&context_}) << "no context of its own, the vector untouched";
    EXPECT_EQ(manager_->GetStripIndex(), 0);
    EXPECT_EQ(manager_->GetKnobDivisor(), 48);
    EXPECT_FALSE(manager_->AppDrivesNavigation());
    EXPECT_TRUE(manager_->IsContextCurrent(nullptr));
    EXPECT_EQ(manager_->GetSection(), system_.get());
    EXPECT_FALSE(manager_->IsFrozen(0, 0, 0));
    system_->OnSurfaceCallback(kEVT_Frozen, 0, nullptr);
    EXPECT_TRUE(manager_->IsFrozen(0, 0, 0));
    // Thawed again before the node is frozen, so that each of the two causes is tested by itself.
    system_->OnSurfaceCallback(kEVT_Thawed, 0, nullptr);
    node_.SetFrozen(true);
    EXPECT_TRUE(manager_->IsFrozen(0, 0, 0)) << "a frozen node";
}

TEST_F(GlobalKnobSetTest, PagingButtonsOfTheStripsAndOfTheGlobalManagersStayApart)
{
    CKySurfaceQV2ChanStripFader strip(nullptr, u"Track-1", &node_, u"Audio");
    const std::shared_ptr<CKyKnobSetManagerQV2> stripManager = strip.KnobSetManager();
    ASSERT_NE(stripManager, nullptr);
    CStripContext stripContext;
    // CombinePagingButtons changes the flags in place, and only the two result bits are returned,
    // so the input bits do not disturb the comparisons.
    auto press = [](CKyKnobSetManager& manager, CStripContext& c, bool next, bool pressed) {
        uint32_t flags = (next ? CKyKnobSetManager::kPageNext : 0) | (pressed ? CKyKnobSetManager::kPagePressed : 0);
        manager.CombinePagingButtons(&c, flags);
        return flags & (CKyKnobSetManager::kPageBothHeld | CKyKnobSetManager::kPageLatched);
    };
    // Previous held on the global manager, next pressed on a strip: not both.
    EXPECT_EQ(press(*manager_, context_, false, true), 0u);
    EXPECT_EQ(press(*stripManager, stripContext, true, true), 0u);
    // Each completes its own pair.
    EXPECT_EQ(press(*manager_, context_, true, true), CKyKnobSetManager::kPageBothHeld);
    EXPECT_EQ(press(*stripManager, stripContext, false, true), CKyKnobSetManager::kPageBothHeld);
    // Releasing the global pair leaves the strips' latch alone.
    EXPECT_EQ(press(*manager_, context_, false, false), CKyKnobSetManager::kPageLatched);
    EXPECT_EQ(press(*manager_, context_, true, false), CKyKnobSetManager::kPageLatched);
    EXPECT_EQ(press(*manager_, context_, false, true), 0u) << "the global pair was released";
    // The strip's previous button is still down from before, so its latch must have outlived the
    // global release.
    EXPECT_EQ(press(*stripManager, stripContext, true, false), CKyKnobSetManager::kPageLatched)
        << "a strip's buttons are still held and latched";
}

TEST(KnobItemRoles, EachKnobPrimitiveHasItsRole)
{
    const std::map<uint32_t, int32_t> roles = {{0, 22}, {1, 29}, {3, 27}, {7, 25}, {9, 26}, {11, 24}};
    // Goes over all of 0 to 15 and not just the listed ones, so the gaps between them are checked
    // to give −1.
    for (uint32_t primitive = 0; primitive < 16; ++primitive) {
        const auto found = roles.find(primitive);
        EXPECT_EQ(KnobPrimitiveRole(primitive), found != roles.end() ? found->second : -1) << primitive;
    }
}

TEST(KnobItemRoles, TheStripStaysUnlessThePersonalityCountsItsOwnUnits)
{
    FakeSectionNode node;
    node.SetUnitChannels(kMixUnit, {4, 5, 6});
    FakePersonality personality;
    // Without a personality there are no units of its own to count, so the strip comes back as it
    // is.
    EXPECT_EQ(LocalStrip(node, nullptr, 5), 5);
    for (const int32_t mode : {0, 1, 3})
        EXPECT_EQ((personality.contextMode = mode, LocalStrip(node, &personality, 5)), 5) << mode;
    personality.contextMode = kContextOwnUnits;
    // Strip 5 is at index 1 of {4, 5, 6}. Strip 2 is not in the list and gives −1, so callers must
    // expect a negative strip.
    EXPECT_EQ(LocalStrip(node, &personality, 5), 1);
    EXPECT_EQ(LocalStrip(node, &personality, 2), -1);
}

}  // namespace
