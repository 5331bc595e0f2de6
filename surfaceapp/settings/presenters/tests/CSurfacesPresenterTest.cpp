// The Surfaces page's decisions over recorded unit lists: the rows, the
// buttons a selection enables, the units each action takes (the auto test
// ignoring the selection), the details text, the name cut to whole
// characters, the tray icon and the auto test's steps and intervals.
#include <gtest/gtest.h>

#include <set>

#include "SettingsTestUnit.h"
#include "surfaceapp/settings/presenters/CSurfacesPresenter.h"

namespace {

using Units = CSurfacesCommands::Units;

class RecordedCommands : public CSurfacesCommands {
public:
    Units KnownUnits() override { return known; }
    Units UnitsInUse() override { return inUse; }
    uint32_t TypeMaskInUse() override
    {
        uint32_t mask = 0;
        for (const auto& unit : inUse)
            mask |= 1u << unit->GetType();
        return mask;
    }
    void AddSurfaces(const Units& units, int flags) override { added.push_back({units, flags}); }
    void RemoveSurfaces(const Units& units, int flags) override { removed.push_back({units, flags}); }
    void ReorderSurfaces(bool up, const Units& units, int flags) override
    {
        moves.push_back({up, units});
        (void)flags;
    }
    Connection ConnectListsChanged(std::function<void()>) override { return nullptr; }
    void SetUnifiedBanking(bool unified) override { banking.push_back(unified); }
    std::shared_ptr<CFirmwareUpdateManager> FirmwareManager() override { return nullptr; }

    Units known, inUse;
    std::vector<std::pair<Units, int>> added, removed;
    std::vector<std::pair<bool, Units>> moves;
    std::vector<bool> banking;
};

class RecordedView : public CSurfacesView {
public:
    void ShowAllRows(const std::vector<SurfaceRow>& rows) override { allRows = rows; }
    void ShowMyRows(const std::vector<SurfaceRow>& rows, const Units& selected) override
    {
        myRows = rows;
        selectedInUse = selected;
    }
    Units SelectedKnown() override { return selectedKnown; }
    Units SelectedInUse() override { return selectedInUse; }
    void EnableAdd(bool on) override { add = on; }
    void EnableRemove(bool on) override { remove = on; }
    void EnableInfo(bool on) override { info = on; }
    void EnableUpdate(bool on) override { update = on; }
    void EnableControlBanks(bool on) override { controlBanks = on; }
    void SetTrayIcon(int32_t iconId) override { tray.push_back(iconId); }

    std::vector<SurfaceRow> allRows, myRows;
    Units selectedKnown, selectedInUse;
    bool add = true, remove = true, info = true, update = true, controlBanks = true;
    std::vector<int32_t> tray;
};

class SurfacesPresenterTest : public ::testing::Test {
protected:
    std::shared_ptr<SettingsTestUnit> control_ = MakeTestUnit("ZI Ziv Sim (Desk)", 1, 1);
    std::shared_ptr<SettingsTestUnit> mixA_ = MakeTestUnit("ZI Ziv Sim (Mix A)", 2, 2);
    std::shared_ptr<SettingsTestUnit> mixB_ = MakeTestUnit("ZI Ziv Sim (Mix B)", 3, 2);
    RecordedCommands commands_;
    RecordedView view_;
    CSurfacesPresenter presenter_{view_, commands_};
};

TEST_F(SurfacesPresenterTest, RowsShowTypeImageNameAndClaimAndClaimedRowsCannotBeSelected)
{
    mixB_->SetClaimed(true, "other-host");
    auto transport = MakeTestUnit("ZI Ziv Sim (Transport)", 4, 4);
    auto colour = MakeTestUnit("ZI Ziv Sim (Colour)", 5, 3);
    commands_.known = {control_, mixA_, mixB_, colour, transport};
    presenter_.FillAllSurfaces();
    ASSERT_EQ(view_.allRows.size(), 5u);
    const int32_t images[] = {0, 1, 1, 2, 3};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(view_.allRows[i].image, images[i]) << i;
    // The name the unit stores, here the one its announcement carries.
    EXPECT_EQ(view_.allRows[0].name, "Desk");
    EXPECT_EQ(view_.allRows[2].claimedBy, "other-host");
    EXPECT_TRUE(CSurfacesPresenter::MaySelect(view_.allRows[1]));
    EXPECT_FALSE(CSurfacesPresenter::MaySelect(view_.allRows[2]));
    EXPECT_FALSE(view_.add);
    EXPECT_FALSE(view_.info);
    EXPECT_FALSE(view_.update);
}

TEST_F(SurfacesPresenterTest, ControlBanksNeedBothAControlAndAMixUnitAndTheTrayIconFollowsTheUnitsInUse)
{
    struct Case {
        Units inUse;
        bool controlBanks;
        int32_t tray;
    };
    const Case cases[] = {
        {{}, false, CSurfacesPresenter::kTrayIconNone},
        {{mixA_, mixB_}, false, CSurfacesPresenter::kTrayIconInUse},
        {{control_}, false, CSurfacesPresenter::kTrayIconInUse},
        {{control_, mixA_}, true, CSurfacesPresenter::kTrayIconInUse},
    };
    for (const Case& c : cases) {
        commands_.inUse = c.inUse;
        presenter_.FillMySurfaces();
        EXPECT_EQ(view_.controlBanks, c.controlBanks) << c.inUse.size();
        ASSERT_FALSE(view_.tray.empty());
        EXPECT_EQ(view_.tray.back(), c.tray) << c.inUse.size();
    }
}

TEST_F(SurfacesPresenterTest, RefillKeepsTheSelectionInUseAndWhatItEnables)
{
    commands_.inUse = {control_, mixA_, mixB_};
    view_.selectedInUse = {mixB_};
    presenter_.FillMySurfaces();
    EXPECT_EQ(view_.selectedInUse, Units{mixB_});
    EXPECT_TRUE(view_.remove);
    EXPECT_TRUE(view_.info);
    EXPECT_TRUE(view_.update);
    // The unit went: nothing stays selected, and Show Info follows the
    // other list.
    commands_.inUse = {control_, mixA_};
    view_.selectedKnown = {control_};
    presenter_.FillMySurfaces();
    EXPECT_TRUE(view_.selectedInUse.empty());
    EXPECT_FALSE(view_.remove);
    EXPECT_FALSE(view_.update);
    EXPECT_TRUE(view_.info);
    view_.selectedKnown.clear();
    presenter_.FillMySurfaces();
    EXPECT_FALSE(view_.info);
}

TEST_F(SurfacesPresenterTest, ActionsTakeTheSelectionWithTheListFlagsAndNeverAClaimedUnit)
{
    mixB_->SetClaimed(true, "other-host");
    view_.selectedKnown = {mixA_, mixB_};
    presenter_.OnAdd(false);
    ASSERT_EQ(commands_.added.size(), 1u);
    EXPECT_EQ(commands_.added[0].first, Units{mixA_});
    EXPECT_EQ(commands_.added[0].second, 19);

    view_.selectedInUse = {control_};
    presenter_.OnRemove();
    presenter_.OnMove(-1);
    presenter_.OnMove(1);
    ASSERT_EQ(commands_.removed.size(), 1u);
    EXPECT_EQ(commands_.removed[0].first, Units{control_});
    ASSERT_EQ(commands_.moves.size(), 2u);
    EXPECT_TRUE(commands_.moves[0].first);
    EXPECT_FALSE(commands_.moves[1].first);
    EXPECT_EQ(commands_.moves[1].second, Units{control_});
}

TEST_F(SurfacesPresenterTest, WhileTheAutoTestRunsTheSelectionIsIgnored)
{
    commands_.known = {control_, mixA_, mixB_};
    commands_.inUse = {control_, mixA_};
    view_.selectedKnown = {control_};
    view_.selectedInUse = {mixA_};
    presenter_.SetAutoTestRunning(true);
    presenter_.SetAutoTestFilter("Mix");
    presenter_.OnAdd(false);
    presenter_.OnRemove();
    presenter_.OnMove(1);
    ASSERT_EQ(commands_.added.size(), 1u);
    EXPECT_EQ(commands_.added[0].first, (Units{mixA_, mixB_}));
    ASSERT_EQ(commands_.removed.size(), 1u);
    EXPECT_EQ(commands_.removed[0].first, (Units{control_, mixA_}));
    ASSERT_EQ(commands_.moves.size(), 1u);
    EXPECT_TRUE(commands_.moves[0].second.empty());
    EXPECT_TRUE(presenter_.InfoUnits().empty());
    // An empty filter takes every known unit.
    presenter_.SetAutoTestFilter("");
    presenter_.OnAdd(false);
    EXPECT_EQ(commands_.added[1].first.size(), 3u);
}

TEST_F(SurfacesPresenterTest, AutoTestStepsAddFirstWhenThereAreUnitsThenAlternate)
{
    EXPECT_EQ(presenter_.NextAutoTestStep(false), CSurfacesPresenter::Step::None);
    EXPECT_EQ(presenter_.NextAutoTestStep(false), CSurfacesPresenter::Step::None);
    const CSurfacesPresenter::Step expected[] = {CSurfacesPresenter::Step::Add, CSurfacesPresenter::Step::Remove,
                                                 CSurfacesPresenter::Step::Add, CSurfacesPresenter::Step::Remove};
    for (CSurfacesPresenter::Step step : expected)
        EXPECT_EQ(presenter_.NextAutoTestStep(true), step);
    // Once started, an empty list no longer holds the steps back.
    EXPECT_EQ(presenter_.NextAutoTestStep(false), CSurfacesPresenter::Step::Add);
}

TEST(SurfacesPresenterIntervalTest, AutoTestIntervalsLieBetween300And2800Milliseconds)
{
    EXPECT_EQ(CSurfacesPresenter::AutoTestInterval(0), 300);
    EXPECT_EQ(CSurfacesPresenter::AutoTestInterval(32767), 2800);
    EXPECT_EQ(CSurfacesPresenter::AutoTestInterval(16384), 300 + 16384 * 2500 / 32767);
    // Out of range numbers are held to the range.
    EXPECT_EQ(CSurfacesPresenter::AutoTestInterval(-5), 300);
    EXPECT_EQ(CSurfacesPresenter::AutoTestInterval(40000), 2800);
}

TEST(SurfacesPresenterNameTest, NamesAreCutToWholeCharactersWithin32Bytes)
{
    const std::string a31(31, 'a');
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Desk", "Desk"},
        {std::string(32, 'b'), std::string(32, 'b')},
        {std::string(40, 'c'), std::string(32, 'c')},
        // A two-byte character across the limit goes whole.
        {a31 + "\xC3\xA9", a31},
        {std::string(30, 'a') + "\xC3\xA9", std::string(30, 'a') + "\xC3\xA9"},
        // A four-byte character starting at byte 30 goes whole; one that
        // ends on byte 32 stays.
        {std::string(30, 'a') + "\xF0\x9F\x8E\x9B", std::string(30, 'a')},
        {std::string(28, 'a') + "\xF0\x9F\x8E\x9B" + "z", std::string(28, 'a') + "\xF0\x9F\x8E\x9B"},
        // Three-byte characters only: ten of them fill 30 bytes.
        {[] {
             std::string s;
             for (int i = 0; i < 12; ++i)
                 s += "\xE2\x82\xAC";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 10; ++i)
                 s += "\xE2\x82\xAC";
             return s;
         }()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSurfacesPresenter::CutName(c.in), c.out) << c.in;
}

TEST_F(SurfacesPresenterTest, DetailsTextShowsTheVersionsOrOnlyTheIdentifier)
{
    mixA_->Reply(0x01020304, 2, 5, 2);
    EXPECT_EQ(CSurfacesPresenter::InfoText(*mixA_),
              "Protocol:  2.5\r\nFirmware:  1.2.3\r\nPCB Rev:  4\r\nID:  MAC:00-1A-2B-3C-4D-02");
    mixB_->Reply(0, 2, 5, 3);
    EXPECT_EQ(CSurfacesPresenter::InfoText(*mixB_), "ID:  MAC:00-1A-2B-3C-4D-03");
}

TEST_F(SurfacesPresenterTest, DetailsTakeTheUnitsInUseBeforeTheKnownOnes)
{
    view_.selectedKnown = {control_};
    EXPECT_EQ(presenter_.InfoUnits(), Units{control_});
    view_.selectedInUse = {mixA_};
    EXPECT_EQ(presenter_.InfoUnits(), Units{mixA_});
}

TEST_F(SurfacesPresenterTest, TickingControlBanksIndependentlyTurnsUnifiedBankingOff)
{
    presenter_.OnControlBanksTicked(true);
    presenter_.OnControlBanksTicked(false);
    EXPECT_EQ(commands_.banking, (std::vector<bool>{false, true}));
}

TEST_F(SurfacesPresenterTest, ARenameOfAnUnlinkedOrUnmodifiedUnitSendsNothing)
{
    EXPECT_FALSE(presenter_.OnRenamed(mixA_, "New", true));
    EXPECT_FALSE(presenter_.OnRenamed(nullptr, "New", true));
}

}  // namespace
