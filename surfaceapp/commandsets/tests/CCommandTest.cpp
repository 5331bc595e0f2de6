// Commands: attaching to and detaching from a control, change propagation,
// the shared null command and compound commands with their sub-commands.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "surfaceapp/commandsets/CCommandHost.h"
#include "surfaceapp/commandsets/CCommandNull.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/CModifiable.h"
#include "surfaceapp/commandsets/CRazevCommand.h"
#include "surfaceapp/commandsets/CWheelModeCommand.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"

namespace {

using CommandTest::CountingCommand;

// Two distinct non-null markers. They are only compared as pointers and no object stands behind
// them, so code reached from these tests must not read through them.
CQVSurfaceControl* const kControl = reinterpret_cast<CQVSurfaceControl*>(0x1000);
CQVSurfaceControl* const kOther = reinterpret_cast<CQVSurfaceControl*>(0x2000);

// The command set end of a command: counts the changes passed up.
class CountingOwner : public CModifiable {
public:
    void MarkModified() override { ++marked_; }
    int marked_ = 0;
};

// The application end: records the LEDs sent, on a settable layer.
class RecordingHost : public CCommandHost {
public:
    struct Led {
        CQVSurfaceControl* control;
        bool on;
        bool colour;
        int32_t blink;
    };
    void SetKeyLed(CQVSurfaceControl* control, bool on, bool colour, int32_t blink) override
    {
        leds_.push_back({control, on, colour, blink});
    }
    int32_t CurrentCommandLayer() override { return layer_; }

    std::vector<Led> leds_;
    int32_t layer_ = 0;
};

// Tests that need an application end use this fixture. Clearing the slot afterwards matters
// because it is shared by the whole process, and a host left there would be seen by later tests.
class PublishedHost : public ::testing::Test {
protected:
    void SetUp() override { CCommandHost::Publish(host_); }
    void TearDown() override { CCommandHost::Publish(nullptr); }
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
};

// Builds a compound held by a shared pointer, which its sub-commands need to get a parent. It is
// not attached yet, so each insert should return 0; a failing one is reported and the building
// goes on.
std::shared_ptr<CCompoundCommand> CompoundOf(const std::vector<std::shared_ptr<CCommand>>& commands, bool live = true)
{
    auto compound = std::make_shared<CCompoundCommand>(live);
    for (const auto& command : commands)
        EXPECT_EQ(compound->Insert(command, CCompoundCommand::kAppend), 0);
    return compound;
}

// Status 1 means there was nothing to detach and the command's own detach step was not run; 0
// means it ran once. Either way no control is left.
TEST(CCommand, DetachIfAttachedByWhatTheCommandHolds)
{
    struct Case {
        const char* what;
        bool holdsControl;
        int status;
        int detaches;
    };
    for (const Case& c : {Case{"no control", false, 1, 0}, Case{"attached", true, 0, 1}}) {
        CountingCommand command;
        if (c.holdsControl) {
            ASSERT_EQ(command.AttachTo(kControl), 0);
        }
        EXPECT_EQ(command.DetachIfAttached(), c.status) << c.what;
        EXPECT_EQ(command.detached_, c.detaches) << c.what;
        EXPECT_EQ(command.GetControl(), nullptr) << c.what;
    }
}

TEST(CCommand, AttachToDetachesFirstAndIgnoresANullControl)
{
    CountingCommand command;
    EXPECT_EQ(command.AttachTo(nullptr), 0);
    EXPECT_EQ(command.attached_, 0) << "nothing done for a null control";
    ASSERT_EQ(command.AttachTo(kControl), 0);
    ASSERT_EQ(command.AttachTo(kOther), 0);
    EXPECT_EQ(command.detached_, 1) << "the first control let go before the second";
    EXPECT_EQ(command.attached_, 2);
    EXPECT_EQ(command.GetControl(), kOther);

    // The second argument is the status its attach step returns. The control is stored before that
    // step and not cleared on refusal, so a caller seeing 9 still has a command that names the
    // control.
    CountingCommand refusing(CCommand::kKey, 9);
    EXPECT_EQ(refusing.AttachTo(kControl), 9);
    EXPECT_EQ(refusing.GetControl(), kControl) << "the caller's control stays stored";
}

// Builds the chain owner, compound, inner, command. Inserting the inner compound marks the owner
// once; inserting the command and then marking it add one each, both passed up through the two
// compounds.
TEST(CCommand, ChangesGoToTheOwnerSetElseToTheParentCompound)
{
    auto owner = std::make_shared<CountingOwner>();
    auto compound = std::make_shared<CCompoundCommand>();
    compound->SetOwnerSet(owner);
    auto inner = std::make_shared<CCompoundCommand>();
    ASSERT_EQ(compound->Insert(inner, CCompoundCommand::kAppend), 0);
    const int afterInsert = owner->marked_;
    EXPECT_EQ(afterInsert, 1);

    auto command = std::make_shared<CountingCommand>();
    ASSERT_EQ(inner->Insert(command, CCompoundCommand::kAppend), 0);
    EXPECT_EQ(owner->marked_, afterInsert + 1) << "two levels up";
    command->MarkModified();
    EXPECT_EQ(owner->marked_, afterInsert + 2);

    // Owner set and parent exclude each other from this side: setting the owner drops the parent,
    // so the next change would go straight to the owner.
    command->SetOwnerSet(owner);
    EXPECT_EQ(command->GetParentCompound(), nullptr) << "an owner set clears the parent";
    command->SetParentCompound(inner);
    // Releases the test's only reference to the owner. Nothing is checked after this; the last
    // call just has to return without touching the destroyed object.
    owner.reset();
    compound->MarkModified();  // the owner is gone: nothing to reach
}

// One instance serves all holders, so it must not keep anything set through one of them. Attaching
// returns 0 yet stores no control, which is why the detach afterwards answers 1, and a clone is
// the same object.
TEST(CCommandNull, IsSharedNullAndNeverAttached)
{
    const auto& null = CCommandNull::Instance();
    EXPECT_EQ(null, CCommandNull::Instance());
    EXPECT_EQ(null->GetType(), CCommand::kNull);
    EXPECT_TRUE(null->IsNull());
    EXPECT_TRUE(null->Resolve());
    EXPECT_EQ(null->AttachTo(kControl), 0);
    EXPECT_FALSE(null->IsAttached());
    EXPECT_EQ(null->GetControl(), nullptr);
    EXPECT_EQ(null->DetachIfAttached(), 1);
    EXPECT_EQ(null->SetValue(7), 0);
    EXPECT_EQ(null->GetValue(), 0u) << "the shared command keeps no value";
    EXPECT_EQ(null->Clone(), null);
}

TEST(CCompoundCommand, AnEmptyCompoundIsNullResolvesWritesNothingAndAttaches)
{
    CCompoundCommand compound;
    EXPECT_TRUE(compound.IsNull());
    EXPECT_TRUE(compound.Resolve());
    EXPECT_EQ(compound.Perform(), 0);
    EXPECT_EQ(compound.PerformEx(), 0);
    EXPECT_EQ(compound.Attach(kControl), 0);
    const std::string text = CommandTest::WriteBelowAppSet(compound, ::testing::TempDir() + "empty-compound.xml");
    EXPECT_EQ(text.find("<Command"), std::string::npos) << text;

    // This compound lives on the stack, so there is no shared pointer to hand down as parent. The
    // insert succeeds, but the new command's parent stays null.
    auto added = std::make_shared<CountingCommand>();
    EXPECT_EQ(compound.Insert(added, 0), 0) << "a compound held by no shared pointer still takes commands";
    EXPECT_EQ(added->GetParentCompound(), nullptr);
}

TEST(CCompoundCommand, SubCommandsTakeTheValueRunInOrderAndAnswerForTheWhole)
{
    auto key = std::make_shared<CountingCommand>(CCommand::kKey);
    auto protocol = std::make_shared<CountingCommand>(CCommand::kProtocol);
    auto last = std::make_shared<CountingCommand>(CCommand::kInternalAction);
    // The null command fills a position without making the compound count as non-null; the key
    // added next does that.
    auto compound = CompoundOf({CCommandNull::Instance()});
    EXPECT_TRUE(compound->IsNull()) << "only the null command";
    ASSERT_EQ(compound->Insert(key, CCompoundCommand::kAppend), 0);
    ASSERT_EQ(compound->Insert(CompoundOf({protocol}), CCompoundCommand::kAppend), 0);
    ASSERT_EQ(compound->Insert(last, CCompoundCommand::kAppend), 0);
    // Inserting a null pointer returns 0 like a success, so callers cannot tell from the status
    // that nothing was added. The count of 4 is the null command, the key, the inner compound and
    // the last command.
    EXPECT_EQ(compound->Insert(nullptr, CCompoundCommand::kAppend), 0);
    EXPECT_EQ(compound->GetCount(), 4u) << "the null pointer is not put in";
    EXPECT_FALSE(compound->IsNull());

    // The value goes down to the sub-commands when it is set. The protocol command then refuses
    // with 5 from within the inner compound, and that status comes out unchanged at the top while
    // the last command is never run.
    ASSERT_EQ(compound->SetValue(0xFFFF), 0);
    protocol->performStatus_ = 5;
    EXPECT_EQ(compound->Perform(), 5);
    EXPECT_EQ(key->performedWith_, 0xFFFFu);
    EXPECT_EQ(protocol->performedWith_, 0xFFFFu) << "through the inner compound";
    EXPECT_EQ(last->performed_, 0) << "stopped at the first refusal";
    EXPECT_EQ(compound->PerformEx(), 5);

    EXPECT_TRUE(compound->Resolve());
    // One sub-command that does not resolve is enough to make the whole compound fail.
    key->resolves_ = false;
    EXPECT_FALSE(compound->Resolve());

    // Starts out holding the key command, so the first search has to overwrite it. The second
    // search fails, since the protocol command sits one level down, and must leave the earlier
    // result alone.
    std::shared_ptr<CCommand> found = key;
    EXPECT_TRUE(compound->FindByType(CCommand::kInternalAction, found));
    EXPECT_EQ(found, last);
    EXPECT_FALSE(compound->FindByType(CCommand::kProtocol, found)) << "only its own sub-commands";
    EXPECT_EQ(found, last) << "untouched";
}

// Attaching goes in order, and a refusal with 9 undoes the ones that had succeeded. The refusing
// command is not part of that undo, so afterwards the two sub-commands differ in what they hold.
TEST(CCompoundCommand, ARefusedAttachDetachesThoseBefore)
{
    auto first = std::make_shared<CountingCommand>();
    auto refusing = std::make_shared<CountingCommand>(CCommand::kKey, 9);
    auto compound = CompoundOf({first, refusing});
    EXPECT_EQ(compound->AttachTo(kControl), 9);
    EXPECT_EQ(first->detached_, 1);
    EXPECT_EQ(first->GetControl(), nullptr);
    EXPECT_EQ(refusing->GetControl(), kControl) << "the refusing one keeps its control";

    // A refused attach is not final: once the sub-command accepts, the same compound attaches as a
    // whole.
    refusing->attachStatus_ = 0;
    ASSERT_EQ(compound->AttachTo(kControl), 0);
    EXPECT_EQ(first->GetControl(), kControl);
    EXPECT_EQ(compound->Detach(), 0);
    EXPECT_EQ(first->GetControl(), nullptr);
    // Nothing holds a control any more after the first detach, and the status 1 of the
    // sub-commands is passed on.
    EXPECT_EQ(compound->Detach(), 1) << "a sub-command without control";
}

TEST(CCompoundCommand, InsertAttachesAtOnceOnlyInALiveAttachedCompound)
{
    struct Case {
        const char* what;
        bool live;
        bool attached;
        int attaches;
    };
    for (const Case& c : {Case{"live, attached", true, true, 1}, Case{"live, detached", true, false, 0},
                          Case{"not live, attached", false, true, 0}}) {
        auto compound = CompoundOf({}, c.live);
        if (c.attached) {
            ASSERT_EQ(compound->AttachTo(kControl), 0);
        }
        // Refuses with 4 when attached, so the status Insert returns also shows whether it tried
        // to attach: 4 only in the live, attached case and 0 in the others. Even the refused
        // command stays in the compound with its parent set.
        auto added = std::make_shared<CountingCommand>(CCommand::kKey, 4);
        EXPECT_EQ(compound->Insert(added, 0), c.attaches == 1 ? 4 : 0) << c.what;
        EXPECT_EQ(added->attached_, c.attaches) << c.what;
        EXPECT_EQ(added->GetParentCompound(), compound) << c.what;
    }
}

TEST(CCompoundCommand, InsertPutsTheCommandAtItsPositionOrAppends)
{
    struct Case {
        uint32_t position;
        uint32_t at;
    };
    // With three commands present, position 3 is the end, and the largest possible position is cut
    // back to it instead of failing.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{0xFFFFFFFFu, 3}}) {
        auto compound = CompoundOf({std::make_shared<CountingCommand>(), std::make_shared<CountingCommand>(),
                                    std::make_shared<CountingCommand>()});
        std::vector<std::shared_ptr<CCommand>> before;
        for (uint32_t i = 0; i < 3; ++i)
            before.push_back(compound->GetAt(i));
        auto added = std::make_shared<CountingCommand>();
        ASSERT_EQ(compound->Insert(added, c.position), 0);
        ASSERT_EQ(compound->GetCount(), 4u);
        // The expected order comes from making the same insertion in a plain list of the pointers
        // read beforehand.
        before.insert(before.begin() + c.at, added);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(compound->GetAt(i), before[i]) << c.position << " at " << i;
    }
}

TEST(CCompoundCommand, RemovingDetachesWhatWasAttachedAndMarksTheChange)
{
    auto owner = std::make_shared<CountingOwner>();
    auto a = std::make_shared<CountingCommand>();
    auto b = std::make_shared<CountingCommand>();
    auto c = std::make_shared<CountingCommand>();
    auto compound = CompoundOf({a, b, c});
    // Set only after the three inserts, so marked_ starts at 0 and counts just the removals.
    compound->SetOwnerSet(owner);
    ASSERT_EQ(compound->AttachTo(kControl), 0);

    // The second argument asks for the change to be marked. That happens even when the command is
    // not found and the status is 1; the removal of b with false leaves the count at 1.
    EXPECT_EQ(compound->Remove(std::make_shared<CountingCommand>(), true), 1) << "a stranger";
    EXPECT_EQ(owner->marked_, 1) << "marked all the same";
    EXPECT_EQ(compound->Remove(b, false), 0);
    EXPECT_EQ(owner->marked_, 1);
    EXPECT_EQ(b->detached_, 1);
    EXPECT_EQ(b->GetControl(), nullptr);

    // With b gone the list is a, c, so position 0 takes a and c moves up to it.
    EXPECT_EQ(compound->RemoveAt(0), 0);
    EXPECT_EQ(a->GetControl(), nullptr);
    EXPECT_EQ(compound->GetAt(0), c);
    EXPECT_EQ(compound->RemoveAll(), 0);
    EXPECT_EQ(compound->GetCount(), 0u);
    EXPECT_EQ(c->detached_, 1);
    // One mark from the stranger and at least one each from RemoveAt and RemoveAll make 3; the
    // exact number is left open.
    EXPECT_GE(owner->marked_, 3);
}

TEST(CCompoundCommand, CloneCopiesTheCopyableSubCommandsDetachedOnLayerZero)
{
    auto key = std::make_shared<CountingCommand>(CCommand::kKey);
    auto protocol = std::make_shared<CRazevCommand>(nullptr, 0, 1);
    auto internal = std::make_shared<CountingCommand>(CCommand::kInternalAction);
    // The command to be left out stands in the middle, so the clone must close the gap: the
    // internal action moves from position 2 to 1.
    auto compound = CompoundOf({key, protocol, internal});
    compound->SetLayer(1);
    compound->SetUserFlag(true);
    ASSERT_EQ(compound->SetValue(3), 0);
    ASSERT_EQ(compound->AttachTo(kControl), 0);

    const auto clone = std::dynamic_pointer_cast<CCompoundCommand>(compound->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsLive());
    ASSERT_EQ(clone->GetCount(), 2u) << "the protocol command is left out";
    EXPECT_EQ(clone->GetAt(0)->GetType(), CCommand::kKey);
    EXPECT_EQ(clone->GetAt(1)->GetType(), CCommand::kInternalAction);
    EXPECT_NE(clone->GetAt(0), key);
    EXPECT_EQ(clone->GetAt(0)->GetValue(), 3u);
    // The copied sub-commands must point to the new compound and not to the source, or their
    // changes would be passed up to the wrong one.
    EXPECT_EQ(clone->GetAt(0)->GetParentCompound(), clone);
    EXPECT_EQ(clone->GetControl(), nullptr);
    EXPECT_EQ(clone->GetAt(0)->GetControl(), nullptr);
    EXPECT_EQ(clone->GetLayer(), 0);
    EXPECT_TRUE(clone->GetUserFlag());
    // The source here is a temporary, so Clone cannot depend on it being held by a shared pointer.
    // Its live flag is copied, not reset to the default.
    EXPECT_FALSE(std::static_pointer_cast<CCompoundCommand>(CCompoundCommand(false).Clone())->IsLive());
}

// The light needs three things at once: at least one keystroke, nothing but keystrokes, and the
// layer the host reports as current, which is 0 here. Each unlit case breaks one of them. The host
// is not passed in, so the compound has to find it through the published slot.
TEST_F(PublishedHost, AKeystrokeOnlyCompoundOnTheCurrentLayerLightsItsSwitch)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> types;
        int32_t layer;
        bool lit;
    };
    for (const Case& c : {Case{"keystrokes only", {CCommand::kKey, CCommand::kKey}, 0, true},
                          Case{"and a protocol command", {CCommand::kKey, CCommand::kProtocol}, 0, false},
                          Case{"no keystroke", {CCommand::kInternalAction}, 0, false},
                          Case{"another layer", {CCommand::kKey}, 1, false}}) {
        // The host serves all the cases, so LEDs recorded by the one before must go first.
        host_->leds_.clear();
        std::vector<std::shared_ptr<CCommand>> commands;
        for (uint32_t type : c.types)
            commands.push_back(std::make_shared<CountingCommand>(type));
        auto compound = CompoundOf(commands);
        compound->SetLayer(c.layer);
        ASSERT_EQ(compound->AttachTo(kControl), 0) << c.what;
        // Has to stop the test on a mismatch, because the lines below read the first entry.
        ASSERT_EQ(host_->leds_.size(), c.lit ? 1u : 0u) << c.what;
        if (c.lit) {
            EXPECT_EQ(host_->leds_[0].control, kControl);
            EXPECT_TRUE(host_->leds_[0].on);
            EXPECT_FALSE(host_->leds_[0].colour);
            EXPECT_EQ(host_->leds_[0].blink, 0);
        }
    }
}

TEST(CCompoundCommand, RemovingACustomWheelFunctionReachesEveryDepth)
{
    const auto wheel = CWheelModeWheelID::Make(4, 0, 0);
    auto wheelMode = [&wheel](const std::u16string& uid) {
        return std::make_shared<CWheelModeCommand>(1, wheel, CWheelMode::kCustomFunction, uid, 0, nullptr);
    };
    // The same uid is placed at the top and inside the inner compound, each with a neighbour that
    // must survive: another uid above, a plain key below.
    auto shallow = wheelMode(u"{F1}");
    auto deep = wheelMode(u"{F1}");
    auto other = wheelMode(u"{F2}");
    auto key = std::make_shared<CountingCommand>();
    auto inner = CompoundOf({deep, key});
    auto compound = CompoundOf({shallow, inner, other});

    compound->RemoveWheelFunctionReferences(u"{F1}");
    // Only the matching commands go. The inner compound stays in place, since it still holds the
    // key, and the order of the remaining ones is kept.
    ASSERT_EQ(compound->GetCount(), 2u);
    EXPECT_EQ(compound->GetAt(0), inner);
    EXPECT_EQ(compound->GetAt(1), other);
    ASSERT_EQ(inner->GetCount(), 1u);
    EXPECT_EQ(inner->GetAt(0), key);
}

}  // namespace
