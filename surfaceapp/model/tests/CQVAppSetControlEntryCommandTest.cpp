// Commands added to a control entry: where they land under their event and
// the layer they take.
#include <memory>

#include <gtest/gtest.h>

#include "surfaceapp/commandsets/CCommandNull.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/controls/CQVCommandSet.h"
#include "surfaceapp/model/CQVAppSetBank.h"
#include "surfaceapp/model/CQVAppSetControlEntry.h"

namespace {

using CommandTest::CountingCommand;

std::shared_ptr<CCommand> At(const CQVAppSetControlEntry& entry, int event)
{
    std::shared_ptr<CCommand> command;
    EXPECT_EQ(entry.GetCommandSet(entry.GetCommandSetCount() - 1)->GetCommand(event, command), 0);
    return command;
}

std::shared_ptr<CQVAppSetControlEntry> EntryWithSet()
{
    auto entry = std::make_shared<CQVAppSetControlEntry>(u"SoftKey1", u"Switch");
    entry->AddCommandSet(std::make_shared<CQVSwitchCommandSet>(nullptr));
    return entry;
}

TEST(AppSetControlEntryCommands, TwoCommandsOnOneEventMakeACompoundOfBoth)
{
    struct Case {
        const char* what;
        int event;
    };
    // Events 0 and 1 start with an empty compound, the others with the null command.
    for (const Case& c : {Case{"event with a compound", 0}, Case{"event with the null command", 3}}) {
        const auto entry = EntryWithSet();
        auto first = std::make_shared<CountingCommand>(CCommand::kKey);
        auto second = std::make_shared<CountingCommand>(CCommand::kProtocol);
        entry->AddCommand(uint32_t(c.event), first);
        if (c.event == 3) {
            EXPECT_EQ(At(*entry, 3), first) << "the first takes the null command's place";
        }
        entry->AddCommand(uint32_t(c.event), second);
        const auto compound = std::dynamic_pointer_cast<CCompoundCommand>(At(*entry, c.event));
        ASSERT_TRUE(compound) << c.what;
        ASSERT_EQ(compound->GetCount(), 2u) << c.what;
        EXPECT_EQ(compound->GetAt(0), first) << c.what;
        EXPECT_EQ(compound->GetAt(1), second) << c.what;
    }
}

TEST(AppSetControlEntryCommands, CommandsTakeTheGroupsCurrentLayerOrZeroWithoutGroup)
{
    auto bank = std::make_shared<CQVAppSetBank>();
    bank->SetCurrentLayer(3);
    auto placed = std::make_shared<CQVAppSetControlEntry>(u"SoftKey1", u"Switch");
    bank->AddEntry(placed);
    placed->AddCommandSet(std::make_shared<CQVSwitchCommandSet>(nullptr));
    EXPECT_EQ(At(*placed, 0)->GetLayer(), 3) << "the starting compound";

    auto onPlaced = std::make_shared<CountingCommand>();
    placed->AddCommand(2, onPlaced);
    EXPECT_EQ(onPlaced->GetLayer(), 3);

    // A sub-entry has no group: it is on layer 0 rather than reading a
    // group that is not there.
    const auto unplaced = EntryWithSet();
    auto onUnplaced = std::make_shared<CountingCommand>();
    onUnplaced->SetLayer(5);
    unplaced->AddCommand(0, onUnplaced);
    EXPECT_EQ(onUnplaced->GetLayer(), 0);
}

TEST(AppSetControlEntryCommands, NothingIsAddedWithoutASetOrOutsideItsEvents)
{
    auto bare = std::make_shared<CQVAppSetControlEntry>(u"SoftKey1", u"Switch");
    bare->AddCommand(0, std::make_shared<CountingCommand>());
    EXPECT_EQ(bare->GetCommandSetCount(), 0);

    const auto entry = EntryWithSet();
    for (const uint32_t event : {4u, 0xFFFFFFFFu}) {
        entry->AddCommand(event, std::make_shared<CountingCommand>());
    }
    for (int event = 0; event < 4; ++event) {
        EXPECT_TRUE(At(*entry, event)->IsNull()) << event;
    }
}

}  // namespace

namespace {

TEST(AppSetBankLayers, NamesAndIndexesOfTheModifierLayers)
{
    const tString names[] = {u"NormalKeys",  u"ShiftKeys",        u"AltKeys",        u"ShiftAltKeys",
                             u"ControlKeys", u"ShiftControlKeys", u"ControlAltKeys", u"ShiftControlAltKeys"};
    for (uint32_t layer = 0; layer < 8; ++layer) {
        EXPECT_EQ(CQVAppSetBank::LayerNameFromIndex(layer), names[layer]) << layer;
        EXPECT_EQ(CQVAppSetBank::LayerIndexFromName(names[layer]), layer) << layer;
    }
    for (const uint32_t outside : {8u, 0xFFFFFFFFu})
        EXPECT_EQ(CQVAppSetBank::LayerNameFromIndex(outside), u"NormalKeys") << outside;
    for (const tString& other : {tString(u"normalkeys"), tString(u""), tString(u"Keys")})
        EXPECT_EQ(CQVAppSetBank::LayerIndexFromName(other), CQVAppSetBank::kNoLayer);
}

}  // namespace
