// The Workstations page's decisions over recorded workstation lists: the
// limit of two with one alert per refused workstation, the filter told
// before the first add, the buttons a selection enables, "Attach" and
// "Detach", the "Attached" mark, the redirect setting in the file, and the
// refresh only on a change or the workstation event.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RecordedWorkstations.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/settings/presenters/CWorkstationsPresenter.h"

namespace {

using Entries = CWorkstationsCommands::Entries;

class RecordedView : public CWorkstationsView {
public:
    void ShowAllRows(const std::vector<WorkstationRow>& rows) override
    {
        allRows = rows;
        ++allFills;
    }
    void ShowMyRows(const std::vector<WorkstationRow>& rows) override
    {
        myRows = rows;
        ++myFills;
    }
    Entries SelectedAll() override { return selectedAll; }
    Entries SelectedMine() override { return selectedMine; }
    void EnableAdd(bool on) override { add = on; }
    void EnableRemove(bool on) override { remove = on; }
    void EnableAttach(bool on) override { attach = on; }
    void SetAttachText(const std::string& text) override { attachText = text; }
    bool RedirectTicked() override { return redirect; }
    void SetRedirectTicked(bool ticked) override { redirect = ticked; }

    std::vector<WorkstationRow> allRows, myRows;
    Entries selectedAll, selectedMine;
    bool add = true, remove = true, attach = true, redirect = false;
    std::string attachText = "unset";
    int allFills = 0, myFills = 0;
};

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class WorkstationsPresenterTest : public ::testing::Test {
protected:
    WorkstationsPresenterTest()
    {
        commands_.all = {local_, remoteA_, remoteB_};
        commands_.mine = {local_};
        commands_.bound = local_.instanceId;
    }

    WorkstationEntry local_ = TestWorkstation("local", true);
    WorkstationEntry remoteA_ = TestWorkstation("remote-a");
    WorkstationEntry remoteB_ = TestWorkstation("remote-b");
    RecordedWorkstations commands_;
    RecordedView view_;
    CWorkstationsPresenter presenter_{view_, commands_};
};

TEST_F(WorkstationsPresenterTest, WithOneOfMineAddingTwoMoreAddsOneAndAlertsOnceForTheOther)
{
    view_.redirect = true;
    presenter_.OnAdd({remoteA_, remoteB_});
    const std::vector<std::string> calls = {"inject on", "add " + remoteA_.instanceId, "list " + remoteA_.instanceId,
                                            "add " + remoteB_.instanceId};
    EXPECT_EQ(commands_.calls, calls) << "the filter is told first; the refused one is not listed";
    ASSERT_EQ(commands_.alerts.size(), 1u);
    EXPECT_EQ(commands_.alerts[0], std::string("Workstation Limit Exceeded||") + CWorkstationsPresenter::kLimitDetail);
    EXPECT_NE(commands_.alerts[0].find("added to the \"My Workstations\" list is 2."), std::string::npos);
    ASSERT_EQ(view_.myRows.size(), 2u);
    EXPECT_EQ(view_.myRows[1].entry.instanceId, remoteA_.instanceId);
    // Both lists refilled: the added one is grey in "All Workstations".
    ASSERT_EQ(view_.allRows.size(), 3u);
    EXPECT_TRUE(view_.allRows[1].mine);
    EXPECT_FALSE(view_.allRows[2].mine);
    EXPECT_FALSE(CWorkstationsPresenter::MaySelect(view_.allRows[1]));
    EXPECT_TRUE(CWorkstationsPresenter::MaySelect(view_.allRows[2]));
}

TEST_F(WorkstationsPresenterTest, OneAlreadyMineOrUnreachableIsNotAddedAndNothingIsShown)
{
    commands_.unreachable = remoteA_.instanceId;
    presenter_.OnAdd({local_, remoteA_});
    const std::vector<std::string> calls = {"inject off", "add " + remoteA_.instanceId};
    EXPECT_EQ(commands_.calls, calls);
    EXPECT_TRUE(commands_.alerts.empty());
    EXPECT_EQ(view_.myRows.size(), 1u);
}

TEST_F(WorkstationsPresenterTest, TheSelectionOfMineSetsRemoveAndAttachAndItsText)
{
    commands_.mine = {local_, remoteA_};
    struct Case {
        const char* name;
        Entries selected;
        std::string connected;
        bool remove;
        bool attach;
        const char* text;
    };
    const Case cases[] = {
        {"none", {}, "", false, false, "Attach"},
        {"two", {local_, remoteA_}, "", true, false, "Attach"},
        {"the bound one", {local_}, "", true, true, "Detach"},
        {"another, its key context idle", {remoteA_}, "", true, true, "Attach"},
        {"another, its key context connected", {remoteA_}, remoteA_.instanceId, true, false, "Attach"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        view_.add = true;
        view_.selectedMine = each.selected;
        commands_.connected = each.connected;
        presenter_.OnMyClicked();
        EXPECT_FALSE(view_.add);
        EXPECT_EQ(view_.remove, each.remove);
        EXPECT_EQ(view_.attach, each.attach);
        EXPECT_EQ(view_.attachText, each.text);
    }
    view_.selectedAll = {remoteB_};
    presenter_.OnAllClicked();
    EXPECT_TRUE(view_.add);
    EXPECT_FALSE(view_.remove);
    EXPECT_FALSE(view_.attach);
}

TEST_F(WorkstationsPresenterTest, AttachBindsTheSelectedOneAndDetachGivesTheInputBackAndTheMarkFollows)
{
    commands_.mine = {local_, remoteA_};
    presenter_.FillMyList();
    ASSERT_EQ(view_.myRows.size(), 2u);
    EXPECT_EQ(view_.myRows[0].attached, "X");
    EXPECT_EQ(view_.myRows[1].attached, " ");

    view_.selectedMine = {remoteA_};
    presenter_.OnAttach();
    EXPECT_EQ(commands_.calls, std::vector<std::string>{"attach " + remoteA_.instanceId});
    EXPECT_EQ(view_.myRows[0].attached, " ");
    EXPECT_EQ(view_.myRows[1].attached, "X");
    EXPECT_FALSE(view_.remove);
    EXPECT_FALSE(view_.attach);
    EXPECT_EQ(view_.attachText, "Attach");

    view_.selectedMine = {local_};
    view_.attachText = "Detach";
    presenter_.OnAttach();
    EXPECT_EQ(commands_.calls.back(), "bind this computer");
    EXPECT_EQ(view_.attachText, "Attach");

    commands_.calls.clear();
    view_.selectedMine.clear();
    presenter_.OnAttach();
    EXPECT_TRUE(commands_.calls.empty()) << "nothing selected: nothing attached";
}

TEST_F(WorkstationsPresenterTest, RemoveUnlistsEachSelectedAndRefillsBothLists)
{
    commands_.mine = {local_, remoteA_, remoteB_};
    presenter_.OnRemove({remoteA_, remoteB_});
    EXPECT_EQ(commands_.calls,
              (std::vector<std::string>{"remove " + remoteA_.instanceId, "remove " + remoteB_.instanceId}));
    ASSERT_EQ(view_.myRows.size(), 1u);
    EXPECT_EQ(view_.myRows[0].entry.instanceId, local_.instanceId);
    EXPECT_EQ(std::count_if(view_.allRows.begin(), view_.allRows.end(), [](const auto& row) { return row.mine; }), 1);
}

TEST_F(WorkstationsPresenterTest, TheRedirectSettingIsReadAtTheStartAndAClickIsInTheFileAtOnce)
{
    KyTempFolder home("workstations-page-");
    ASSERT_EQ(CDeravuSettings::InstanceIn(home.Path().string()), 0);
    CDeravuSettings::Current()->SetBool(CDeravuSettings::kForwardKeyMouse, true);
    presenter_.Initialise();
    EXPECT_TRUE(view_.redirect);
    EXPECT_EQ(commands_.calls, std::vector<std::string>{"inject on"});
    EXPECT_EQ(view_.allRows.size(), 3u);
    EXPECT_EQ(view_.myRows.size(), 1u);

    presenter_.OnRedirectClicked(false);
    EXPECT_EQ(commands_.calls.back(), "inject off");
    EXPECT_NE(FileText(home.Path() / "Deravu.cfg").find("<ForwardKeyMouse>0</ForwardKeyMouse>"), std::string::npos);
    EXPECT_FALSE(CDeravuSettings::CurrentBool(CDeravuSettings::kForwardKeyMouse));
    CDeravuSettings::Release();
}

TEST_F(WorkstationsPresenterTest, TheTimerRefillsOnlyOnAChangeAndOnlyTheWorkstationEventRefills)
{
    presenter_.OnTimer();
    EXPECT_EQ(view_.allFills, 0);
    commands_.changed = true;
    presenter_.OnTimer();
    EXPECT_EQ(view_.allFills, 1);
    EXPECT_EQ(view_.myFills, 1);
    presenter_.OnNodeEvent(49);
    EXPECT_EQ(view_.allFills, 1);
    presenter_.OnNodeEvent(CWorkstationsPresenter::kWorkstationEvent);
    EXPECT_EQ(view_.allFills, 2);
    EXPECT_EQ(view_.myFills, 2);
}

}  // namespace
