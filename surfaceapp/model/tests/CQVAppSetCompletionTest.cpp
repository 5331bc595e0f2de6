// The document completed and bound on a real surface root: the default
// entries of every section type, bound to the keys of the unit sections;
// bank insertion and removal with the selections and the section-bank
// commands that follow; what marks the document and tells its listeners;
// and the sound answers to the callers' mistakes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/controls/CQVCommandSetSmartSwitch.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/model/src/CCommandSectionBank.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"

namespace {

using ModelTest::CurrentSurface;

// Completes AppSet documents against a surface root and checks the default entries, the key
// binding, the bank selections and the change signals that follow. Complete fills in the sections,
// banks and entries that are missing; Bind ties the entries' command sets to the keys of the unit
// sections by position. A section has a link to its document that does not keep it alive, and
// through it RemoveBank reaches section-bank commands elsewhere in the document. The helpers put
// such commands into the press compounds Complete creates, so they need a completed document.
std::u16string Wide(const std::string& text)
{
    // Turns each char into one char16_t, which is right as long as the names are plain ASCII, such
    // as "SoftKey1".
    return {text.begin(), text.end()};
}

// The command a set holds under the press event's compound, at position.
std::shared_ptr<CCompoundCommand> PressOf(const CQVAppSetControlEntry& entry)
{
    std::shared_ptr<CCommand> press;
    entry.GetCommandSet(0)->GetCommand(1, press);
    // The cast is not checked at run time. It holds for the default entries, whose press command
    // is a compound; an entry without a command set, like those added by hand below, must not be
    // passed in.
    return std::static_pointer_cast<CCompoundCommand>(press);
}

class AppSetCompletionTest : public ::testing::Test {
protected:
    std::shared_ptr<CQVAppSet> NewDocument()
    {
        auto document = std::make_shared<CQVAppSet>(u"App", false);
        document->ConnectChanged([this](const std::shared_ptr<CQVAppSet>& changed) { signalled_.push_back(changed); });
        return document;
    }
    // A section-bank command selecting bank of section, in the press
    // compound of the first entry of section 1's first bank.
    std::shared_ptr<CCommandSectionBank> AddSelect(CQVAppSet& document, uint32_t section, int32_t bank)
    {
        auto command = std::make_shared<CCommandSectionBank>(1, section, CCommandSectionBank::kSelectBank, bank);
        // Whatever section the command selects in, it is stored in section 1, so its place and its
        // target differ. Commands added one after another share this compound.
        PressOf(*document.GetSection(1)->GetBank(0)->GetEntry(0, 0))->Insert(command, CCompoundCommand::kAppend);
        return command;
    }

    ModelTest::RecordingAdapter adapter_;
    // Unit sections for eight of the types; type 12, the transport wheel, comes with the root
    // itself. The remaining types have no unit, and their entries are completed without a control.
    CurrentSurface surface_{{{1}, {3}, {10}, {11}, {14}, {15}, {16}, {17}}};
    // Holds strong references: a document that has signalled stays alive until this list is
    // cleared or the fixture goes.
    std::vector<std::shared_ptr<CQVAppSet>> signalled_;
};

TEST_F(AppSetCompletionTest, ANewDocumentHasNoSectionsButTheNullOneAbove17)
{
    const auto document = NewDocument();
    EXPECT_FALSE(document->GetSection(3));
    // Two kinds of nothing: index 3 is valid but empty and gives a null pointer, while 18 is past
    // the last section and gives a shared object that can be called without a check.
    const auto null = document->GetSection(18);
    ASSERT_TRUE(null);
    EXPECT_EQ(null, CQVNullAppSetSection::Instance());
    EXPECT_EQ(null->GetIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(null->GetBankCount(), 0u);
    EXPECT_EQ(null->GetCurrentBankIndex(0), 0);
    EXPECT_TRUE(null->Complete());
    // Binding the null section succeeds, whereas a document's Bind answers false for a real
    // section that has no banks.
    EXPECT_TRUE(null->Bind());
    // Without a section of the index: 0, and selecting changes nothing.
    EXPECT_EQ(document->GetSectionBank(3), 0u);
    document->SetSectionBank(3, 0);
    EXPECT_EQ(document->GetSectionBank(18), 0u);
    EXPECT_FALSE(document->DetachSection(3));
}

// Every type's bank gets its keys' entries on the layers the type uses,
// bound to the unit's keys, each with one "OneShot" set and an empty label
// of size 12, white at alpha 178 (not the label's own colour) for 10 to 12.
TEST_F(AppSetCompletionTest, CompletingGivesEveryKeyOfEveryTypeItsDefaultEntry)
{
    const auto document = NewDocument();
    ASSERT_TRUE(document->Complete());
    for (int32_t type = 0; type < CQVAppSet::kSectionCount; ++type) {
        const auto section = document->GetSection(type);
        ASSERT_TRUE(section) << type;
        EXPECT_EQ(section->GetIndex(), static_cast<uint32_t>(type));
        EXPECT_EQ(section->GetDocument(), document);
        ASSERT_EQ(section->GetBankCount(), 1u) << type;
        const auto bank = section->GetBank(0);
        EXPECT_EQ(bank->GetId(), 0u);
        const int keys = SoftKeyCountForType(type);
        // Null for a type without a unit, and then the entries have to have no control. Where
        // there is one, the keys are its first children, so child k is the control of key k.
        const auto unit = surface_.Root().GetFirstSectionOfType(type);
        for (int layer = 0; layer < 8; ++layer)
            EXPECT_EQ(bank->GetEntryCount(layer), layer <= LastLayerForType(type) ? keys : 0) << type << " " << layer;
        for (int layer = 0; layer <= LastLayerForType(type); ++layer)
            for (int k = 0; k < keys; ++k) {
                // Position k is key k because the bank started out empty. With entries already
                // there the two can differ, as the next test shows.
                const auto entry = bank->GetEntry(layer, k);
                ASSERT_TRUE(entry);
                EXPECT_EQ(entry->GetName(), Wide(FormatSoftKeyName(type, k)));
                EXPECT_EQ(entry->GetTypeName(), u"SmartSwitch");
                EXPECT_EQ(entry->LockOwner(), bank);
                ASSERT_EQ(entry->GetCommandSetCount(), 1);
                const auto set = std::dynamic_pointer_cast<CQVCommandSetSmartSwitch>(entry->GetCommandSet(0));
                ASSERT_TRUE(set);
                EXPECT_EQ(set->GetSubtype(), 0);
                EXPECT_EQ(set->GetControl(), unit ? unit->GetChild(k) : nullptr) << type << " " << k;
                ASSERT_EQ(entry->GetLabels().size(), 1u);
                const CQV_LCDLabel& label = *entry->GetLabels()[0];
                EXPECT_TRUE(label.GetText().empty());
                EXPECT_EQ(label.GetFontSize(), 12.0f);
                EXPECT_FALSE(label.HasColour());
                // Compared both ways: types 10 to 12 must have this word and the other types must
                // not. The top byte 0xB2 is the alpha, 178.
                EXPECT_EQ(label.GetColourWord() == 0xB2FFFFFFu, type >= 10 && type <= 12) << type;
            }
    }
    // Position 51 is the last of the 52 keys. The document has layer 1 entries for all of them,
    // although the keys of the root's wheel section reach layer 1 for the first seven only.
    EXPECT_EQ(document->GetSection(12)->GetBank(0)->GetEntry(1, 51)->GetName(), u"WheelSoftKey52");
    // Type 2 names no keys. It still gets its one bank, with nothing in it.
    EXPECT_EQ(document->GetSection(2)->GetBank(0)->GetEntryCount(0), 0);
}

TEST_F(AppSetCompletionTest, EntriesAlreadyThereStayAndTheMissingKeysFollowInKeyOrder)
{
    const auto document = NewDocument();
    // Makes the sections without any banks, so the bank added next is bank 0, and Complete has to
    // fill it instead of making its own.
    document->CreateSections();
    const auto bank = std::make_shared<CQVAppSetBank>();
    document->GetSection(1)->AddBank(bank);
    const auto second = std::make_shared<CQVAppSetControlEntry>(u"SoftKey2", u"SmartSwitch");
    const auto seventh = std::make_shared<CQVAppSetControlEntry>(u"SoftKey7", u"SmartSwitch");
    bank->AddEntry(second);
    bank->AddEntry(seventh);
    // AddEntry puts an entry on the bank's current layer, so the two entries go in first, onto
    // layer 0. Set before them, this would send them to layer 3, and Complete would find both keys
    // missing.
    bank->SetCurrentLayer(3);
    ASSERT_TRUE(document->Complete());
    EXPECT_EQ(bank->GetCurrentLayer(), 3u) << "the current layer is kept";

    // Entries are matched by name: 12 keys less the 2 found leave 10 to append. Position and key
    // number no longer agree here, as SoftKey1 stands at position 2.
    const std::vector<std::u16string> expected = {u"SoftKey2", u"SoftKey7",  u"SoftKey1",  u"SoftKey3",
                                                  u"SoftKey4", u"SoftKey5",  u"SoftKey6",  u"SoftKey8",
                                                  u"SoftKey9", u"SoftKey10", u"SoftKey11", u"SoftKey12"};
    ASSERT_EQ(bank->GetEntryCount(0), static_cast<int>(expected.size()));
    for (size_t p = 0; p < expected.size(); ++p)
        EXPECT_EQ(bank->GetEntry(0, static_cast<int>(p))->GetName(), expected[p]) << p;
    EXPECT_EQ(bank->GetEntry(0, 0), second);
    EXPECT_EQ(bank->GetEntry(0, 1), seventh);
    EXPECT_EQ(second->GetCommandSetCount(), 0) << "an entry already there is left as it is";
}

// A unit section with fewer keys than its type names leaves the rest without
// control when completing, and binding by position stops at its last key.
TEST(AppSetShortUnitTest, KeysTheUnitLacksGetNoControl)
{
    ModelTest::RecordingAdapter adapter;
    // Pairs of type and key count. Type 3 names 24 keys, so a unit of 10 leaves positions 10 to 23
    // without a control.
    CurrentSurface surface({{1, 12}, {3, 10}});
    auto document = std::make_shared<CQVAppSet>(u"App", false);
    ASSERT_TRUE(document->Complete());
    const auto bank = document->GetSection(3)->GetBank(0);
    ASSERT_EQ(bank->GetEntryCount(0), 24);
    for (int k = 0; k < 24; ++k)
        EXPECT_EQ(bank->GetEntry(0, k)->GetCommandSet(0)->GetControl(), k < 10 ? surface.Of(3).GetChild(k) : nullptr)
            << k;

    // Section 1's twelve keys bind positions 0 to 11; a thirteenth entry,
    // already bound elsewhere, keeps its control.
    const auto keys = document->GetSection(1)->GetBank(0);
    // Goes to position 12, while the last key of the unit is child 11.
    auto extra = std::make_shared<CQVAppSetControlEntry>(u"SoftKey13", u"SmartSwitch");
    extra->AddCommandSet(std::make_shared<CQVCommandSetSmartSwitch>(surface.Of(3).GetChild(0)));
    keys->AddEntry(extra);
    // Entries bound by position: reversing two entries swaps their keys.
    for (int k = 0; k < 12; ++k)
        keys->GetEntry(0, k)->GetCommandSet(0)->SetControl(nullptr);
    // The controls of the twelve entries were cleared just above, so those found below were set by
    // Bind and are not left over from Complete.
    ASSERT_TRUE(document->Bind());
    for (int p = 0; p < 12; ++p) {
        const auto set = keys->GetEntry(0, p)->GetCommandSet(0);
        EXPECT_EQ(set->GetControl(), surface.Of(1).GetChild(p)) << p;
        std::shared_ptr<CCommand> press;
        set->GetCommand(1, press);
        EXPECT_EQ(press->GetControl(), surface.Of(1).GetChild(p)) << "the set's commands follow";
    }
    // Bind passes over a position that has no key. It does not clear the control there, so the key
    // of section 3 remains.
    EXPECT_EQ(extra->GetCommandSet(0)->GetControl(), surface.Of(3).GetChild(0));
}

TEST_F(AppSetCompletionTest, BindingAnswersFalseForAMissingSectionOrOneWithoutBanks)
{
    const auto document = NewDocument();
    ASSERT_TRUE(document->Complete());
    EXPECT_TRUE(document->Bind());
    // The section's own index, 5, decides its place, so this replaces the completed section 5 with
    // one that has no banks.
    document->SetSection(std::make_shared<CQVAppSetSection>(5));
    EXPECT_FALSE(document->Bind()) << "section 5 has no bank";
    auto missing = std::make_shared<CQVAppSet>(u"App", false);
    EXPECT_FALSE(missing->Bind());
}

TEST_F(AppSetCompletionTest, AddingABankSelectsItOnlyInAViewWithoutSelection)
{
    const auto section = std::make_shared<CQVAppSetSection>(1);
    // -1 stands for no selection. The first of the AddBank calls below turns it into 0, and the
    // next two find a selection and leave it.
    EXPECT_EQ(section->GetCurrentBankIndex(0), -1);
    for (int i = 0; i < 3; ++i)
        section->AddBank(std::make_shared<CQVAppSetBank>());
    EXPECT_EQ(section->GetCurrentBankIndex(0), 0) << "a view without selection selects bank 0";
    // The bank comes first and the view second: view 1 goes to bank 2, and view 0 stays on bank 0.
    section->SetCurrentBankIndex(2, 1);
    const auto added = std::make_shared<CQVAppSetBank>();
    added->SetId(7);
    section->AddBank(added);
    // The id 7 does not survive: AddBank numbers a bank by its position, which is 3 after the
    // three already there.
    EXPECT_EQ(added->GetId(), 3u);
    EXPECT_EQ(added->LockOwner(), section);
    EXPECT_EQ(section->GetCurrentBankIndex(0), 0);
    EXPECT_EQ(section->GetCurrentBankIndex(1), 2) << "a selection is kept";
}

TEST_F(AppSetCompletionTest, RemovingABankKeepsTheSelectionsOnTheirBanksAndInRange)
{
    // Each case starts with three banks. Removing 1 with view 0 on bank 2 moves that view to 1,
    // where its bank now stands. Removing 2 with both views on it leaves them at 1, the new last
    // bank. Removing 0 keeps view 0 at 0, now on the former bank 1, and view 1 follows that same
    // bank from 1 to 0.
    const struct {
        uint64_t removed;
        int64_t view0, view1;
        int64_t after0, after1;
    } cases[] = {
        {1, 2, 0, 1, 0}, {2, 2, 2, 1, 1}, {0, 0, 1, 0, 0}, {3, 2, 1, 2, 1},  // no such bank: nothing changes
    };
    for (const auto& c : cases) {
        const auto document = NewDocument();
        ASSERT_TRUE(document->Complete());
        const auto section = document->GetSection(1);
        // Complete has given the section bank 0, so these two make it three.
        section->AddBank(std::make_shared<CQVAppSetBank>());
        section->AddBank(std::make_shared<CQVAppSetBank>());
        const auto last = section->GetBank(2);
        section->SetCurrentBankIndex(c.view0, 0);
        section->SetCurrentBankIndex(c.view1, 1);
        section->RemoveBank(c.removed);
        const uint64_t left = c.removed < 3 ? 2 : 3;
        ASSERT_EQ(section->GetBankCount(), left) << c.removed;
        for (uint64_t b = 0; b < left; ++b)
            EXPECT_EQ(section->GetBank(b)->GetId(), b);
        if (c.removed < 2) {
            EXPECT_EQ(section->GetBank(1), last) << "the later banks move down";
        }
        EXPECT_EQ(section->GetCurrentBankIndex(0), c.after0) << c.removed;
        EXPECT_EQ(section->GetCurrentBankIndex(1), c.after1) << c.removed;
        // The document answers for view 1. The first case tells the views apart: view 0 ends at 1
        // and view 1 at 0, and the answer is 0.
        EXPECT_EQ(document->GetSectionBank(1), static_cast<uint32_t>(c.after1));
    }
}

// Section-bank commands of the section that select the removed bank or a
// later one follow it down, marking the document; those of another section,
// another action, an earlier bank, and bank 0 stay.
TEST_F(AppSetCompletionTest, RemovingABankShiftsTheSectionBankCommandsThatSelectLaterBanks)
{
    const auto document = NewDocument();
    ASSERT_TRUE(document->Complete());
    const auto section = document->GetSection(3);
    section->AddBank(std::make_shared<CQVAppSetBank>());
    section->AddBank(std::make_shared<CQVAppSetBank>());
    const auto later = AddSelect(*document, 3, 2);
    const auto removed = AddSelect(*document, 3, 1);
    const auto earlier = AddSelect(*document, 3, 0);
    // Section 4 has a single bank, so there is no bank 2 to select. The command keeps the number
    // as given, and a removal in section 3 must not touch it.
    const auto other = AddSelect(*document, 4, 2);
    // Same section and same bank number as the one called later; only the action differs. The
    // number has to stay, since this command does not select a bank by it.
    auto next = std::make_shared<CCommandSectionBank>(1, 3, CCommandSectionBank::kNextBank, 2);
    // Deeper: inside a compound of the compound.
    auto inner = std::make_shared<CCompoundCommand>();
    inner->Insert(next, CCompoundCommand::kAppend);
    auto deep = std::make_shared<CCommandSectionBank>(1, 3, CCommandSectionBank::kSelectBank, 2);
    inner->Insert(deep, CCompoundCommand::kAppend);
    PressOf(*document->GetSection(1)->GetBank(0)->GetEntry(0, 0))->Insert(inner, CCompoundCommand::kAppend);
    // Building the commands may have marked the document and signalled it. Both are cleared so
    // that what is seen below comes from RemoveBank.
    document->ClearModified();
    signalled_.clear();

    // The commands stand in section 1 and the bank goes from section 3, so the search has to cover
    // the whole document and go down into nested compounds. A command on the removed bank moves to
    // the one before it, from 1 to 0.
    section->RemoveBank(1);
    EXPECT_EQ(later->GetBank(), 1);
    EXPECT_EQ(removed->GetBank(), 0);
    EXPECT_EQ(earlier->GetBank(), 0);
    EXPECT_EQ(other->GetBank(), 2);
    EXPECT_EQ(next->GetBank(), 2);
    EXPECT_EQ(deep->GetBank(), 1);
    EXPECT_TRUE(document->IsModified());
    EXPECT_FALSE(signalled_.empty());
}

// The last bank removed: a fresh completed bank 0 takes its place, and a
// command selecting bank 0 keeps it (there is no bank -1 to select, and the
// file could not read one back).
TEST_F(AppSetCompletionTest, RemovingTheOnlyBankLeavesAFreshDefaultBankAndBank0Kept)
{
    const auto document = NewDocument();
    ASSERT_TRUE(document->Complete());
    const auto select = AddSelect(*document, 5, 0);
    const auto section = document->GetSection(5);
    const auto old = section->GetBank(0);
    // A section of the document is not left without a bank, as Bind would then answer false.
    section->RemoveBank(0);
    ASSERT_EQ(section->GetBankCount(), 1u);
    EXPECT_NE(section->GetBank(0), old);
    EXPECT_EQ(section->GetBank(0)->GetId(), 0u);
    EXPECT_EQ(select->GetBank(), 0);

    // Section 1 has keys, so the defaults of the fresh bank can be counted. The bank removed here
    // held the command select, which now lives on through the test's own pointer alone.
    const auto keys = document->GetSection(1);
    keys->RemoveBank(0);
    ASSERT_EQ(keys->GetBankCount(), 1u);
    EXPECT_EQ(keys->GetBank(0)->GetEntryCount(0), 12) << "the fresh bank has its defaults";
    // Both views are on the fresh bank, and neither is left at -1.
    EXPECT_EQ(keys->GetCurrentBankIndex(0), 0);
    EXPECT_EQ(keys->GetCurrentBankIndex(1), 0);
}

TEST_F(AppSetCompletionTest, ASectionWhoseDocumentIsGoneRemovesWithoutShifting)
{
    auto document = NewDocument();
    ASSERT_TRUE(document->Complete());
    const auto section = document->GetSection(1);
    section->AddBank(std::make_shared<CQVAppSetBank>());
    // Drops the last reference. signalled_ has to be empty at this point, since a recorded
    // document would still be alive and the check below would stop the test.
    document.reset();
    ASSERT_FALSE(section->GetDocument());
    // Without a document there is nowhere to look for section-bank commands. The bank is still
    // removed, and the one after it remains.
    section->RemoveBank(0);
    EXPECT_EQ(section->GetBankCount(), 1u);
}

TEST_F(AppSetCompletionTest, DetachingASectionLeavesAnEmptyOneOfTheSameIndex)
{
    const auto document = NewDocument();
    ASSERT_TRUE(document->Complete());
    const auto old = document->GetSection(4);
    const auto detached = document->DetachSection(4);
    EXPECT_EQ(detached, old);
    EXPECT_EQ(detached->GetDocument(), document) << "the section taken keeps its link";
    const auto fresh = document->GetSection(4);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->GetIndex(), 4u);
    // Unlike after Complete, there is no bank here, so the document's Bind would answer false
    // until it is completed again.
    EXPECT_EQ(fresh->GetBankCount(), 0u);
    EXPECT_EQ(fresh->GetDocument(), document);
    // A null pointer for an index past the end, whereas GetSection gives the shared null section
    // there.
    EXPECT_FALSE(document->DetachSection(18));

    // Replacing a section unlinks the one replaced.
    const auto replacement = std::make_shared<CQVAppSetSection>(4);
    // The link is handled differently from DetachSection: the section that has to make room loses
    // its document, while a detached one keeps it.
    document->SetSection(replacement);
    EXPECT_FALSE(fresh->GetDocument());
    EXPECT_EQ(replacement->GetDocument(), document);
}

TEST_F(AppSetCompletionTest, AnEntrysEditMarksTheDocumentAndSignalsItUnlessLoading)
{
    const auto document = NewDocument();
    ASSERT_TRUE(document->Complete());
    const auto entry = document->GetSection(11)->GetBank(0)->GetEntry(1, 3);
    document->SetLoading(true);
    // The edit is made on a label and has to travel from its entry up to the document, which holds
    // it back while loading.
    entry->GetLabels()[0]->SetText(u"Mute", 0);
    // These two also show that Complete itself neither marks the document nor signals it.
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(signalled_.empty());
    document->SetLoading(false);

    entry->GetLabels()[0]->SetText(u"Solo", 0);
    EXPECT_TRUE(document->IsModified());
    // One signal, for "Solo" alone. The edit made while loading is not made up for when loading
    // ends.
    ASSERT_EQ(signalled_.size(), 1u);
    EXPECT_EQ(signalled_[0], document);
}

TEST_F(AppSetCompletionTest, ASectionIsEmptyUntilLayer0HoldsACommand)
{
    const auto document = NewDocument();
    ASSERT_TRUE(document->Complete());
    const auto section = document->GetSection(10);
    // Completing has given the entries command sets with compounds in them, but a compound that
    // holds no command does not count.
    EXPECT_TRUE(section->IsEmpty());
    EXPECT_TRUE(std::make_shared<CQVAppSetSection>(10)->IsEmpty()) << "no banks";
    const auto bank = section->GetBank(0);
    PressOf(*bank->GetEntry(1, 0))->Insert(std::make_shared<CCommandSectionBank>(1), CCompoundCommand::kAppend);
    EXPECT_TRUE(section->IsEmpty()) << "layer 1 does not count";
    // One command is enough, at whatever position on layer 0; here it is the sixth entry.
    PressOf(*bank->GetEntry(0, 5))->Insert(std::make_shared<CCommandSectionBank>(1), CCompoundCommand::kAppend);
    EXPECT_FALSE(section->IsEmpty());
}

TEST_F(AppSetCompletionTest, VisitingTheEntriesTakesTheLayersInUseInOrder)
{
    const auto document = NewDocument();
    ASSERT_TRUE(document->Complete());
    // An entry a file put on a layer the type does not use is not visited.
    const auto bank = document->GetSection(1)->GetBank(0);
    bank->SetCurrentLayer(1);
    // Lands on layer 1, the bank's current layer. Type 1 uses layer 0 alone, so the visit gives 12
    // names and not 13.
    bank->AddEntry(std::make_shared<CQVAppSetControlEntry>(u"Stray", u"SmartSwitch"));
    std::vector<std::u16string> names;
    document->GetSection(1)->ForEachControlEntry(
        [&names](CQVAppSetControlEntry& entry) { names.push_back(entry.GetName()); });
    ASSERT_EQ(names.size(), 12u);
    // The bank's current layer is still 1, so the visit goes by the layers of the type and not by
    // the current one.
    EXPECT_EQ(names.front(), u"SoftKey1");

    int visited = 0;
    document->ForEachControlEntry([&visited](CQVAppSetControlEntry&) { ++visited; });
    // Keys times layers, added up over the types: type 1 adds 12 * 1 and type 2 adds nothing. The
    // stray entry stays out of the visit to the whole document as well.
    int expected = 0;
    for (int32_t type = 0; type < CQVAppSet::kSectionCount; ++type)
        expected += SoftKeyCountForType(type) * (LastLayerForType(type) + 1);
    EXPECT_EQ(visited, expected);
}

}  // namespace
