// Command sets: slots and their range, attaching and detaching with their
// statuses, performing with the event's value, and the null set.
#include <memory>

#include <gtest/gtest.h>

#include "surfaceapp/commandsets/CCommandNull.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/controls/CQVCommandSet.h"

namespace {

using CommandTest::CountingCommand;

// These tests drive a command set directly, mostly with CountingCommand objects that record how
// often and with which word they were performed. A command enters a slot through SetCommand, is
// bound to the control by Attach or by the attachNow argument, and is run by Perform; the status
// codes returned on the way are checked along with the commands' own state. kControl is a made-up
// address with no object behind it, so it may be stored and compared but must never be
// dereferenced.
CQVSurfaceControl* const kControl = reinterpret_cast<CQVSurfaceControl*>(0x1000);

TEST(CQVCommandSet, ANewSetHoldsTheNullCommandInEverySlot)
{
    CQVCommandSet set(kControl, 3);
    EXPECT_EQ(set.GetSlotCount(), 3);
    EXPECT_TRUE(set.IsNull());
    EXPECT_TRUE(set.Resolve());
    for (int slot = 0; slot < 3; ++slot) {
        std::shared_ptr<CCommand> command;
        ASSERT_EQ(set.GetCommand(slot, command), 0);
        EXPECT_EQ(command, CCommandNull::Instance());
    }
    // The switch set picks its own slot count, so the tests below that use CQVSwitchCommandSet may
    // fill slots 0 to 3.
    EXPECT_EQ(CQVSwitchCommandSet(kControl).GetSlotCount(), 4);
}

TEST(CQVCommandSet, SlotsOutsideTheRangeAreRefused)
{
    CQVCommandSet set(kControl, 3);
    auto command = std::make_shared<CountingCommand>();
    for (int slot : {-1, 3, 1 << 30}) {
        // Starts out non-null so that the check below proves a refused GetCommand clears its
        // output instead of leaving the old pointer in it.
        std::shared_ptr<CCommand> out = command;
        EXPECT_EQ(set.GetCommand(slot, out), CQVCommandSet::kBadSlot) << slot;
        EXPECT_EQ(out, nullptr) << slot;
        EXPECT_EQ(set.SetCommand(slot, command, true), CQVCommandSet::kBadSlot) << slot;
        EXPECT_EQ(set.Perform(slot, 1), CQVCommandSet::kBadSlot) << slot;
    }
    EXPECT_EQ(command->performed_, 0);
    EXPECT_FALSE(command->IsAttached());
}

TEST(CQVCommandSet, PerformHandsTheWordToTheSlotsCommand)
{
    auto set = std::make_shared<CQVSwitchCommandSet>(kControl);
    auto press = std::make_shared<CountingCommand>();
    ASSERT_EQ(set->SetCommand(1, press, false), 0);
    EXPECT_EQ(press->GetOwnerSet(), set);
    EXPECT_FALSE(set->IsNull());
    EXPECT_EQ(set->Perform(1, 0xFFFF), 0);
    // The word arrives as 65535; it is not sign-extended to -1 on its way to the command.
    EXPECT_EQ(press->performedWith_, 0xFFFFu);
    // Perform hands the command's own status back to its caller, here 3, while the null command in
    // slot 0 answers 0.
    press->performStatus_ = 3;
    EXPECT_EQ(set->Perform(1, 1), 3);
    EXPECT_EQ(set->Perform(0, 1), 0) << "the null command";
    // Two, because the call that returned 3 counts as performed and the one on slot 0 never
    // reaches this command.
    EXPECT_EQ(press->performed_, 2);
}

TEST(CQVCommandSet, AttachRollsBackWhenACommandRefuses)
{
    CQVSwitchCommandSet set(kControl);
    auto a = std::make_shared<CountingCommand>();
    auto b = std::make_shared<CountingCommand>();
    auto refusing = std::make_shared<CountingCommand>(CCommand::kKey, 7);
    set.SetCommand(0, a, false);
    set.SetCommand(1, b, false);
    set.SetCommand(2, refusing, false);
    EXPECT_EQ(set.Attach(), CQVCommandSet::kAttachRefused);
    EXPECT_FALSE(set.IsAttached());
    // The rollback has to undo both halves of an attachment, the attached state and the control
    // pointer, in the slots whose commands were willing.
    for (const auto& command : {a, b}) {
        EXPECT_FALSE(command->IsAttached());
        EXPECT_EQ(command->GetControl(), nullptr);
    }
}

TEST(CQVCommandSet, DetachIsCleanOnlyWhenEverySlotWasAttached)
{
    CQVSwitchCommandSet set(kControl);
    auto a = std::make_shared<CountingCommand>();
    set.SetCommand(0, a, false);
    set.SetCommand(1, std::make_shared<CountingCommand>(), false);
    ASSERT_EQ(set.Attach(), 0);
    EXPECT_TRUE(a->IsAttached());
    EXPECT_EQ(a->GetControl(), kControl);
    // The unclean status is a report, not an abort: the commands that were attached are still
    // detached, as the next two checks show.
    EXPECT_EQ(set.Detach(), CQVCommandSet::kDetachUnclean) << "slots 2 and 3 hold the null command";
    EXPECT_FALSE(a->IsAttached());
    EXPECT_EQ(a->GetControl(), nullptr);

    // With its single slot filled there is no null command left to make the detach unclean, so the
    // status is 0.
    CQVCommandSet full(kControl, 1);
    full.SetCommand(0, std::make_shared<CountingCommand>(), false);
    ASSERT_EQ(full.Attach(), 0);
    EXPECT_EQ(full.Detach(), 0);
    // Without a control, Attach succeeds but does nothing, and the matching Detach gives 0
    // although c was never attached.
    CQVCommandSet unbound(nullptr, 1);
    auto c = std::make_shared<CountingCommand>();
    unbound.SetCommand(0, c, true);
    EXPECT_EQ(unbound.Attach(), 0);
    EXPECT_FALSE(c->IsAttached()) << "a set without a control attaches nothing";
    EXPECT_EQ(unbound.Detach(), 0);
}

TEST(CQVCommandSet, SetCommandWithAttachNow)
{
    CQVSwitchCommandSet set(kControl);
    ASSERT_EQ(set.Attach(), 0);
    // The null command leaving slot 1 was never attached.
    EXPECT_EQ(set.SetCommand(1, nullptr, true), CQVCommandSet::kDetachUnclean);
    auto a = std::make_shared<CountingCommand>();
    // The status speaks of the command that leaves, not the one that arrives: a is in place and
    // attached even though the call does not return 0.
    EXPECT_EQ(set.SetCommand(1, a, true), CQVCommandSet::kDetachUnclean);
    EXPECT_TRUE(a->IsAttached());
    EXPECT_EQ(set.SetCommand(1, std::make_shared<CountingCommand>(), true), 0) << "a left attached";
    EXPECT_FALSE(a->IsAttached());

    auto refusing = std::make_shared<CountingCommand>(CCommand::kKey, 4);
    // The null command leaves slot 2 here too, but the refused attach is what gets reported. The
    // refusing command does not stay in the slot.
    EXPECT_EQ(set.SetCommand(2, refusing, true), CQVCommandSet::kAttachRefused);
    std::shared_ptr<CCommand> out;
    set.GetCommand(2, out);
    EXPECT_EQ(out, CCommandNull::Instance());

    // Without attachNow the leaving command stays attached.
    auto kept = std::make_shared<CountingCommand>();
    set.SetCommand(3, kept, true);
    set.SetCommand(3, nullptr, false);
    EXPECT_TRUE(kept->IsAttached());
}

TEST(CQVCommandSet, KindsAreFoundInsideCompoundCommands)
{
    CQVSwitchCommandSet set(kControl);
    // The kKey command sits one level down inside the compound, the kInternalAction one directly
    // in slot 0, and kProtocol is in neither place.
    auto compound = std::make_shared<CCompoundCommand>();
    compound->Insert(std::make_shared<CountingCommand>(CCommand::kKey), CCompoundCommand::kAppend);
    set.SetCommand(1, compound, false);
    set.SetCommand(0, std::make_shared<CountingCommand>(CCommand::kInternalAction), false);
    EXPECT_TRUE(set.HasCommandOfType(CCommand::kKey));
    EXPECT_TRUE(set.HasCommandOfType(CCommand::kInternalAction));
    EXPECT_FALSE(set.HasCommandOfType(CCommand::kProtocol));
}

TEST(CQVCommandSetNull, HasNoSlotsAndRefusesEverything)
{
    const auto& null = CQVCommandSetNull::Shared();
    EXPECT_EQ(null, CQVCommandSetNull::Shared());
    EXPECT_EQ(null->GetSlotCount(), 0);
    EXPECT_TRUE(null->IsNull());
    EXPECT_TRUE(null->Resolve());
    EXPECT_EQ(null->SetCommand(0, std::make_shared<CountingCommand>(), true), CQVCommandSet::kBadSlot);
    // Unlike an ordinary set, which answers kBadSlot for a slot it lacks, the null set lets an
    // event pass with 0; only SetCommand is refused.
    EXPECT_EQ(null->Perform(0, 1), 0);
    // Attach reports success yet leaves the set unattached, so callers can pair Attach and Detach
    // without testing for the null set first.
    EXPECT_EQ(null->Attach(), 0);
    EXPECT_FALSE(null->IsAttached());
    EXPECT_EQ(null->Detach(), 0);
}

}  // namespace
