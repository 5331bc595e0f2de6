// The fields of a value table as a processor node sends it: range tables by
// their (widened) ends, other tables row by row with the texts reversed.
#include <gtest/gtest.h>

#include "protocol/core/KyPrimitiveTableRecord.h"
#include "protocol/nodes/KyTableTransfer.h"

namespace {

const tString kTuid = u"table-1";
const tString kOwner = u"*/ProcApp";

TEST(TableTransferTest, RangeTablesSendTheirEndsWidenedWhenEqual)
{
    struct Case {
        const char* name;
        int32_t type;
        uint16_t size;
        float start;  // the interpolated ends (both equal), or no interpolation when NaN
        int32_t intMin, intMax;
        float floatMin, floatMax;
    } const cases[] = {
        {"integer 5..5", kTYP_Integer, 1, 5, 0, 5, 0, 0},
        {"integer 0..0", kTYP_Integer, 4, -1, 0, 4, 0, 0},
        {"float 2.5..2.5", kTYP_Float, 1, 2.5f, 0, 0, 0, 2.5f},
        {"float 0..0", kTYP_Float, 3, -1, 0, 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        KyPrimitiveTableRecord table;
        ASSERT_EQ(table.Initialize(c.type, c.size), 0) << c.name;
        if (c.start >= 0) {
            if (c.type == kTYP_Integer)
                ASSERT_EQ(
                    table.LoadValueTableInterpolated(static_cast<int32_t>(c.start), static_cast<int32_t>(c.start)), 0);
            else
                ASSERT_EQ(table.LoadValueTableInterpolated(c.start, c.start, 2), 0);
        }
        table.SetFlag(KyPrimitiveTableRecord::kRangeDefined, true);

        const KyTableTransfer t = KyMakeTableTransfer(table, kTuid, kOwner);
        EXPECT_EQ(t.tuid, kTuid);
        EXPECT_EQ(t.owner, kOwner);
        EXPECT_EQ(t.size, c.size) << c.name;
        EXPECT_EQ(t.valueType, c.type) << c.name;
        EXPECT_EQ(t.rangeTable, 1) << c.name;
        EXPECT_EQ(t.integerMinimum, c.intMin) << c.name;
        EXPECT_EQ(t.integerMaximum, c.intMax) << c.name;
        EXPECT_EQ(t.floatMinimum, c.floatMin) << c.name;
        EXPECT_EQ(t.floatMaximum, c.floatMax) << c.name;
        EXPECT_TRUE(t.rows.empty()) << c.name;
    }
}

TEST(TableTransferTest, OtherTablesSendEveryRowWithTheTextsFromFullToShort)
{
    KyPrimitiveTableRecord table;
    ASSERT_EQ(table.Initialize(kTYP_Float, 2), 0);
    ASSERT_EQ(table.LoadValueAt(0, 1.5f, 3, true), 0);
    ASSERT_EQ(table.LoadValueAt(1, u"S", u"Medium", u"The full text"), 0);
    table.SetAlgorithmId(9);

    const KyTableTransfer t = KyMakeTableTransfer(table, kTuid, kOwner);
    EXPECT_EQ(t.rangeTable, 0);
    EXPECT_EQ(t.flag10, 1);
    EXPECT_EQ(t.algorithmId, 9);
    EXPECT_EQ(t.floatMinimum, 0);
    EXPECT_EQ(t.precision, 0);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].floatValue, 1.5f);
    EXPECT_EQ(t.rows[0].text1, u"1.500");
    EXPECT_EQ(t.rows[1].text1, u"The full text");
    EXPECT_EQ(t.rows[1].text2, u"Medium");
    EXPECT_EQ(t.rows[1].text3, u"S");
}

TEST(TableTransferTest, WithoutTextsTheRowsCarryEmptyStrings)
{
    KyPrimitiveTableRecord table;
    ASSERT_EQ(table.Initialize(kTYP_Integer, 3), 0);
    ASSERT_EQ(table.LoadValueTable(std::vector<int32_t>{7, 8, 9}), 0);
    table.DropTexts();

    const KyTableTransfer t = KyMakeTableTransfer(table, kTuid, kOwner);
    ASSERT_EQ(t.rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.rows[i].intValue, 7 + i);
        EXPECT_TRUE(t.rows[i].text1.empty() && t.rows[i].text2.empty() && t.rows[i].text3.empty());
    }
    KyPrimitiveTableRecord never;
    EXPECT_TRUE(KyMakeTableTransfer(never, kTuid, kOwner).rows.empty());
}

}  // namespace
