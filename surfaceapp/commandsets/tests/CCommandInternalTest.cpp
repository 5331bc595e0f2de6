// The internal command without a surface: its action table by id and by
// position, its element written and read (out-of-range values keep what the
// factory made) and its copy.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"

namespace {

TEST(InternalCommandActions, TheTableIsAddressedByPositionAndTheFileById)
{
    const auto& table = CCommandInternal::BuildActionTable();
    ASSERT_EQ(table.size(), 4u);
    struct Case {
        uint32_t id;
        int32_t position;
        const char16_t* name;
    };
    // Ids 3 and 2 sit at positions 2 and 3. Those two cases tell the lookups apart; for ids 0 and
    // 1, mixing up id and position would go unnoticed.
    for (const Case& c : {Case{0, 0, u"Parameter Collect"}, Case{1, 1, u"Parameter Punch"},
                          Case{3, 2, u"Recall Layout"}, Case{2, 3, u"Toggle Read/Write All"}}) {
        EXPECT_EQ(CCommandInternal::GetActionIndex(c.id), c.position) << c.id;
        const CCommandInternal::Action* action = CCommandInternal::FindAction(c.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->name, c.name);
        EXPECT_TRUE(action->enabled);
    }
    EXPECT_EQ(CCommandInternal::GetActionIndex(4), -1);
    EXPECT_EQ(CCommandInternal::FindAction(4), nullptr);
    // Only the layout recall takes an argument: the layouts, numbered.
    const auto& arguments = CCommandInternal::FindAction(3)->arguments;
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_EQ(arguments[0]->GetName(), u"Layout");
    EXPECT_EQ(arguments[0]->GetTypeCode(), 2u);
    EXPECT_TRUE(arguments[0]->IsNumbered());
    // Without a node manager there are no layouts to list.
    EXPECT_EQ(arguments[0]->GetValueCount(), 0u);
}

// path_ is built from home_, so home_ has to be declared first.
class InternalCommandFileTest : public ::testing::Test {
protected:
    KyTestSettingsHome home_;
    const std::string path_ = home_.Folder() + "/internal.xml";
};

TEST_F(InternalCommandFileTest, TheElementHoldsTheActionIdAndItsArgument)
{
    // The last argument, icon section 3, has no attribute in the element expected below: it is not
    // written to the file.
    CCommandInternal written(5, CCommandInternal::kRecallLayout, -2, 3);
    const std::string text = CommandTest::WriteBelowAppSet(written, path_);
    EXPECT_NE(text.find(R"(<Command ACTION="3" ID="5" PARAM1="-2" TYPE="QVCommand"/>)"), std::string::npos) << text;

    // Starts from action 0 and argument 0, so the 3 and -2 expected below can only come from the
    // element. Its attributes stand in another order than the written ones, which reading must not
    // mind.
    CCommandInternal read(5, 0, 0, CCommandInternal::kFileIconSection);
    CommandTest::ReadFromAppSet(R"(<Command ID="5" TYPE="QVCommand" ACTION="3" PARAM1="-2"/>)", read, path_);
    EXPECT_EQ(read.GetAction(), 3u);
    EXPECT_EQ(read.GetParam1(), -2);
}

TEST_F(InternalCommandFileTest, ValuesOutOfRangeOrUnreadableKeepTheFactorysOnes)
{
    struct Case {
        const char* element;
        uint32_t action;
        int32_t param1;
    };
    // Each attribute is judged by itself. Action 7 is not in the table, so 0 stays while the 9
    // beside it is taken; "-1" and "x" are both refused; a missing PARAM1 leaves 0.
    for (const Case& c : {Case{R"(<Command ACTION="7" PARAM1="9"/>)", 0, 9},
                          Case{R"(<Command ACTION="-1" PARAM1="x"/>)", 0, 0}, Case{R"(<Command ACTION="2"/>)", 2, 0}}) {
        // A fresh command for each case, so a value kept from the factory cannot be one left by
        // the case before.
        CCommandInternal read(1, 0, 0, CCommandInternal::kFileIconSection);
        CommandTest::ReadFromAppSet(c.element, read, path_);
        EXPECT_EQ(read.GetAction(), c.action) << c.element;
        EXPECT_EQ(read.GetParam1(), c.param1) << c.element;
    }
}

TEST(InternalCommand, CloneCopiesItsFieldsAndSettingsDetached)
{
    // The values differ from one another where they can, so a field copied into the wrong place
    // shows up.
    CCommandInternal command(4, CCommandInternal::kToggleReadWriteAll, 6, 11);
    command.SetValue(1);
    command.SetUserFlag(true);
    command.SetLayer(2);
    const auto clone = std::dynamic_pointer_cast<CCommandInternal>(command.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetType(), CCommand::kInternalAction);
    EXPECT_EQ(clone->GetId(), 4u);
    EXPECT_EQ(clone->GetAction(), CCommandInternal::kToggleReadWriteAll);
    EXPECT_EQ(clone->GetParam1(), 6);
    EXPECT_EQ(clone->GetIconSection(), 11u);
    EXPECT_EQ(clone->GetValue(), 1u);
    EXPECT_TRUE(clone->GetUserFlag());
    // The layer is the exception: the source is on 2, but the copy starts on 0.
    EXPECT_EQ(clone->GetLayer(), 0);
    EXPECT_FALSE(clone->IsAttached());
    EXPECT_FALSE(clone->IsNull());
    // Performing the detached copy must succeed without a control.
    EXPECT_EQ(clone->PerformEx(), 0);
}

}  // namespace
