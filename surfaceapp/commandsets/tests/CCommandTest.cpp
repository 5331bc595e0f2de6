// Commands: detaching from a control, the shared null command and compound
// commands with their parts.
#include <memory>

#include <gtest/gtest.h>

#include "surfaceapp/commandsets/CCommandNull.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"

namespace {

using CommandTest::CountingCommand;

CQVSurfaceControl* const kControl = reinterpret_cast<CQVSurfaceControl*>(0x1000);

TEST(CCommand, DetachFromControlByWhatTheCommandHolds)
{
    struct Case {
        const char* what;
        bool holdsControl;
        bool attached;
        int status;
    };
    for (const Case& c : {Case{"no control", false, false, 1}, Case{"held, not attached", true, false, 0xA0001},
                          Case{"attached", true, true, 0}}) {
        CountingCommand command;
        if (c.attached)
            ASSERT_EQ(command.Attach(kControl), 0);
        else if (c.holdsControl)
            command.SetControl(kControl);
        EXPECT_EQ(CCommand::DetachFromControl(command), c.status) << c.what;
        EXPECT_FALSE(command.IsAttached()) << c.what;
        EXPECT_EQ(command.GetControl(), c.attached ? nullptr : (c.holdsControl ? kControl : nullptr)) << c.what;
    }
}

TEST(CCommandNull, IsSharedEmptyAndNeverAttached)
{
    const auto& null = CCommandNull::Instance();
    EXPECT_EQ(null, CCommandNull::Instance());
    EXPECT_EQ(null->GetKind(), CCommand::kNull);
    EXPECT_TRUE(null->IsEmpty());
    EXPECT_TRUE(null->IsReady());
    EXPECT_EQ(null->Attach(kControl), 0);
    EXPECT_FALSE(null->IsAttached());
    EXPECT_EQ(null->GetControl(), nullptr);
    EXPECT_EQ(CCommand::DetachFromControl(*null), 1);
    EXPECT_EQ(null->SetArgument(7), 0);
    EXPECT_EQ(null->GetArgument(), 0u) << "the shared command keeps no argument";
}

TEST(CCompoundCommand, PartsTakeTheArgumentRunInOrderAndAnswerForTheWhole)
{
    CCompoundCommand compound;
    EXPECT_TRUE(compound.IsEmpty()) << "no parts";
    auto key = std::make_shared<CountingCommand>(CCommand::kKey);
    auto inner = std::make_shared<CCompoundCommand>();
    auto protocol = std::make_shared<CountingCommand>(CCommand::kProtocol);
    inner->Add(protocol);
    compound.Add(CCommandNull::Instance());
    EXPECT_TRUE(compound.IsEmpty()) << "only the null command";
    compound.Add(key);
    compound.Add(inner);
    compound.Add(nullptr);
    EXPECT_EQ(compound.Parts().size(), 3u);
    EXPECT_FALSE(compound.IsEmpty());

    struct KindCase {
        int kind;
        bool held;
    };
    for (const KindCase& c : {KindCase{CCommand::kKey, true}, KindCase{CCommand::kProtocol, true},
                              KindCase{CCommand::kNull, true}, KindCase{CCommand::kWheelMode, false}})
        EXPECT_EQ(compound.HasCommandOfKind(c.kind), c.held) << c.kind;

    ASSERT_EQ(compound.SetArgument(0xFFFF), 0);
    protocol->performStatus_ = 5;
    EXPECT_EQ(compound.Perform(), 5);
    EXPECT_EQ(key->performed_, 1);
    EXPECT_EQ(key->performedWith_, 0xFFFFu);
    EXPECT_EQ(protocol->performed_, 1);
    EXPECT_EQ(protocol->performedWith_, 0xFFFFu) << "through the inner compound";

    EXPECT_TRUE(compound.IsReady());
    key->ready_ = false;
    EXPECT_FALSE(compound.IsReady());
}

TEST(CCompoundCommand, APartThatRefusesUndoesTheAttachOfThoseBefore)
{
    CCompoundCommand compound;
    auto first = std::make_shared<CountingCommand>();
    auto refusing = std::make_shared<CountingCommand>(CCommand::kKey, 9);
    compound.Add(first);
    compound.Add(refusing);
    EXPECT_EQ(compound.Attach(kControl), 9);
    EXPECT_FALSE(compound.IsAttached());
    EXPECT_FALSE(first->IsAttached());
    EXPECT_EQ(first->GetControl(), nullptr);

    refusing->attachStatus_ = 0;
    ASSERT_EQ(compound.Attach(kControl), 0);
    EXPECT_TRUE(first->IsAttached());
    EXPECT_EQ(refusing->GetControl(), kControl);
    EXPECT_EQ(compound.Detach(), 0);
    EXPECT_FALSE(first->IsAttached());
    EXPECT_EQ(first->GetControl(), nullptr);
}

}  // namespace
