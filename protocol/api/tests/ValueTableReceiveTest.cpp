// Node method 7 on the receiving node: a table as a processor node sends it
// (by rows, or by its range) is rebuilt and registered under its TUID and
// owner; a table that cannot be made registers nothing; rows beyond the
// size, and every row of a size-0 table, are not read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/api/KyTableManagerLegacy.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyTableTransfer.h"

namespace {

using KyDOF::BonjORB;
using Rows = std::vector<DOF_RAZEV_Types::OneValueTableEntryW>;

// Each test fills a KyTableTransfer, from a real table through KyMakeTableTransfer or by hand
// through Plain(), and Receive() passes its fields to the node's ReceiveValueTable. The outcome is
// then looked up by TUID in the table manager's registry. That registry is reached through
// GetInstance() and is shared by the tests, so the fixture's destructor removes what was
// registered under kOwner. A test that used another owner would have to remove its tables itself.
constexpr char16_t kOwner[] = u"receive-test-owner";

class ValueTableReceiveTest : public ::testing::Test {
protected:
    ValueTableReceiveTest() { BonjORB::Create(std::make_unique<FakeDNSSD>()); }
    ~ValueTableReceiveTest() override
    {
        Registry().RemoveTablesFromSource(kOwner);
        // The node has to go before the broker is destroyed; left to the member's own destruction
        // it would outlive it, since members are destroyed after this body.
        node_.reset();
        BonjORB::Destroy();
    }

    static KyTableManager& Registry() { return KyTableManagerLegacy::GetInstance().Registry(); }
    static KyPrimitiveTableLegacy* Find(const tString& tuid)
    {
        // The result code is ignored; a null pointer is how the tests see that no table has this
        // TUID.
        KyPrimitiveTableLegacy* table = nullptr;
        Registry().GetTableByTUID(tuid, table);
        return table;
    }
    int32_t Receive(const KyTableTransfer& t)
    {
        // The order must follow the parameters of ReceiveValueTable exactly: neighbouring numbers
        // convert into one another, so two swapped fields could compile unnoticed.
        return node_->GetAppNode().ReceiveValueTable(
            t.tuid, t.owner, t.size, t.valueType, t.calculatedByTable, t.algorithmId, t.flag10, t.rangeTable,
            t.integerMinimum, t.integerMaximum, t.floatMinimum, t.floatMaximum, t.precision, t.rows);
    }
    static KyTableTransfer Plain(const tString& tuid, int32_t type, int32_t size, Rows rows)
    {
        // The range fields keep their defaults, so the table is loaded from its rows unless a test
        // sets rangeTable itself.
        KyTableTransfer t;
        t.tuid = tuid;
        t.owner = kOwner;
        t.size = size;
        t.valueType = type;
        t.flag10 = 1;
        t.rows = std::move(rows);
        return t;
    }
    static Rows IntRows(std::initializer_list<int32_t> values)
    {
        Rows rows;
        // The full text ends in the value as one digit, so values must stay within 0 to 9: 9 gives
        // "full 9". The texts stand in the order full, medium, short.
        for (const int32_t v : values)
            rows.push_back({v, 0, u"full " + tString(1, char16_t(u'0' + v)), u"med", u"s"});
        return rows;
    }

    KyTestSettingsHome home_;
    std::unique_ptr<KyNodeLegacy> node_ = std::make_unique<KyNodeLegacy>();
};

TEST_F(ValueTableReceiveTest, AFloatTableSentByAProcessorArrivesWithItsValuesTextsAndOwner)
{
    KyPrimitiveTableLegacy sent;
    ASSERT_EQ(sent.Initialize(kTYP_Float, 5), 0);
    // Five entries from 0 to 1 lie 0.25 apart, and the precision 2 gives texts with two decimals,
    // such as "0.25" at index 1.
    ASSERT_EQ(sent.LoadValueTableInterpolated(0.0f, 1.0f, 2), 0);
    ASSERT_EQ(Receive(KyMakeTableTransfer(sent.Record(), u"T-Gain-test", kOwner)), 0);

    KyPrimitiveTableLegacy* table = Find(u"T-Gain-test");
    ASSERT_NE(table, nullptr);
    uint16_t size = 0;
    table->GetValueTableSize(size);
    EXPECT_EQ(size, 5);
    EXPECT_TRUE(table->Record().Flags() & KyPrimitiveTableRecord::kShared);
    // Although the sender's values were interpolated, the received table does not count as one
    // defined by a range.
    EXPECT_FALSE(table->Record().Flags() & KyPrimitiveTableRecord::kRangeDefined);
    const std::vector<std::u16string> texts{u"0.00", u"0.25", u"0.50", u"0.75", u"1.00"};
    for (uint32_t i = 0; i < 5; ++i) {
        // Lies outside the table's 0 to 1, so a value that was never written cannot pass for a
        // right one.
        float value = -1;
        tString text;
        EXPECT_EQ(table->GetValueAt(i, value), 0);
        EXPECT_FLOAT_EQ(value, 0.25f * static_cast<float>(i));
        EXPECT_EQ(table->GetValueAt(i, text, kSTRLEN_Full), 0);
        EXPECT_EQ(text, texts[i]);
    }
    // Registered under the owner: dropping the owner's tables takes it.
    Registry().RemoveTablesFromSource(kOwner);
    EXPECT_EQ(Find(u"T-Gain-test"), nullptr);
}

TEST_F(ValueTableReceiveTest, RowTextsLoadAsShortMediumAndFull)
{
    ASSERT_EQ(Receive(Plain(u"T-Texts", kTYP_Integer, 2, IntRows({4, 9}))), 0);
    KyPrimitiveTableLegacy* table = Find(u"T-Texts");
    ASSERT_NE(table, nullptr);
    int32_t value = 0;
    tString shortText, mediumText, fullText;
    table->GetValueAt(1, value);
    table->GetValueAt(1, shortText, kSTRLEN_Short);
    table->GetValueAt(1, mediumText, kSTRLEN_Medium);
    table->GetValueAt(1, fullText, kSTRLEN_Full);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(shortText, u"s");
    EXPECT_EQ(mediumText, u"med");
    EXPECT_EQ(fullText, u"full 9");
}

TEST_F(ValueTableReceiveTest, AnIntegerRangeTableIsInterpolatedWithoutReadingRows)
{
    // Three rows of 7 for a table of 101 entries are a decoy: had they been read, the indexes 0
    // and 1 would give 7.
    KyTableTransfer t = Plain(u"T-Range", kTYP_Integer, 101, IntRows({7, 7, 7}));
    t.rangeTable = 1;
    t.integerMinimum = 0;
    // 101 entries from 0 to 100 lie (100 - 0) / (101 - 1) = 1 apart, so each value equals its
    // index.
    t.integerMaximum = 100;
    ASSERT_EQ(Receive(t), 0);
    KyPrimitiveTableLegacy* table = Find(u"T-Range");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->Record().Flags() & KyPrimitiveTableRecord::kRangeDefined);
    for (const uint32_t index : {0u, 1u, 50u, 100u}) {
        int32_t value = -1;
        EXPECT_EQ(table->GetValueAt(index, value), 0);
        EXPECT_EQ(value, static_cast<int32_t>(index));
    }
}

TEST_F(ValueTableReceiveTest, RowsBeyondTheSizeAreIgnoredAndASizeZeroTableLoadsNothing)
{
    // Four rows for a size of 2: the values 3 and 4 are kept, 5 and 6 are dropped.
    ASSERT_EQ(Receive(Plain(u"T-Short", kTYP_Integer, 2, IntRows({3, 4, 5, 6}))), 0);
    KyPrimitiveTableLegacy* table = Find(u"T-Short");
    ASSERT_NE(table, nullptr);
    int32_t value = 0;
    EXPECT_EQ(table->GetValueAt(1, value), 0);
    EXPECT_EQ(value, 4);
    uint16_t held = 0;
    table->GetValueTableSize(held);
    EXPECT_EQ(held, 2);

    for (const int32_t type : {kTYP_Integer, kTYP_Float, kTYP_Text}) {
        // The type's digit makes each TUID different, so the lookup cannot find the table of an
        // earlier pass.
        const tString tuid = u"T-Empty-" + tString(1, char16_t(u'0' + type));
        // Size 0 is accepted and the table is registered, unlike a negative size, which is
        // refused.
        ASSERT_EQ(Receive(Plain(tuid, type, 0, IntRows({1, 2, 3}))), 0);
        KyPrimitiveTableLegacy* empty = Find(tuid);
        ASSERT_NE(empty, nullptr);
        uint16_t size = 99;
        empty->GetValueTableSize(size);
        EXPECT_EQ(size, 0);
        tString text;
        // An empty table has no valid index, so even index 0 answers an error, although the
        // transfer carried three rows.
        EXPECT_NE(empty->GetValueAt(0, text, kSTRLEN_Full), 0);
    }
}

TEST_F(ValueTableReceiveTest, ATableThatCannotBeMadeAnswersWhyAndRegistersNothing)
{
    uint64_t before = 0;
    // The registry is shared, so the count is compared with its value before the calls and not
    // with 0.
    Registry().GetTableCount(before);
    // Size and rows are in order here, so that only the type 9 can be the reason for the refusal.
    EXPECT_EQ(Receive(Plain(u"T-BadType", 9, 3, IntRows({1, 2, 3}))), KyStatus::kOutOfRange);
    EXPECT_EQ(Receive(Plain(u"T-Negative", kTYP_Integer, -1, IntRows({1}))), KyStatus::kOutOfRange);
    // Table sizes are read back as uint16_t, which ends at 65535; cut to 16 bits, 70000 would pass
    // as 4464, so it has to be refused while still 32 bits wide.
    EXPECT_EQ(Receive(Plain(u"T-Huge", kTYP_Integer, 70000, IntRows({1}))), KyStatus::kOutOfRange);
    uint64_t after = 0;
    Registry().GetTableCount(after);
    // An unchanged count covers all three refused transfers at once.
    EXPECT_EQ(after, before);
    EXPECT_EQ(Find(u"T-BadType"), nullptr);
}

}  // namespace
