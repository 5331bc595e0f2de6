// A section bound to an AppSet section: bank selection with its
// notifications, the command sets and labels it installs per control name
// and layer, mode 1 that installs without attaching and lights the keys,
// and the AppSet section replaced or null.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/tests/ControlTestSupport.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/CSurfaceModelEvents.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"

namespace {

using CommandTest::CountingCommand;
using ModelTest::MakeAppSet;
using ModelTest::MakeEntry;

// Binds AppSet banks to the keys of a surface section and checks the command set, label, LED state
// and switch mode a key ends up with. A test builds an AppSet section with MakeAppSet, hands it
// over with SetAppSetSection and selects a bank; entries find their controls by name. The event
// sink and the recording adapter collect what the application is told and what the surface is
// sent. commands_ keeps the commands in creation order, so an index there stands for one entry.
// The sink and the modifier layer outlast a test object and are put back after each test.
class QV2SurfaceSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.AddSection(section_, 0);
        CSurfaceModelEvents::SetSink([this](int32_t event, int32_t a, int32_t b) {
            events_.emplace_back(event, a);
            EXPECT_EQ(b, 0);
            // What key 1 runs while the application hears of it.
            boundAtEvent_.push_back(Key(0)->GetCommandSet(0, 0));
        });
    }
    void TearDown() override
    {
        // The sink's lambda holds a pointer to this fixture, so it has to go before the members
        // do. The layer goes back to 0 because a test here changes it, and the others press keys
        // expecting layer 0.
        CSurfaceModelEvents::SetSink(nullptr);
        SetCurrentModifierLayer(0);
    }

    CQVSurfaceControlSmartSwitch* Key(int i) const { return section_->GetKey(i); }
    std::shared_ptr<CountingCommand> Command()
    {
        commands_.push_back(std::make_shared<CountingCommand>());
        return commands_.back();
    }
    // Bank 0: SoftKey1 and SoftKey3 (labelled "Play"); bank 1: SoftKey2.
    void BindTwoBanks()
    {
        // The braces are evaluated from left to right, so commands_[0] belongs to SoftKey1,
        // commands_[1] to SoftKey3 and commands_[2] to SoftKey2 of bank 1. The tests read the
        // counts by these indexes, so the order of the entries matters.
        appSet_ = MakeAppSet(
            1, {{MakeEntry(u"SoftKey1", Key(0), Command()), MakeEntry(u"SoftKey3", Key(2), Command(), u"Play")},
                {MakeEntry(u"SoftKey2", Key(1), Command())}});
        section_->SetAppSetSection(appSet_, 7);
    }
    // position counts the entries of the bank in the order they were added, not the keys:
    // EntrySet(0, 1) is the set of SoftKey3, which goes on Key(2). It reads appSet_ as it is at
    // the call, so after a replacement it answers from the new section.
    std::shared_ptr<CQVCommandSet> EntrySet(int bank, int position) const
    {
        return appSet_->GetBank(static_cast<uint64_t>(bank))->GetEntry(0, position)->GetCommandSet(0);
    }

    // Declared before root_, so that it is there when the root announces itself during
    // construction and still there when the root leaves it during destruction.
    ModelTest::RecordingAdapter adapter_;
    CQV2Surface root_;
    std::shared_ptr<CQV2SurfaceSectionSoftKey> section_ =
        std::make_shared<CQV2SurfaceSectionSoftKey>("SoftKeys", &root_, 1, 4);
    std::shared_ptr<CQVAppSetSection> appSet_;
    std::vector<std::shared_ptr<CountingCommand>> commands_;
    std::vector<std::pair<int32_t, int32_t>> events_;
    std::vector<std::shared_ptr<CQVCommandSet>> boundAtEvent_;
};

TEST_F(QV2SurfaceSectionTest, BankBindingInstallsEachEntrysSetOnTheControlOfItsName)
{
    BindTwoBanks();
    EXPECT_EQ(section_->GetAppSetContext(), 7u);
    section_->SelectBank(0, 0);
    EXPECT_EQ(section_->GetCurrentBank(), 0);
    EXPECT_EQ(Key(0)->GetCommandSet(0, 0), EntrySet(0, 0));
    EXPECT_EQ(Key(2)->GetCommandSet(0, 0), EntrySet(0, 1));
    // Bank 0 has no entry named SoftKey2. Its key holds the shared null set, not a null pointer,
    // so the press on Key(1) below is harmless and runs nothing.
    EXPECT_EQ(Key(1)->GetCommandSet(0, 0), CQVCommandSetNull::Shared());
    EXPECT_TRUE(EntrySet(0, 0)->IsAttached());
    Key(0)->OnPress();
    Key(1)->OnPress();
    EXPECT_EQ(commands_[0]->performed_, 1);
    EXPECT_EQ(commands_[2]->performed_, 0);
    // The entry's label is the key's label of its layer.
    Key(2)->ShowLayerLabel(0, 0);
    EXPECT_EQ(adapter_.labels_, std::vector<std::u16string>{u"Play"});

    section_->SelectBank(1, 0);
    EXPECT_EQ(section_->GetCurrentBank(), 1);
    // Leaving a bank does two things: its sets are detached, and its keys go back to the shared
    // null set. Key(0) has no entry in bank 1 and so stays on the null set.
    EXPECT_FALSE(EntrySet(0, 0)->IsAttached());
    EXPECT_EQ(Key(0)->GetCommandSet(0, 0), CQVCommandSetNull::Shared());
    EXPECT_EQ(Key(1)->GetCommandSet(0, 0), EntrySet(1, 0));
    EXPECT_TRUE(EntrySet(1, 0)->IsAttached());
    // Bank 0's label left the key with its bank.
    Key(2)->ShowLayerLabel(0, 0);
    // Still the one record from bank 0, as the second ShowLayerLabel had nothing to send.
    EXPECT_EQ(adapter_.labels_.size(), 1u);
    EXPECT_TRUE(events_.empty());
}

TEST_F(QV2SurfaceSectionTest, SelectBankWithNotifyTellsTheApplicationBeforeAndAfter)
{
    BindTwoBanks();
    section_->SelectBank(0, 0);
    section_->SelectBank(1, CQV2SurfaceSection::kSelectNotify);
    // Both events carry the bank being selected, so 78 already says 1 while the keys still run
    // bank 0. The first selection, with flags 0, added no event.
    ASSERT_EQ(events_, (std::vector<std::pair<int32_t, int32_t>>{{78, 1}, {79, 1}}));
    // 78 while bank 0 is still bound, 79 once bank 1 is.
    EXPECT_EQ(boundAtEvent_[0], EntrySet(0, 0));
    // Key(0) has no entry in bank 1. The null set seen at the second event therefore shows that
    // bank 0 was already unbound when 79 was told.
    EXPECT_EQ(boundAtEvent_[1], CQVCommandSetNull::Shared());

    events_.clear();
    section_->SelectBank(0, 1);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(appSet_->GetCurrentBankIndex(1), 0);  // view 1 as AddBank left it
    // Moves view 1 along to bank 1. This flag alone tells the application nothing: events_ is
    // still empty at the end of the test.
    section_->SelectBank(1, CQV2SurfaceSection::kSelectBothViews);
    EXPECT_EQ(appSet_->GetCurrentBankIndex(1), 1);

    // Banks outside the section change nothing and tell nothing.
    for (int bank : {2, -1, 1000}) {
        // Two banks make 0 and 1 the valid range, and 2 is the first one past it. The range is
        // checked before event 78 goes out, so the application does not hear of a selection that
        // never happens.
        section_->SelectBank(bank, CQV2SurfaceSection::kSelectNotify);
        EXPECT_EQ(section_->GetCurrentBank(), 1) << bank;
    }
    EXPECT_TRUE(events_.empty());
}

TEST_F(QV2SurfaceSectionTest, NextAndPreviousStopAtTheEnds)
{
    BindTwoBanks();
    section_->SelectBank(0, 0);
    section_->PreviousBank();
    EXPECT_EQ(section_->GetCurrentBank(), 0);
    EXPECT_TRUE(events_.empty());
    section_->NextBank();
    EXPECT_EQ(section_->GetCurrentBank(), 1);
    // NextBank takes no flags and still tells the application: the step from 0 to 1 gives the pair
    // 78 and 79. A step refused at either end gives none, so the count stays at 2 after the second
    // NextBank.
    EXPECT_EQ(events_.size(), 2u);
    section_->NextBank();
    EXPECT_EQ(section_->GetCurrentBank(), 1);
    EXPECT_EQ(events_.size(), 2u);
    section_->PreviousBank();
    EXPECT_EQ(section_->GetCurrentBank(), 0);
    EXPECT_EQ(Key(0)->GetCommandSet(0, 0), EntrySet(0, 0));
}

TEST_F(QV2SurfaceSectionTest, ModeOneInstallsWithoutAttachingAndShowsTheEntriesStates)
{
    BindTwoBanks();
    section_->SelectBank(0, 0);
    // Entry 0 of bank 0 is SoftKey1's and entry 1 is SoftKey3's, so the two states have to show on
    // Key(0) and Key(2).
    appSet_->GetBank(0)->GetEntry(0, 0)->SetStateFlag(true);
    appSet_->GetBank(0)->GetEntry(0, 1)->SetStateCount(2);
    section_->SetMode(CQV2SurfaceSection::kModeNormal);
    // Drops the outputs made so far, so the two LED records below come from the change to mode 1
    // alone. Key(1) and Key(3) have no entry in bank 0 and add no record.
    adapter_.leds_.clear();

    section_->SetMode(CQV2SurfaceSection::kModeShowStates);
    EXPECT_FALSE(EntrySet(0, 0)->IsAttached());
    EXPECT_EQ(Key(0)->GetCommandSet(0, 0), EntrySet(0, 0));
    // Flag: blinking; count: dimmed blinking.
    ASSERT_EQ(adapter_.leds_.size(), 2u);
    EXPECT_EQ(adapter_.leds_[0].led, Key(0)->GetLed());
    EXPECT_EQ(adapter_.leds_[0].blink, 18);
    EXPECT_FALSE(adapter_.leds_[0].dim);
    EXPECT_EQ(adapter_.leds_[1].led, Key(2)->GetLed());
    EXPECT_TRUE(adapter_.leds_[1].dim);

    // The mode outlasts a change of bank: bank 1 is installed unattached as well, and its key is
    // lit although no state was set on its entry.
    section_->NextBank();
    EXPECT_EQ(Key(1)->GetCommandSet(0, 0), EntrySet(1, 0));
    EXPECT_FALSE(EntrySet(1, 0)->IsAttached());
    EXPECT_TRUE(Key(1)->GetLed()->IsOn());
    ASSERT_FALSE(adapter_.colours_.empty());
    EXPECT_EQ(adapter_.colours_.back().first, Key(1)->GetLed());

    // NextBank has told its own pair of events, which must not be counted with those of the mode
    // change.
    events_.clear();
    section_->SetMode(CQV2SurfaceSection::kModeNormal);
    EXPECT_TRUE(EntrySet(1, 0)->IsAttached());
    // Going back to normal mode binds the current bank again the way a notifying selection does,
    // so the application hears 78 and 79 for bank 1, on which the section already stands.
    EXPECT_EQ(events_, (std::vector<std::pair<int32_t, int32_t>>{{78, 1}, {79, 1}}));
}

TEST_F(QV2SurfaceSectionTest, ModeOneLightsAKeyInItsLabelsColour)
{
    auto coloured = std::make_unique<CQV_LCDLabel>(u"Red", 12);
    coloured->SetColour(200, 100, 0);
    auto entry = std::make_shared<CQVAppSetControlEntry>(u"SoftKey4", u"SmartSwitch");
    entry->AddCommandSet(std::make_shared<CQVSwitchCommandSet>(Key(3)));
    entry->AddLabel(std::move(coloured));
    appSet_ = MakeAppSet(1, {{entry, MakeEntry(u"SoftKey2", Key(1), Command(), u"Plain")}});
    // The mode is set while there is nothing to bind yet, so that the very first binding already
    // colours the keys.
    section_->SetMode(CQV2SurfaceSection::kModeShowStates);
    section_->SetAppSetSection(appSet_, 0);
    section_->SelectBank(0, 0);
    // Once as each key is bound, once more as its state is shown.
    ASSERT_EQ(adapter_.colours_.size(), 4u);
    // Two keys with two outputs each make the four records. The label's 200, 100, 0 comes out with
    // alpha 255 added; the label "Plain" was given no colour, and its key falls back to 0, 255,
    // 255.
    for (const auto& [led, colour] : adapter_.colours_) {
        if (led == Key(3)->GetLed())
            EXPECT_EQ(colour, (tLedColour{200, 100, 0, 255}));
        else
            EXPECT_EQ(colour, (tLedColour{0, 255, 255, 255}));
    }
    // The set of Key(3) was given no command, so being lit in mode 1 does not depend on having
    // something to run.
    EXPECT_TRUE(Key(3)->GetLed()->IsOn());
}

TEST_F(QV2SurfaceSectionTest, ALayerTheBankDoesNotBindLeavesTheOtherLayersBound)
{
    const auto grader = std::make_shared<CQV2SurfaceSectionColorGrader>(&root_);
    root_.AddSection(grader, 0);
    CQVSurfaceControlSmartSwitch* key1 = grader->GetKey(0);
    CQVSurfaceControlSmartSwitch* key2 = grader->GetKey(1);
    const auto normal = Command();
    const auto shifted = Command();
    const auto onlyNormal = Command();
    // The first list holds the banks of layer 0, the second those of layer 1. SoftKey2 stands in
    // the first list alone, which makes key2 the one that layer 1 does not bind.
    appSet_ = MakeAppSet(14, {{MakeEntry(u"SoftKey1", key1, normal), MakeEntry(u"SoftKey2", key2, onlyNormal)}},
                         {{MakeEntry(u"SoftKey1", key1, shifted)}});
    grader->SetAppSetSection(appSet_, 0);
    grader->SelectBank(0, 0);

    key1->OnPress();
    key2->OnPress();
    // The layer is looked up at the press, not at the binding: the same keys now run what layer 1
    // holds, without another SelectBank.
    SetCurrentModifierLayer(1);
    key1->OnPress();
    key2->OnPress();  // layer 1 holds nothing for it
    EXPECT_EQ(normal->performed_, 1);
    EXPECT_EQ(shifted->performed_, 1);
    // Layer 0 stays bound when layer 1 has no entry.
    EXPECT_EQ(onlyNormal->performed_, 1);
    SetCurrentModifierLayer(0);
    key2->OnPress();
    EXPECT_EQ(onlyNormal->performed_, 2);
}

TEST_F(QV2SurfaceSectionTest, RepeatingEntriesSetTheKeysSwitchMode)
{
    auto repeating = MakeEntry(u"SoftKey1", Key(0), Command());
    repeating->SetRepeat(true);
    repeating->SetFrequency(100);
    repeating->SetDelay(500);
    appSet_ = MakeAppSet(1, {{repeating, MakeEntry(u"SoftKey2", Key(1), Command())}});
    section_->SetAppSetSection(appSet_, 0);
    section_->SelectBank(0, 0);
    // The entry's repeat flag becomes switch mode 3 on its key, and frequency and delay arrive
    // unchanged. An entry without the flag gives mode 0.
    EXPECT_EQ(Key(0)->GetMode(), 3);
    EXPECT_EQ(Key(0)->GetRepeatFrequency(0), 100);
    EXPECT_EQ(Key(0)->GetRepeatDelay(0), 500);
    EXPECT_EQ(Key(1)->GetMode(), 0);
    using Mode = std::pair<const CQVSurfaceControl*, int32_t>;
    // One record for each bound key. Mode 0 is sent too and not skipped, while Key(2) and Key(3),
    // which have no entry, send nothing.
    EXPECT_EQ(adapter_.switchModes_, (std::vector<Mode>{{Key(0), 3}, {Key(1), 0}}));
}

TEST_F(QV2SurfaceSectionTest, AReplacedAppSetLeavesNoLabelBehindOnTheKeys)
{
    BindTwoBanks();
    section_->SelectBank(0, 0);
    // Has to be weak: a strong pointer here would keep the old section alive, and expired() could
    // not become true.
    std::weak_ptr<CQVAppSetSection> old = appSet_;
    // Gives up the fixture's reference to the old section. The surface section's own reference
    // goes with SetAppSetSection below, and after that nothing may hold on to it.
    appSet_ = MakeAppSet(1, {{MakeEntry(u"SoftKey2", Key(1), Command())}});
    section_->SetAppSetSection(appSet_, 0);
    EXPECT_TRUE(old.expired());
    // The old labels are gone with their section: the key shows none of them.
    Key(2)->ShowLayerLabel(0, 0);
    EXPECT_TRUE(adapter_.labels_.empty());
    // No bank of the new section has been selected yet, so it was SetAppSetSection itself that
    // took the old binding off the key.
    EXPECT_EQ(Key(0)->GetCommandSet(0, 0), CQVCommandSetNull::Shared());
    section_->SelectBank(0, 0);
    EXPECT_EQ(Key(1)->GetCommandSet(0, 0), EntrySet(0, 0));
}

TEST_F(QV2SurfaceSectionTest, SectionsWithoutBanksUnbindEverything)
{
    BindTwoBanks();
    section_->SelectBank(0, 0);
    // A section without banks: everything unbound.
    section_->SetAppSetSection(std::make_shared<CQVAppSetSection>(1), 0);
    // With no banks even index 0 is out of range, so the notify flag brings no events.
    section_->SelectBank(0, CQV2SurfaceSection::kSelectNotify);
    EXPECT_EQ(Key(0)->GetCommandSet(0, 0), CQVCommandSetNull::Shared());
    EXPECT_TRUE(events_.empty());
    // The null section binds nothing and answers bank 0.
    section_->SetAppSetSection(CQVNullAppSetSection::Instance(), 0);
    section_->BindBank(true);
    section_->NextBank();
    EXPECT_EQ(section_->GetCurrentBank(), 0);
    EXPECT_EQ(Key(0)->GetCommandSet(0, 0), CQVCommandSetNull::Shared());
    // No section at all: nothing.
    const auto bare = std::make_shared<CQV2SurfaceSectionSoftKey>("Bare", &root_, 1, 2);
    // This section was never given an AppSet section. Selecting has to cope with that, and the
    // current bank reads as 0, the same answer as with the null section.
    bare->SelectBank(0, CQV2SurfaceSection::kSelectNotify);
    EXPECT_EQ(bare->GetCurrentBank(), 0);
    EXPECT_TRUE(events_.empty());
}

TEST_F(QV2SurfaceSectionTest, RebindChildReplacesOneChildsBinding)
{
    BindTwoBanks();
    section_->SelectBank(0, 0);
    const auto replacement = MakeEntry(u"SoftKey1", Key(0), Command());
    // The 0 is the index of the child, here Key(0). The binding changes but the AppSet does not:
    // EntrySet(0, 0) below still finds the old entry, whose set is now detached.
    section_->RebindChild(*replacement, 0);
    EXPECT_FALSE(EntrySet(0, 0)->IsAttached());
    EXPECT_EQ(Key(0)->GetCommandSet(0, 0), replacement->GetCommandSet(0));
    EXPECT_TRUE(replacement->GetCommandSet(0)->IsAttached());
    section_->RebindChild(*replacement, 99);  // no such child: nothing
    Key(0)->OnPress();
    // The replacement's command was created last, after the three of BindTwoBanks. One press runs
    // it once and no longer reaches the command of the old entry.
    EXPECT_EQ(commands_.back()->performed_, 1);
    EXPECT_EQ(commands_[0]->performed_, 0);
}

TEST_F(QV2SurfaceSectionTest, SubEntriesBindTheControlsChildrenInOrderWhileThereAreAny)
{
    using ControlTest::TestControl;
    const auto cells = std::make_shared<CQV2SurfaceSectionOfKnobCells>("Cells", &root_, 2);
    // Only the cell is given kFlagBankBindable. Its children get their sets through the
    // sub-entries of the cell's entry: sub-entry 0 goes to the first child, sub-entry 1 to the
    // second.
    auto* cell =
        new TestControl("Cell", cells.get(), CQVSurfaceControl::kTypeKnobCell, 1, CQVSurfaceControl::kFlagBankBindable);
    auto* top = new TestControl("Top", cell, CQVSurfaceControl::kTypeSwitch);
    auto* middle = new TestControl("Middle", cell, CQVSurfaceControl::kTypeSwitch);
    auto* bottom = new TestControl("Bottom", cell, CQVSurfaceControl::kTypeSwitch);
    // Three children meet two sub-entries. The set put here by hand tells a child that was left
    // alone from one that was put back to the null set.
    const auto kept = std::make_shared<CQVSwitchCommandSet>(bottom);
    bottom->SetCommandSet(0, kept);

    auto entry = MakeEntry(u"Cell", cell, Command());
    entry->AddSubEntry(MakeEntry(u"Top", top, Command()));
    entry->AddSubEntry(MakeEntry(u"Middle", middle, Command()));
    appSet_ = MakeAppSet(2, {{entry}});
    cells->SetAppSetSection(appSet_, 0);
    cells->SelectBank(0, 0);

    EXPECT_EQ(cell->GetCommandSet(0, 0), entry->GetCommandSet(0));
    EXPECT_EQ(top->GetCommandSet(0, 0), entry->GetSubEntry(0)->GetCommandSet(0));
    EXPECT_EQ(middle->GetCommandSet(0, 0), entry->GetSubEntry(1)->GetCommandSet(0));
    EXPECT_TRUE(entry->GetSubEntry(1)->GetCommandSet(0)->IsAttached());
    // A child without a sub-entry keeps its set.
    EXPECT_EQ(bottom->GetCommandSet(0, 0), kept);
    top->Press();
    EXPECT_EQ(commands_[1]->performed_, 1);

    cells->SelectBank(0, 0);  // unbinding detaches the sub-entries too, binding attaches again
    EXPECT_TRUE(entry->GetSubEntry(0)->GetCommandSet(0)->IsAttached());
    // The mode reaches the sub-entries as well: their sets are detached along with the cell's own.
    cells->SetMode(CQV2SurfaceSection::kModeShowStates);
    EXPECT_FALSE(entry->GetSubEntry(0)->GetCommandSet(0)->IsAttached());
}

TEST_F(QV2SurfaceSectionTest, KeyLedsShowKeyCommandsOfTheSectionsKeys)
{
    const auto grader = std::make_shared<CQV2SurfaceSectionColorGrader>(&root_);
    CQVSurfaceControlSmartSwitch* keyCommand = grader->GetKey(0);
    CQVSurfaceControlSmartSwitch* protocol = grader->GetKey(1);
    appSet_ =
        MakeAppSet(14, {{MakeEntry(u"SoftKey1", keyCommand, std::make_shared<CountingCommand>(CCommand::kKey)),
                         MakeEntry(u"SoftKey2", protocol, std::make_shared<CountingCommand>(CCommand::kProtocol))}});
    grader->SetAppSetSection(appSet_, 0);
    grader->SelectBank(0, 0);
    grader->UpdateKeyLeds();
    // A key lights for a bound command of kind kKey. A kProtocol command leaves it dark, and so
    // does having no entry, as on the third key.
    EXPECT_TRUE(keyCommand->GetLed()->IsOn());
    EXPECT_FALSE(protocol->GetLed()->IsOn());
    EXPECT_FALSE(grader->GetKey(2)->GetLed()->IsOn());

    // The transport wheel section looks at its first seven keys only.
    const auto& wheel = *root_.GetTransportWheelSection();
    CQVSurfaceControlSmartSwitch* seventh = wheel.GetKey(6);
    CQVSurfaceControlSmartSwitch* eighth = wheel.GetKey(7);
    // Both commands are made the same way, so a difference between the two LEDs can come from the
    // key's index alone: 6 is the last one looked at, 7 the first one passed over.
    const auto wheelSet = MakeAppSet(12, {{MakeEntry(u"WheelSoftKey7", seventh, std::make_shared<CountingCommand>()),
                                           MakeEntry(u"WheelSoftKey8", eighth, std::make_shared<CountingCommand>())}});
    root_.GetTransportWheelSection()->SetAppSetSection(wheelSet, 0);
    root_.GetTransportWheelSection()->SelectBank(0, 0);
    root_.GetTransportWheelSection()->UpdateKeyLeds();
    EXPECT_TRUE(seventh->GetLed()->IsOn());
    EXPECT_FALSE(eighth->GetLed()->IsOn());
}

}  // namespace
