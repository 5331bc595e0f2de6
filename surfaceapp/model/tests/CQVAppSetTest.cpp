// The AppSet objects a section binds: banks and their selections in two
// views, entries by layer and name, the null section, and what an entry
// gives each command set it receives, and changes that reach the document.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/controls/CQVCommandSet.h"
#include "surfaceapp/controls/CQVSurfaceControl.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/model/CQVAppSetSection.h"

namespace {

// Covers a section from empty to two banks: numbering on adding, the first selection, and the
// calls that must leave the selection alone.
TEST(QVAppSetTest, BanksTakeTheirPositionAndSelectionsStayInRange)
{
    const auto section = std::make_shared<CQVAppSetSection>(12);
    // Without banks there is no selection: the index is -1 and the bank is null.
    EXPECT_EQ(section->GetCurrentBankIndex(0), -1);
    EXPECT_FALSE(section->GetCurrentBank(0));
    const auto first = std::make_shared<CQVAppSetBank>();
    const auto second = std::make_shared<CQVAppSetBank>();
    // The id given here does not last: adding the bank replaces 9 with its position, 0.
    first->SetId(9);
    section->AddBank(first);
    section->AddBank(second);
    // A null bank is ignored and takes no position, so the count stays at 2.
    section->AddBank(nullptr);
    ASSERT_EQ(section->GetBankCount(), 2u);
    EXPECT_EQ(first->GetId(), 0u);
    EXPECT_EQ(second->GetId(), 1u);
    EXPECT_EQ(second->LockOwner(), section);
    // The first bank selected itself in both views.
    EXPECT_EQ(section->GetCurrentBank(0), first);
    EXPECT_EQ(section->GetCurrentBankIndex(1), 0);

    // Selects the second bank in view 1 only. View 0 keeps the first bank, which shows that the
    // views are independent.
    section->SetCurrentBankIndex(1, 1);
    // Bank 2 is one past the end, -1 is below the start, and the last two pairs name views that do
    // not exist. Each call is ignored; it neither clamps the value nor clears the selection.
    for (const auto& [bank, view] : {std::pair<int64_t, int>{2, 0}, {-1, 0}, {1, 2}, {1, -1}})
        section->SetCurrentBankIndex(bank, view);
    EXPECT_EQ(section->GetCurrentBankIndex(0), 0);
    EXPECT_EQ(section->GetCurrentBank(1), second);
    EXPECT_EQ(section->GetCurrentBankIndex(2), -1);
    EXPECT_FALSE(section->GetCurrentBank(-1));
    EXPECT_FALSE(section->GetBank(2));
    // This is what -1 becomes when converted to the unsigned parameter, so it must be refused like
    // any other position past the end.
    EXPECT_FALSE(section->GetBank(UINT64_MAX));
}

// One shared object stands in where there is no section. It must not keep what is given to it,
// since every holder of the instance would see it.
TEST(QVAppSetTest, TheNullSectionHoldsNothing)
{
    const auto& null = CQVNullAppSetSection::Instance();
    ASSERT_EQ(null, CQVNullAppSetSection::Instance());
    null->AddBank(std::make_shared<CQVAppSetBank>());
    null->SetCurrentBankIndex(0, 0);
    EXPECT_EQ(null->GetBankCount(), 0u);
    EXPECT_EQ(null->GetIndex(), 0xFFFFFFFFu);
    // Here the index is 0 and not the -1 of an ordinary empty section, yet there is no bank behind
    // it. A caller has to test the bank, not the index.
    EXPECT_EQ(null->GetCurrentBankIndex(0), 0);
    EXPECT_FALSE(null->GetCurrentBank(0));
    EXPECT_FALSE(null->GetBank(0));
}

// Three entries share one name, so a lookup can only tell them apart by layer and by order.
TEST(QVAppSetTest, EntriesAreFoundByLayerAndName)
{
    const auto bank = std::make_shared<CQVAppSetBank>();
    const auto a = std::make_shared<CQVAppSetControlEntry>(u"SoftKey1", u"SmartSwitch");
    const auto b = std::make_shared<CQVAppSetControlEntry>(u"SoftKey1", u"SmartSwitch");
    const auto shifted = std::make_shared<CQVAppSetControlEntry>(u"SoftKey1", u"SmartSwitch");
    // AddEntry puts an entry into the bank's current layer, which is 0 for a new bank. That is why
    // SetCurrentLayer comes before the shifted entry.
    bank->AddEntry(a);
    bank->AddEntry(b);
    bank->AddEntry(nullptr);
    bank->SetCurrentLayer(1);
    bank->AddEntry(shifted);
    bank->SetCurrentLayer(8);  // no such layer: stays at 1
    EXPECT_EQ(bank->GetCurrentLayer(), 1u);
    EXPECT_EQ(a->LockOwner(), bank);

    // Two entries of layer 0 have this name and the first one added is found; the second can only
    // be reached by its position, 1. Names are compared with case.
    EXPECT_EQ(bank->FindEntry(u"SoftKey1", 0), a);
    EXPECT_EQ(bank->FindEntry(u"SoftKey1", 1), shifted);
    EXPECT_FALSE(bank->FindEntry(u"softkey1", 0));
    EXPECT_EQ(bank->GetEntry(0, 1), b);
    // Position 2 is one past the two entries, layer 2 holds none, and 8 and -1 are no layers. All
    // of them give null.
    for (const auto& [layer, position] : {std::pair{0, 2}, {0, -1}, {2, 0}, {8, 0}, {-1, 0}})
        EXPECT_FALSE(bank->GetEntry(layer, position)) << layer << " " << position;
    for (int layer : {2, 8, -1})
        EXPECT_FALSE(bank->FindEntry(u"SoftKey1", layer)) << layer;
    EXPECT_EQ(bank->GetEntryCount(0), 2);
    EXPECT_EQ(bank->GetEntryCount(9), 0);
}

// Follows what an entry hands on: itself as owner to a set, empty compounds to the set's first
// slots, and its bank to its sub-entries.
TEST(QVAppSetTest, AnEntryOwnsItsSetsAndStartsThemWithEmptyCompounds)
{
    const auto entry = std::make_shared<CQVAppSetControlEntry>(u"Knob1", u"Knob");
    const auto set = std::make_shared<CQVSwitchCommandSet>(nullptr);
    entry->AddCommandSet(set);
    entry->AddCommandSet(nullptr);
    ASSERT_EQ(entry->GetCommandSetCount(), 1);
    EXPECT_EQ(entry->GetCommandSet(0), set);
    EXPECT_FALSE(entry->GetCommandSet(1));
    EXPECT_FALSE(entry->GetCommandSet(-1));
    EXPECT_EQ(set->GetOwner(), entry);
    // Slots 0 and 1 hold compounds and slots 2 and 3 the null command. GetCommand gives an object
    // for all four, so the type can be read without a null check.
    for (int slot = 0; slot < 4; ++slot) {
        std::shared_ptr<CCommand> command;
        set->GetCommand(slot, command);
        EXPECT_EQ(command->GetType(), slot < 2 ? CCommand::kCompound : CCommand::kNull) << slot;
    }
    // A set that holds only empty compounds still counts as null.
    EXPECT_TRUE(set->IsNull());

    const auto sub = std::make_shared<CQVAppSetControlEntry>(u"Center", u"Switch");
    // Added while the entry has no bank yet. Placing the entry must then pass the bank on to the
    // sub-entries it already has.
    entry->AddSubEntry(sub);
    const auto bank = std::make_shared<CQVAppSetBank>();
    bank->AddEntry(entry);
    EXPECT_EQ(sub->LockOwner(), bank);
    EXPECT_FALSE(entry->GetSubEntry(1));

    // The flag wins over the count: with it the state is 1, whatever the count. Without it a count
    // of 0 gives 0 and a count of 3 gives 2.
    const struct {
        bool flag;
        uint8_t count;
        int state;
    } states[] = {{false, 0, 0}, {false, 3, 2}, {true, 0, 1}, {true, 3, 1}};
    for (const auto& s : states) {
        entry->SetStateFlag(s.flag);
        entry->SetStateCount(s.count);
        EXPECT_EQ(entry->GetState(), s.state);
    }
}

// A change anywhere below the document reaches it through the entry, its
// bank and section: a label's text, a command's change, an added label; not
// while the document is being loaded, and an entry without group marks
// nothing.
TEST(QVAppSetTest, ChangesBelowTheDocumentMarkItUnlessItIsLoading)
{
    auto document = std::make_shared<CQVAppSet>(u"App", false);
    // The sections have to exist before GetSection(1) can be given a bank.
    document->CreateSections();
    const auto bank = std::make_shared<CQVAppSetBank>();
    document->GetSection(1)->AddBank(bank);
    const auto entry = std::make_shared<CQVAppSetControlEntry>(u"SoftKey1", u"SmartSwitch");
    bank->AddEntry(entry);
    entry->AddCommandSet(std::make_shared<CQVSwitchCommandSet>(&CQVNullSurfaceControl::Instance()));
    entry->AddLabel(std::make_unique<CQV_LCDLabel>(u"Play", 12));
    EXPECT_TRUE(document->IsModified()) << "an added label";

    // Slot 1 holds the compound that AddCommandSet put there, so marking it tests the path from a
    // command through its set and entry.
    std::shared_ptr<CCommand> press;
    entry->GetCommandSet(0)->GetCommand(1, press);
    const std::vector<std::function<void()>> changes = {
        [&] { entry->GetLabels()[0]->SetText(u"Stop", 0); },
        [&] { press->MarkModified(); },
        [&] { entry->GetCommandSet(0)->MarkModified(); },
    };
    // Every change runs twice, once normally and once while loading. The flag is cleared before
    // each run so that a mark left by the run before cannot pass for a new one.
    for (size_t i = 0; i < changes.size(); ++i) {
        document->ClearModified();
        changes[i]();
        EXPECT_TRUE(document->IsModified()) << i;
        document->ClearModified();
        document->SetLoading(true);
        changes[i]();
        // Loading is switched off before the check, so a change held back and recorded afterwards
        // would be noticed as well.
        document->SetLoading(false);
        EXPECT_FALSE(document->IsModified()) << i << " while loading";
    }

    // A sub-entry has no group until its entry is placed.
    const auto loose = std::make_shared<CQVAppSetControlEntry>(u"Cell", u"KnobCell");
    document->ClearModified();
    // This entry was never added to a bank, so the mark has nowhere to go. Both calls must simply
    // return and leave the document as it was.
    loose->AddLabel(std::make_unique<CQV_LCDLabel>(u"x", 12));
    loose->MarkModified();
    EXPECT_FALSE(document->IsModified());
}

}  // namespace
