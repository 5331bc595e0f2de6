// The editor's rows: at most 20 of a key's commands are listed, the current
// row follows them, and Add never inserts beyond the last row.
#include "surfaceapp/settings/presenters/src/CCommandRowTable.h"

#include <gtest/gtest.h>

#include "platform/tests/QLSTestCapture.h"
#include "surfaceapp/settings/presenters/CCommandEditorTexts.h"

namespace {

using namespace CCommandEditorTexts;

class CCommandRowTableTest : public QLSTest {
protected:
    // Reads a keystroke at every position but the given protocol one, and
    // counts the positions read.
    CCommandRowTable::RowReader Reader(int32_t protocolAt = -1)
    {
        return [this, protocolAt](int32_t position) {
            ++reads_;
            CCommandRowTable::Row row;
            row.kind = position == protocolAt ? kProtocolKind : kKeystrokeKind;
            row.summary = std::u16string(1, static_cast<char16_t>(u'a' + position));
            return row;
        };
    }
    int32_t reads_ = 0;
};

TEST_F(CCommandRowTableTest, AKeyWithoutCommandsHasNoRowsAndTheFirstAddGoesToRowZero)
{
    CCommandRowTable table;
    table.Fill(0, Reader());
    EXPECT_EQ(table.RowCount(), 0);
    EXPECT_EQ(table.CurrentRow(), -1);
    EXPECT_EQ(table.FirstPage(), kNoPage);
    EXPECT_EQ(table.RowAt(0), nullptr);
    EXPECT_FALSE(table.SetCurrentRow(0));
    EXPECT_EQ(table.InsertionRow(), 0);
    table.Fill(-3, Reader());
    EXPECT_EQ(table.CommandCount(), 0) << "a negative count reads nothing";
    EXPECT_EQ(reads_, 0);
}

TEST_F(CCommandRowTableTest, AKeyOfTwentyFiveCommandsListsTwentyAndRefusesAddAfterTheLast)
{
    CCommandRowTable table;
    table.Fill(25, Reader(3));
    EXPECT_EQ(table.CommandCount(), 25);
    EXPECT_EQ(table.RowCount(), CCommandRowTable::kRows);
    EXPECT_EQ(reads_, CCommandRowTable::kRows) << "positions beyond the table are not read";
    EXPECT_EQ(table.ProtocolCommands(), 1);
    EXPECT_EQ(table.CurrentRow(), 0);
    EXPECT_EQ(table.FirstPage(), kKeystrokePage);
    EXPECT_EQ(table.RowAt(19)->summary, u"t");
    EXPECT_EQ(table.RowAt(20), nullptr);

    EXPECT_TRUE(table.SetCurrentRow(18));
    EXPECT_EQ(table.InsertionRow(), 19);
    EXPECT_FALSE(QLSCapture::Logged("Command not added"));
    EXPECT_TRUE(table.SetCurrentRow(19));
    EXPECT_EQ(table.InsertionRow(), -1);
    EXPECT_TRUE(QLSCapture::Logged("Command not added after row 19"));
    EXPECT_FALSE(table.SetCurrentRow(20));
    EXPECT_EQ(table.CurrentRow(), 19);
}

TEST_F(CCommandRowTableTest, AProtocolCommandFirstShowsTheProtocolPage)
{
    CCommandRowTable table;
    table.Fill(2, Reader(0));
    EXPECT_EQ(table.FirstPage(), kProtocolPage);
    EXPECT_EQ(table.ProtocolCommands(), 1);
    table.Fill(2, Reader());
    EXPECT_EQ(table.ProtocolCommands(), 0) << "each fill counts again";
}

}  // namespace
