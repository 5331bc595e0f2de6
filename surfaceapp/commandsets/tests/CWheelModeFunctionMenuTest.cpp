// What a wheel-mode command takes from its host's command set and node: the
// function menu built from the node's switch tree and the custom functions,
// a custom function's name on the soft-key screens, its keys loaded on a
// press and when the wheel takes it, and an edit of the function that
// reaches the set that holds the command.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "surfaceapp/commandsets/CModifiable.h"
#include "surfaceapp/commandsets/CWheelModeCommand.h"
#include "surfaceapp/commandsets/CWheelModeCommandHost.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"

namespace {

// Its surface type, 4, is the first half of each key load expected further down.
const CWheelModeWheelID kTransportJog = CWheelModeWheelID::Make(4, 0, 0);
using Record = CWheelModeCommandHost::SwitchRecord;
using Item = CWheelModeCommand::CFunctionMenuInfoItem;

// Answers from values the test sets beforehand and records what it was asked, so a test can check
// both the command's result and its requests.
class MenuHost : public CommandTest::QuietWheelModeHost {
public:
    // False stands for a host without a node and leaves root untouched; an empty tree_ is that
    // state.
    bool MenuSwitchTree(Record& root) override
    {
        if (!tree_)
            return false;
        root = *tree_;
        return true;
    }
    std::vector<CustomFunction> CustomFunctions(int32_t wheelType) override
    {
        wheelTypes_.push_back(wheelType);
        return functions_;
    }
    // No value means an unknown UID, which differs from a function with an empty name; the command
    // then shows its general name.
    std::optional<std::u16string> CustomFunctionName(const std::u16string& uid) override
    {
        for (const auto& function : functions_)
            if (function.uid == uid)
                return function.name;
        return std::nullopt;
    }
    void LoadCustomFunctionKeys(uint32_t surfaceType, const std::u16string& uid) override
    {
        loads_.emplace_back(surfaceType, uid);
    }

    std::optional<Record> tree_;
    std::vector<CustomFunction> functions_;
    std::vector<int32_t> wheelTypes_;
    std::vector<std::pair<uint32_t, std::u16string>> loads_;
};

// The menu as lines of text, nesting shown by leading dots, with each
// item's function, name, UID and group.
void Flatten(const std::vector<std::shared_ptr<Item>>& items, std::vector<std::u16string>& lines,
             const std::u16string& depth = u"")
{
    for (const auto& item : items) {
        // The cast to a signed number makes the all-ones value print as -1, which is how separator
        // items appear in the expected lines.
        const auto number = [](uint32_t n) {
            const std::string text = std::to_string(static_cast<int32_t>(n));
            return std::u16string(text.begin(), text.end());
        };
        // The spaces stay even where a field is empty: "Custom 1   0" is function 1 with no name,
        // no UID and group 0, and ".Nudge 1  U1 0" lacks just the name. Expected strings must keep
        // these gaps.
        lines.push_back(depth + item->text + u" " + number(item->mode.function) + u" " + item->mode.name + u" " +
                        item->mode.uid + u" " + number(item->mode.eci));
        // Children follow their parent directly, one dot deeper, so a flat comparison also checks
        // the nesting.
        Flatten(item->children, lines, depth + u".");
    }
}

class WheelModeFunctionMenuTest : public ::testing::Test {
protected:
    // host_ has its initializer in the class, so it exists before this body publishes it.
    WheelModeFunctionMenuTest() { CWheelModeCommandHost::Publish(host_); }
    // Unpublishes the host so that later tests do not meet this one's functions or tree.
    ~WheelModeFunctionMenuTest() override { CWheelModeCommandHost::Publish(nullptr); }

    std::vector<std::u16string> Menu(int32_t wheelType)
    {
        std::vector<std::shared_ptr<Item>> items;
        CWheelModeCommand::BuildFunctionMenu(wheelType, items);
        std::vector<std::u16string> lines;
        Flatten(items, lines);
        return lines;
    }
    static Record Switch(std::u16string shown, std::u16string name, uint32_t flags, std::vector<Record> children = {})
    {
        return {std::move(shown), std::move(name), flags, std::move(children)};
    }

    std::shared_ptr<MenuHost> host_ = std::make_shared<MenuHost>();
};

TEST_F(WheelModeFunctionMenuTest, WithoutANodeTheMenuHoldsOnlyTheCustomFunctions)
{
    // With neither a node nor custom functions the menu is empty, without even a separator.
    EXPECT_TRUE(Menu(0).empty());
    host_->functions_ = {{u"Nudge", u"U1"}, {u"Zoom", u"U2"}};
    EXPECT_EQ(Menu(1),
              (std::vector<std::u16string>{u"Custom 1   0", u".Nudge 1  U1 0", u".Zoom 1  U2 0", u"--- -1   0"}));
    // The first entry comes from the empty menu above: the host is asked even when it has nothing
    // to offer.
    EXPECT_EQ(host_->wheelTypes_, (std::vector<int32_t>{0, 1})) << "asked for the wheel's type";
}

TEST_F(WheelModeFunctionMenuTest, TheNodesKnownSwitchesComeFirstAsTheTreeNestsThem)
{
    // The root itself gives no line. "Hidden" (0x30) and "Unknown" (2) have the lowest bit clear
    // and are left out. The group comes from the bits above the low four: 0x31 gives 3 and 0xF1
    // gives 15.
    host_->tree_ = Switch(u"Switches", u"", 1,
                          {Switch(u"Edit", u"*/Edit", 0x31,
                                  {Switch(u"Scrub", u"*/Edit/Scrub", 0x31), Switch(u"Hidden", u"*/Edit/X", 0x30)}),
                           Switch(u"Unknown", u"*/U", 2), Switch(u"Marker", u"*/Marker", 0xF1)});
    EXPECT_EQ(Menu(0), (std::vector<std::u16string>{
                           u"Edit 0 */Edit  3",
                           u".Scrub 0 */Edit/Scrub  3",
                           u"Marker 0 */Marker  15",
                           u"--- -1   0",
                           u"Assignable Knob 2   0",
                           u"Control Room Volume 3   0",
                       }));
    host_->functions_ = {{u"Nudge", u"U1"}};
    const auto lines = Menu(0);
    // The three switches, a separator, "Custom" with its child, another separator and the two
    // fixed functions make 9 lines. The custom block therefore lands at index 4, between switches
    // and fixed functions.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4], u"Custom 1   0");
    EXPECT_EQ(lines[6], u"--- -1   0");
    EXPECT_EQ(lines[7], u"Assignable Knob 2   0");
}

TEST_F(WheelModeFunctionMenuTest, ACustomFunctionShowsItsNameAndLoadsItsKeysWhenPressedOrSelected)
{
    host_->functions_ = {{u"Nudge", u"U1"}};
    // The monitor has to exist before Attach so that the command can bind to it and hear its
    // modes.
    CreateWheelModeMonitor(kTransportJog, "Transport Unit Jog Wheel");
    auto command =
        std::make_shared<CWheelModeCommand>(1, kTransportJog, CWheelMode::kCustomFunction, u"U1", 0, nullptr);
    EXPECT_EQ(command->GetDisplayName(), u"Nudge");
    // The host knows no U9, as after a custom function was deleted, so the general name is shown.
    CWheelModeCommand gone(1, kTransportJog, CWheelMode::kCustomFunction, u"U9", 0, nullptr);
    EXPECT_EQ(gone.GetDisplayName(), u"Custom");

    ASSERT_EQ(command->Attach(nullptr), 0);
    command->SetValue(0);
    command->Perform();
    EXPECT_TRUE(host_->loads_.empty()) << "a release loads nothing";
    command->SetValue(1);
    command->Perform();
    // The press, then the wheel announcing the function the press selected.
    const std::pair<uint32_t, std::u16string> load{4, u"U1"};
    // One press gives two identical loads: Perform loads the keys itself, and the mode it selects
    // comes back through the monitor to the attached command, which loads them again.
    EXPECT_EQ(host_->loads_, (std::vector<std::pair<uint32_t, std::u16string>>{load, load}));

    host_->loads_.clear();
    // Notify repeats the current mode without a press, which isolates the second of the two ways:
    // one load.
    CWheelModeMonitor::FindMonitor(kTransportJog)->Notify();
    EXPECT_EQ(host_->loads_.size(), 1u);
    command->Detach();
    // The fixture does not know of this monitor, so the test removes it itself; otherwise it would
    // stay registered for later tests.
    RemoveWheelModeMonitor(kTransportJog);
}

class CountingSet : public CModifiable {
public:
    void MarkModified() override { ++marks_; }
    int marks_ = 0;
};

TEST(WheelModeCommandEditTest, SettingTheFunctionIsAChangeOfTheSetThatHoldsIt)
{
    const auto set = std::make_shared<CountingSet>();
    CWheelModeCommand command(1, kTransportJog, CWheelMode::kNone, u"", 0, nullptr);
    // The set is given before the edit, and the local pointer keeps it alive so its marks can be
    // read.
    command.SetOwnerSet(set);
    EXPECT_EQ(command.SetFunction(CWheelMode::kApplicationFunction, 3, u"*/Edit/Scrub", u""), 0);
    // Exactly one mark: neither construction nor joining the set counts as a change, and
    // SetFunction marks once although it changes function, group and name together.
    EXPECT_EQ(set->marks_, 1);
    EXPECT_EQ(command.GetCommandText(), u"*/Edit/Scrub");
    EXPECT_EQ(command.GetMode().eci, 3u);
}

}  // namespace
